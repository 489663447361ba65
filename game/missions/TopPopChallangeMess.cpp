/*
 * Shows one challenge as a toast with its message, a progress bar and a group of stars for the
 * reward. Awake builds the widgets if there is no label yet. SetData treats its value as a
 * position in the controller's challenge list, keeps the challenge found there and ends the toast
 * if the game state or the position does not allow it. Refresh, called from SetData and again on
 * each Update, copies the challenge's progress and completion into the widgets.
 */
#include "game/missions/TopPopChallangeMess.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKit.h"
#include "game/missions/IMChallange.h"
#include "game/missions/MTaskController.h"
#include "game/race/GameController.h"

#include <algorithm>

using namespace engine::uikit;

ENGINE_REGISTER(TopPopChallangeMess);

void TopPopChallangeMess::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("canShowinLobby", &TopPopChallangeMess::canShowinLobby)
        .Field("stars", &TopPopChallangeMess::stars)
        .Field("back", &TopPopChallangeMess::back)
        .Field("fillProgress", &TopPopChallangeMess::fillProgress)
        .Field("progrBack", &TopPopChallangeMess::progrBack)
        .Field("compBack", &TopPopChallangeMess::compBack)
        .Field("progrStarsSprite", &TopPopChallangeMess::progrStarsSprite)
        .Field("compStarsSprite", &TopPopChallangeMess::compStarsSprite)
        .Field("starsColor", &TopPopChallangeMess::starsColor)
        .Field("progrColor", &TopPopChallangeMess::progrColor)
        .Field("compColor", &TopPopChallangeMess::compColor)
        .Field("starsImg", &TopPopChallangeMess::starsImg);
}

void TopPopChallangeMess::Awake() {
    // An assigned label means the look already exists, so a toast that has one keeps its own
    // widgets.
    if (!textLabel) BuildLook();
    TopPopMess::Awake();
}

void TopPopChallangeMess::BuildLook() {
    auto* root = GetComponent<engine::RectTransform>();
    if (!root) root = gameObject()->AddComponent<engine::RectTransform>();
    // The clips move "Body"; the root keeps its place at the top of the screen.
    engine::RectTransform* body = Fill("Body", root);
    back = Img(body, "Panel", progrColor, engine::Image::Type::Sliced, false);
    SoftShadow(back.get(), 6.0f, 16.0f, 0.4f);
    // Both states get the same panel sprite here, so only the colour tells a completed challenge
    // from a running one.
    progrBack = back->sprite;
    compBack = back->sprite;

    engine::RectTransform* badge = Node("Badge", body, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {76, 76}, {56, 0});
    Img(badge, "Circle", Hex("#FFC53D"), engine::Image::Type::Simple, false);
    iconHolder = Img(Node("Icon", badge, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {44, 44}, {}), "Bolt",
                     Hex("#2E3350"), engine::Image::Type::Simple, false);

    textLabel = Label(Node("Text", body, {0, 1}, {1, 1}, {0, 1}, {-260, 50}, {108, -10}), "", 23, engine::Color::white,
                      engine::TextAnchor::MiddleLeft);
    TextShadow(textLabel.get());

    engine::RectTransform* bar = Node("Bar", body, {0, 0}, {1, 0}, {0, 0}, {-270, 28}, {108, 16});
    Img(bar, "Pill", Hex("#161A2E"), engine::Image::Type::Sliced, false);
    fillProgress = Img(Fill("Fill", bar, 3.0f), "Pill", Hex("#FFC53D"), engine::Image::Type::Filled, false);
    fillProgress->fillMethod = engine::Image::FillMethod::Horizontal;
    textLabel2 = Label(Fill("Count", bar), "", 18, engine::Color::white);
    TextShadow(textLabel2.get());

    // Star groups of one, two and three stars; the one for the reward shows.
    engine::RectTransform* starsHolder = Node("Stars", body, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {140, 80}, {-16, 0});
    progrStarsSprite = engine::Sprite::Find("Star");
    compStarsSprite = progrStarsSprite;
    for (int n = 1; n <= 3; ++n) {
        engine::RectTransform* group = Fill(("Stars" + engine::FormatInt(n)).c_str(), starsHolder);
        for (int i = 0; i < n; ++i) {
            // Centres the group with 40 units between stars: two stand at -20 and 20, three at
            // -40, 0 and 40, with the middle one of three raised by 10.
            const float x = (static_cast<float>(i) - (n - 1) * 0.5f) * 40.0f;
            const float y = n == 3 && i == 1 ? 10.0f : 0.0f;
            starsImg.push_back(Img(Node("Star", group, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {44, 44}, {x, y}),
                                   "Star", starsColor, engine::Image::Type::Simple, false));
        }
        // The group with n stars lands at index n - 1, which SetData relies on when it picks one.
        // starsImg instead collects the six images of all groups in one list for recolouring.
        stars.push_back(group->gameObject());
    }
}

