/*
 * Gives a reward tile its look in code when data supplied none, with icon and colour chosen by
 * type; the amount text starts empty and is filled by whoever creates the tile.
 */
#include "game/missions/RewardPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKit.h"

using namespace engine::uikit;

ENGINE_REGISTER(RewardPanel);

void RewardPanel::Reflect(engine::ClassBuilder<engine::Component>& b) {
    // "type" names the component in data, so the field goes by another key.
    b.Field("rewardType", &RewardPanel::type).Field("vtxt", &RewardPanel::vtxt);
}

void RewardPanel::Awake() {
    // BuildLook reads type, so type has to be set before Awake runs or the tile gets the default
    // look.
    if (!vtxt) BuildLook();
    // Looked up after BuildLook, which may be what adds the RectTransform.
    rtransform = GetComponent<engine::RectTransform>();
}

void RewardPanel::BuildLook() {
    auto* root = GetComponent<engine::RectTransform>();
    if (!root) {
        root = gameObject()->AddComponent<engine::RectTransform>();
        root->SetSizeDelta({150, 176});
    }
    const char* icon = "Soul";
    engine::Color accent = Hex("#2FA8FF");
    switch (type) {
    case MReward::Type::GEMS:
        icon = "Gem", accent = Hex("#E83E9C");
        break;
    case MReward::Type::TROPHY:
        icon = "Trophy", accent = Hex("#FFB020");
        break;
    case MReward::Type::STARS:
        icon = "Star", accent = Hex("#FFC53D");
        break;
    // SOUL and types without a case keep the icon and accent set above.
    default:
        break;
    }
    engine::RectTransform* card = Fill("Card", root);
    SoftShadow(Img(card, "Card", engine::Color::white, engine::Image::Type::Sliced, false), 5.0f, 14.0f, 0.3f);
    // On a 176 high card the disc spans 10 to 122 from the top, and the amount pill begins right
    // at 122.
    engine::RectTransform* disc = Node("Disc", card, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {112, 112}, {0, -66});
    Img(disc, "Glow", engine::Color(accent.r, accent.g, accent.b, 0.45f), engine::Image::Type::Simple, false);
    Img(Node("Icon", disc, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {78, 78}, {}), icon, engine::Color::white,
        engine::Image::Type::Simple, false);
    engine::RectTransform* pill = Node("Amount", card, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {124, 42}, {0, 12});
    Img(pill, "Pill", accent, engine::Image::Type::Sliced, false);
    vtxt = Label(Fill("Text", pill, 2.0f), "", 26, engine::Color::white);
    TextShadow(vtxt.get());
}
