/*
 * Keeps the text of a field and mirrors it into a label, with a blinking caret after the last
 * character while focused. Text set by code goes through Filter and Apply, typed text through
 * Type; both put each character to Validate, which judges it against what has been accepted so
 * far. A changed text is stored first, then shown by UpdateLabel, then reported to listeners.
 * Focus comes from selection, a click or a direct call; while it lasts, Update feeds in the
 * keyboard input and moves the caret.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(InputField);

void InputField::Reflect(ClassBuilder<Component>& b) {
    // Bound straight to text_, past SetText and its filter, which is why Awake filters the text
    // once more.
    b.Field("text", &InputField::text_)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("contentType", &InputField::contentType)
        .Field("lineType", &InputField::lineType)
        .Field("readOnly", &InputField::readOnly)
        .Field("caretColor", &InputField::caretColor)
        .Field("caretBlinkRate", &InputField::caretBlinkRate)
        .Field("caretWidth", &InputField::caretWidth)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit);
    b.Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField);
}

namespace {
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
// Letters beyond ASCII (names in other scripts) count as letters.
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000); }
} // namespace

// The callers append, so pos is the length of the text accepted so far. The result can differ from
// ch, as Name capitalises letters.
char32_t InputField::Validate(const std::u32string& text, size_t pos, char32_t ch) const {
    // Control characters never go in; a line break only where lines may break.
    if (ch == U'\n') return lineType == LineType::MultiLineNewline ? ch : 0;
    if (ch < 0x20 || ch == 0x7F) return 0;
    switch (contentType) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password:
        return ch;
    case ContentType::IntegerNumber:
        if (IsDigit(ch)) return ch;
        if (ch == U'-' && pos == 0 && text.find(U'-') == std::u32string::npos) return ch;
        return 0;
    case ContentType::DecimalNumber:
        if (IsDigit(ch)) return ch;
        if (ch == U'-' && pos == 0 && text.find(U'-') == std::u32string::npos) return ch;
        if (ch == U'.' && text.find(U'.') == std::u32string::npos) return ch;
        return 0;
    case ContentType::Pin:
        return IsDigit(ch) ? ch : 0;
    case ContentType::Alphanumeric:
        return IsDigit(ch) || IsAsciiLetter(ch) ? ch : 0;
    case ContentType::Name: {
        // The start of the text counts as following a space, so "anna o'neil" becomes "Anna
        // O'neil"; an apostrophe starts no new word. Small letters outside a to z are kept as they
        // are.
        const char32_t prev = pos > 0 ? text[pos - 1] : U' ';
        if (IsLetter(ch)) {
            // Words start with a capital.
            if (prev == U' ' && ch >= U'a' && ch <= U'z') return ch - U'a' + U'A';
            return ch;
        }
        if ((ch == U' ' || ch == U'\'') && pos > 0 && prev != U' ' && prev != U'\'') return ch;
        return 0;
    }
    case ContentType::EmailAddress: {
        if (IsDigit(ch) || IsAsciiLetter(ch)) return ch;
        if (ch == U'@') return text.find(U'@') == std::u32string::npos && pos > 0 ? ch : 0;
        static const std::u32string kAllowed = U"!#$%&'*+-/=?^_`{|}~";
        if (kAllowed.find(ch) != std::u32string::npos) return ch;
        // The point is left out of kAllowed because its place matters: not first, and not right
        // after another point.
        if (ch == U'.') return pos > 0 && text[pos - 1] != U'.' ? ch : 0;
        return 0;
    }
    }
    return 0;
}

std::string InputField::Filter(std::string_view value) const {
    std::u32string out;
    // Each character is checked against the output, not the input, so refused ones don't use up
    // the limit: with IntegerNumber and a limit of 3, "1a2b34" gives "123".
    for (char32_t ch : Utf8::Decode(value)) {
        if (characterLimit > 0 && out.size() >= static_cast<size_t>(characterLimit)) break;
        if (char32_t v = Validate(out, out.size(), ch)) out.push_back(v);
    }
    return Utf8::Encode(out);
}

void InputField::Apply(std::string value, bool notify) {
    value = Filter(value);
    // Compared after filtering, so a value that filters down to the present text raises no event.
    // The label is still refreshed in case it shows something else.
    if (value == text_) {
        UpdateLabel();
        return;
    }
    text_ = std::move(value);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string value) { Apply(std::move(value), true); }
void InputField::SetTextWithoutNotify(std::string value) { Apply(std::move(value), false); }

void InputField::Type(std::string_view utf8) {
    if (readOnly || utf8.empty()) return;
    std::u32string current = Utf8::Decode(text_);
    bool changed = false;
    for (char32_t ch : Utf8::Decode(utf8)) {
        if (characterLimit > 0 && current.size() >= static_cast<size_t>(characterLimit)) break;
        if (char32_t v = Validate(current, current.size(), ch)) {
            current.push_back(v);
            changed = true;
        }
    }
    if (!changed) return;
    text_ = Utf8::Encode(current);
    blinkStart_ = Time::unscaledTime();
    UpdateLabel();
    onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
    if (readOnly || text_.empty()) return;
    std::u32string current = Utf8::Decode(text_);
    // Removes a whole code point; cutting one byte off text_ could split a UTF-8 sequence.
    current.pop_back();
    text_ = Utf8::Encode(current);
    blinkStart_ = Time::unscaledTime();
    UpdateLabel();
    onValueChanged.Invoke(text_);
}

void InputField::Awake() {
    Selectable::Awake();
    if (textComponent) textComponent->supportRichText = false;
    text_ = Filter(text_);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.get()) {
        std::string shown = text_;
        // One asterisk per character; counting bytes would give two for an "é".
        if (contentType == ContentType::Password || contentType == ContentType::Pin)
            shown = std::string(Utf8::Length(text_), '*');
        t->SetText(shown);
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    // A second call during an edit does nothing, so a press that both selects and clicks the field
    // starts the edit once. A readOnly field can be focused too.
    if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
    blinkStart_ = Time::unscaledTime();
    UpdateCaret();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the selection is dropped: that can come back through OnDeselect, and the
    // nested call then returns at once, so onEndEdit is raised once per edit.
    focused_ = false;
    UpdateCaret();
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
        es->SetSelectedGameObject(nullptr);
    onEndEdit.Invoke(text_);
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    Selectable::OnDeselect(e);
    DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::Update() {
    Selectable::Update();
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // Typed characters go in before Backspace and Return are handled, so a Return in the same
    // frame ends the edit with them included.
    Type(Input::inputString());
    if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
    if (Input::GetKeyDown(KeyCode::Return)) {
        if (lineType == LineType::MultiLineNewline) {
            Type("\n");
        } else {
            DeactivateInputField();
            return;
        }
    }
    UpdateCaret();
}

void InputField::UpdateCaret() {
    Text* t = textComponent.get();
    if (!t) return;
    // Built on the first focus and reused later, only hidden in between. It takes no raycasts, so
    // it can't catch clicks meant for the field.
    if (!caret_ && focused_) {
        GameObject* go = GameObject::Create("Caret", t->transform());
        go->SetLayer(t->gameObject()->layer());
        go->AddComponent<RectTransform>();
        Image* img = go->AddComponent<Image>();
        img->raycastTarget = false;
        caret_ = img;
    }
    Image* img = caret_.get();
    if (!img) return;
    // Lit for the first half of each period since blinkStart_, which typing resets, so the caret
    // shows right after a key. A rate of 0.5 gives one second on and one second off; 0 or less
    // keeps it lit.
    const bool blinkOn = caretBlinkRate <= 0.0f ||
                         std::fmod(Time::unscaledTime() - blinkStart_, 1.0f / caretBlinkRate) < 0.5f / caretBlinkRate;
    const bool show = focused_ && blinkOn;
    img->gameObject()->SetActive(show);
    if (!show) return;
    img->color = caretColor;
    auto* rt = dynamic_cast<RectTransform*>(img->transform());
    const RectTransform* trt = t->rectTransform();
    if (!rt || !trt) return;
    // After the last character of the last line, as tall as the line.
    const TextGenerator& gen = t->cachedTextGenerator();
    const Rect r = trt->rect();
    Font* font = t->fontAsset();
    const float lineHeight = font ? static_cast<float>(font->LineHeight(t->fontSize)) : static_cast<float>(t->fontSize);
    const int a = static_cast<int>(t->alignment);
    float x = r.xMin() + r.width * static_cast<float>(a % 3) * 0.5f;
    float top = r.yMax() - (r.height - lineHeight) * static_cast<float>(a / 3) * 0.5f;
    if (!gen.lines().empty() && !text_.empty()) {
        const TextLine& line = gen.lines().back();
        // Start of the aligned line plus its width: centred in a rectangle 200 wide, a line of 80
        // starts at 60 and puts the caret at 140 from the left.
        x = r.xMin() + (r.width - line.width) * static_cast<float>(a % 3) * 0.5f + line.width;
        top = line.top;
    }
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.0f, 1.0f});
    rt->SetSizeDelta({caretWidth, lineHeight * 0.9f});
    // Anchored to the text's centre, so positions in its space are taken from there.
    rt->SetAnchoredPosition(Vector2(x + 1.0f, top - lineHeight * 0.05f) - r.center());
}

} // namespace engine