// Play always allows the toast, the lobby only with canShowinLobby; any other state, or no game
// controller, refuses it.
bool TopPopChallangeMess::CanShowNow() const {
    GameController* game = GameController::IsExist() ? GameController::Instance() : nullptr;
    if (!game) return false;
    using S = GameController::GameState;
    return game->gameState == S::GAME_PLAY || (game->gameState == S::GAME_LOBBY && canShowinLobby);
}

bool TopPopChallangeMess::SetData(std::shared_ptr<engine::Sprite> icon, const std::string& text,
                                  const std::string& text2, int value) {
    TopPopMess::SetData(std::move(icon), text, text2, value);
    // Hiding every group first keeps a second SetData from showing two rewards at once.
    for (const auto& s : stars)
        if (s) s->SetActive(false);
    // Dropped before the checks, so an early return leaves no earlier challenge for Refresh to
    // draw.
    challange_.reset();
    if (!CanShowNow()) {
        CustomDestroy();
        return false;
    }
    MTaskController* controller = MTaskController::IsExist() ? MTaskController::Instance() : nullptr;
    // A challenge replaced before its toast came has no position any more: the toast ends at once.
    if (!controller || value < 0 || value >= controller->GetChallangeCount()) {
        CustomDestroy();
        return false;
    }
    std::shared_ptr<IMChallange> c = controller->currentChallanges[static_cast<size_t>(value)];
    challange_ = c;
    if (engine::Text* t = textLabel.get()) t->SetText(c->GetMessage());
    if (!stars.empty()) {
        // The fraction is cut and the result kept within the groups there are: with three groups,
        // 2.7 shows two stars, 0 shows one and 5 shows three. The test for an empty list also
        // keeps the upper bound from falling below the lower one, which std::clamp does not
        // permit.
        const int n = std::clamp(engine::TruncToInt(c->starReward()), 1, static_cast<int>(stars.size()));
        if (engine::GameObject* s = stars[static_cast<size_t>(n - 1)].get()) s->SetActive(true);
    }
    Refresh();
    return true;
}

void TopPopChallangeMess::_runAnim() {
    TopPopMess::_runAnim();
    // The game may have changed state since SetData accepted the toast, so the state is tested
    // again when the animation runs.
    if (!CanShowNow()) CustomDestroy();
}

void TopPopChallangeMess::Update() { Refresh(); }

void TopPopChallangeMess::Refresh() {
    std::shared_ptr<IMChallange> c = challange();
    // With no challenge to read, the toast takes the completed look and hides the count; the bar
    // and the stars stay as they were last drawn.
    if (!c) {
        if (engine::Text* t = textLabel2.get()) t->gameObject()->SetActive(false);
        if (engine::Image* b = back.get()) {
            b->sprite = compBack;
            b->color = compColor;
        }
        return;
    }
    const int value = c->GetValue(), limit = c->GetLimmit();
    // The casts keep the fraction, and a zero limit gives an empty bar instead of a division by
    // zero. A value of 3 out of 10 fills 0.3; 1 out of 100 would be 0.01 and is raised to 0.055,
    // so that any progress leaves a visible piece, while 0 stays empty.
    float fill = limit == 0 ? 0.0f : static_cast<float>(value) / static_cast<float>(limit);
    if (value > 0) fill = std::max(fill, 0.055f);
    if (engine::Image* f = fillProgress.get()) f->SetFillAmount(fill);
    if (engine::Text* t = textLabel2.get()) {
        // The branch without a challenge hides this label, so it has to be switched on again here.
        t->gameObject()->SetActive(true);
        t->SetText(engine::FormatInt(value) + " / " + engine::FormatInt(limit));
    }
    const bool done = c->isCompleted();
    if (engine::Image* b = back.get()) {
        b->sprite = done ? compBack : progrBack;
        b->color = done ? compColor : progrColor;
    }
    // Groups that are hidden get the new look too, so whichever one SetData shows already matches
    // the state. White leaves the completed sprite untinted.
    for (const auto& img : starsImg)
        if (engine::Image* i = img.get()) {
            i->sprite = done ? compStarsSprite : progrStarsSprite;
            i->color = done ? engine::Color::white : starsColor;
        }
}
