#include "UIFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

InputField* MakeField(Transform* parent, int limit) {
    Image* back = UIFixture::Panel("Field", parent, {300, 60}, {}, Color::white);
    auto* field = back->gameObject()->AddComponent<InputField>();
    auto* trt = UIFixture::Node("Text", back->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, 0});
    auto* text = trt->gameObject()->AddComponent<Text>();
    text->color = Color::black;
    text->fontSize = 24;
    text->alignment = TextAnchor::MiddleLeft;
    auto* prt = UIFixture::Node("Placeholder", back->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, 0});
    auto* hint = prt->gameObject()->AddComponent<Text>();
    hint->SetText("Your name");
    field->textComponent = text;
    field->placeholder = hint;
    field->characterLimit = limit;
    return field;
}

} // namespace

// A field takes typed text up to its limit, raises value-changed on each change and end-edit when
// Return is pressed or the player presses elsewhere; texts set by code are held to the limit too.
TEST_F(UIFixture, InputFieldKeepsItsLimitAndRaisesEndEdit) {
    Events();
    Canvas* canvas = OverlayCanvas();
    InputField* field = MakeField(canvas->transform(), 8);
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](std::string s) { changes.push_back(s); });
    field->onEndEdit.AddListener([&](std::string s) { ends.push_back(s); });
    Frames(1);

    Input::InjectText("typed before focus");
    Frames(1);
    EXPECT_EQ(field->text(), "") << "only a focused field takes text";

    Tap({400, 300});
    ASSERT_TRUE(field->isFocused());
    Input::InjectText("Runner");
    Frames(1);
    Input::InjectText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"); // four accented letters: two fit
    Frames(1);
    EXPECT_EQ(field->text(), "Runner\xC3\xA9\xC3\xA9") << "eight characters, not bytes";
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(field->textComponent->shownText(), field->text());
    EXPECT_FALSE(field->placeholder->enabled());

    Input::InjectKey(KeyCode::Backspace, true);
    Frames(1);
    Input::InjectKey(KeyCode::Backspace, false);
    Frames(1);
    EXPECT_EQ(field->text(), "Runner\xC3\xA9");
    Input::InjectKey(KeyCode::Return, true);
    Frames(1);
    Input::InjectKey(KeyCode::Return, false);
    Frames(1);
    EXPECT_FALSE(field->isFocused());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], "Runner\xC3\xA9");

    // Focus again, then press elsewhere: the edit ends there too.
    Tap({400, 300});
    EXPECT_TRUE(field->isFocused());
    Tap({50, 50});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 2u);

    field->SetText("A very long player name");
    EXPECT_EQ(field->text(), "A very l");
    field->SetText("");
    EXPECT_TRUE(field->placeholder->enabled());
}

// Content types hold what the text may contain, typed or set.
TEST_F(UIFixture, InputFieldContentTypes) {
    Canvas* canvas = OverlayCanvas();
    InputField* field = MakeField(canvas->transform(), 0);
    struct Case {
        InputField::ContentType type;
        const char* input;
        const char* kept;
    };
    const Case cases[] = {
        {InputField::ContentType::IntegerNumber, "-12a-3.4", "-1234"},
        {InputField::ContentType::DecimalNumber, "1.2.3-", "1.23"},
        {InputField::ContentType::Alphanumeric, "ab c_9!", "abc9"},
        {InputField::ContentType::Name, " john  o'neil", "John O'neil"},
        {InputField::ContentType::EmailAddress, "a..b@@c.d", "a.b@c.d"},
        {InputField::ContentType::Pin, "12ab34", "1234"},
        {InputField::ContentType::Standard, "tab\there\x01", "tabhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        field->contentType = c.type;
        field->SetText(c.input);
        EXPECT_EQ(field->text(), c.kept);
    }
    field->contentType = InputField::ContentType::Password;
    field->SetText("s3cr\xC3\xA9t");
    EXPECT_EQ(field->textComponent->shownText(), "******");
}

// Buttons show pressed while held and disabled when not interactable, by tint faded over real time;
// a disabled button takes no click.
TEST_F(UIFixture, ButtonTintsAndInteractable) {
    Events();
    Canvas* canvas = OverlayCanvas();
    Image* img = Panel("Button", canvas->transform(), {200, 100}, {}, Color::white);
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frames(1);
    EXPECT_EQ(img->tint(), button->colors.normalColor);

    Input::InjectTouchDown(1, {400, 300});
    Frames(12); // longer than the fade
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(img->tint(), button->colors.pressedColor);
    Input::InjectTouchUp(1, {400, 300});
    Frames(12);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->tint(), button->colors.normalColor);

    button->SetInteractable(false);
    Frames(1);
    EXPECT_NE(img->tint(), button->colors.disabledColor) << "fading";
    Frames(12);
    EXPECT_EQ(img->tint(), button->colors.disabledColor);
    Tap({400, 300});
    EXPECT_EQ(clicks, 1);
    button->Press();
    EXPECT_EQ(clicks, 1);
}

// A click flips a toggle; in a group exactly one stays on.
TEST_F(UIFixture, TogglesAndGroups) {
    Events();
    Canvas* canvas = OverlayCanvas();
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<Image*> checks;
    for (int i = 0; i < 3; ++i) {
        Image* back = Panel("Tab", canvas->transform(), {100, 50}, {-150.0f + 150.0f * i, 0}, Color::white);
        Image* check = Panel("Check", back->transform(), {30, 30}, {}, Color::green);
        check->raycastTarget = false;
        auto* t = back->gameObject()->AddComponent<Toggle>();
        t->graphic = check;
        t->toggleTransition = Toggle::ToggleTransition::None;
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(group);
        toggles.push_back(t);
        checks.push_back(check);
    }
    Frames(1);
    std::vector<bool> changes;
    toggles[1]->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    Tap({400, 300}); // the middle one
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_EQ(checks[0]->tint().a, 0.0f);
    EXPECT_EQ(checks[1]->tint().a, 1.0f);
    Tap({400, 300});
    EXPECT_TRUE(toggles[1]->isOn()) << "the last one on stays on";
    group->allowSwitchOff = true;
    Tap({400, 300});
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
}

// A slider takes the value under the finger and follows a drag; as a progress bar its fill
// stretches to the value.
TEST_F(UIFixture, SliderAndProgressBar) {
    Events();
    Canvas* canvas = OverlayCanvas();
    Image* track = Panel("Slider", canvas->transform(), {400, 40}, {}, Color::gray);
    auto* slider = track->gameObject()->AddComponent<Slider>();
    RectTransform* fill = Node("Fill", track->transform(), {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0});
    fill->gameObject()->AddComponent<Image>()->raycastTarget = false;
    slider->fillRect = fill;
    slider->minValue = 0;
    slider->maxValue = 10;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Frames(1);

    Tap({300, 300}); // a quarter along
    EXPECT_NEAR(slider->value(), 2.5f, 1e-3f);
    EXPECT_NEAR(fill->anchorMax().x, 0.25f, 1e-4f);
    Drag({300, 300}, {700, 300}, 4); // beyond the end
    EXPECT_NEAR(slider->value(), 10.0f, 1e-4f);
    EXPECT_EQ(values.back(), 10.0f);

    slider->wholeNumbers = true;
    slider->SetValue(3.6f);
    EXPECT_EQ(slider->value(), 4.0f);
    slider->SetValue(-5.0f);
    EXPECT_EQ(slider->value(), 0.0f);
    slider->SetValue(std::nanf(""));
    EXPECT_EQ(slider->value(), 0.0f);

    // A progress bar: not interactable, a filled image shows the value by its fill amount.
    slider->SetInteractable(false);
    auto* fillImage = fill->gameObject()->GetComponent<Image>();
    fillImage->type = Image::Type::Filled;
    fillImage->fillMethod = Image::FillMethod::Horizontal;
    fill->SetAnchors({0, 0}, {1, 1});
    slider->SetValue(7);
    EXPECT_NEAR(fillImage->fillAmount, 0.7f, 1e-4f);
    Tap({300, 300});
    EXPECT_EQ(slider->value(), 7.0f);
}

// A scroll list moves with the finger, glides on after release and slows down, springs back from
// beyond its ends, and stops at them when clamped.
TEST_F(UIFixture, ScrollRectDragInertiaAndEdges) {
    Events();
    Canvas* canvas = OverlayCanvas();
    Image* view = Panel("View", canvas->transform(), {200, 300}, {}, Color::white);
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = Node("Content", view->transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 1000});
    scroll->content = content;
    scroll->horizontal = false;
    int clicks = 0;
    Image* card = Panel("Card", content, {180, 100}, {}, Color::red);
    card->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    dynamic_cast<RectTransform*>(card->transform())->SetAnchors({0.5f, 1}, {0.5f, 1});
    dynamic_cast<RectTransform*>(card->transform())->SetAnchoredPosition({0, -60});
    Frames(1);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f) << "at the top";

    // A drag that starts on the card scrolls the list and does not press the card.
    Drag({400, 380}, {400, 480}, 5);
    EXPECT_EQ(clicks, 0);
    const float released = content->anchoredPosition().y;
    EXPECT_GE(released, 80.0f) << "the finger's way after the drag threshold";
    const float speed = scroll->velocity().y;
    EXPECT_GT(speed, 100.0f) << "the finger was moving";
    Frames(10);
    const float later = content->anchoredPosition().y;
    EXPECT_GT(later, released) << "it glides on";
    EXPECT_LT(scroll->velocity().y, speed) << "and slows down";
    Frames(400);
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    const float rest = content->anchoredPosition().y;
    EXPECT_LE(rest, 700.0f + 1e-2f) << "inside the content";

    // Beyond the top: stretched with resistance, then back at the edge.
    scroll->SetVerticalNormalizedPosition(1.0f);
    Frames(1);
    Drag({400, 300}, {400, 100}, 4);
    const float stretched = content->anchoredPosition().y;
    EXPECT_LT(stretched, 0.0f);
    EXPECT_GT(stretched, -200.0f) << "the rubber band gives less than the finger moved";
    Frames(120);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1.0f);

    // Clamped: never past the edge.
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag({400, 300}, {400, 100}, 4);
    Frames(1);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);

    // A tap on the card at rest still clicks it.
    Tap({400, 390});
    EXPECT_EQ(clicks, 1);
}
