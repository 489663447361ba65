/*
 * Builds, binds and fills one row of a leaderboard box. BuildObject creates the child nodes by
 * name, Awake looks the same names up again and remembers the plate's original sprite and colour,
 * and Fill then writes the texts, position and colours. Awake has to run before Fill, because Fill
 * works through the references Awake stores and skips those that are null. The child names
 * therefore have to stay the same in both places.
 */
#include "game/missions/LeaderboardRow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "game/missions/LeaderboardLook.h"

#include <algorithm>

using namespace engine::uikit;
using LeaderboardLook::LeagueButton;

ENGINE_REGISTER(LeaderboardRow);

void LeaderboardRow::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("shift", &LeaderboardRow::shift).Field("localColor", &LeaderboardRow::localColor);
}

engine::GameObject* LeaderboardRow::BuildObject(engine::Transform* parent) {
    // The width stretches with the parent less 20, while both vertical anchors sit at the top, so
    // sizeDelta().y is the true row height that Fill uses for spacing.
    engine::RectTransform* row = Node("Row", parent, {0, 1}, {1, 1}, {0.5f, 1}, {-20, kHeight}, {0, 0});
    engine::RectTransform* back = Node("Back", row, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {});
    Img(back, "Rounded", Hex("#EEF1F8"), engine::Image::Type::Sliced, false);
    engine::RectTransform* badge = Node("Badge", row, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {58, 38}, {38, 0});
    Img(badge, "Pill", Hex("#5C6BC0"), engine::Image::Type::Sliced, false);
    Label(Node("Place", badge, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-4, 0}, {0, 1}), "", 20, engine::Color::white,
          engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold, false);
    // Starts at 78, right of the badge that ends at 67, and stops 132 short of the row's right
    // edge; the score covers the last 126, so the two texts stay 6 apart.
    Label(Node("Name", row, {0, 0}, {1, 1}, {0, 0.5f}, {-210, 0}, {78, 0}), "", 22, Hex("#2E3350"),
          engine::TextAnchor::MiddleLeft, engine::FontStyle::Normal, false);
    Label(Node("Score", row, {1, 0}, {1, 1}, {1, 0.5f}, {110, 0}, {-16, 0}), "", 22, Hex("#2E3350"),
          engine::TextAnchor::MiddleRight, engine::FontStyle::Bold, false);
    return row->gameObject();
}

void LeaderboardRow::Awake() {
    myRectTransform = gameObject()->GetComponent<engine::RectTransform>();
    engine::Transform* t = transform();
    auto text = [t](const char* path) -> engine::Text* {
        engine::Transform* c = t->Find(path);
        return c ? c->gameObject()->GetComponent<engine::Text>() : nullptr;
    };
    placeTxt = text("Badge/Place");
    nicknameTxt = text("Name");
    scoreTxt = text("Score");
    if (engine::Transform* back = t->Find("Back")) backPlane = back->gameObject()->GetComponent<engine::Image>();
    if (engine::Transform* pill = t->Find("Badge")) badge = pill->gameObject()->GetComponent<engine::Image>();
    if (engine::Image* plate = backPlane.get()) {
        // Kept so that Fill can undo the highlight when a row that showed the local player is
        // filled with somebody else.
        localBackImgDef = plate->sprite ? plate->sprite->name : "";
        backMainColor = plate->color;
    }
}

void LeaderboardRow::SetPlaceholder(int place, int maxShowPlace) {
    Fill(place, "...", "loading...", false, false, maxShowPlace);
}

void LeaderboardRow::Fill(int place, const std::string& score, const std::string& nickName, bool isLocal, bool last,
                          int maxShowPlace) {
    // Slots count from 0 and a place beyond the list lands in the last one: with maxShowPlace 10,
    // place 1 gives slot 0 and place 25 gives slot 10. std::clamp requires maxShowPlace to be at
    // least 0.
    const int slot = last ? maxShowPlace : std::clamp(place - 1, 0, maxShowPlace);
    if (engine::Text* p = placeTxt.get()) p->SetText(last ? "..." : std::to_string(place));
    if (engine::RectTransform* rt = myRectTransform.get()) {
        const float height = rt->sizeDelta().y;
        // Y grows upward, so rows go down with negative values: at height 52 and shift 10, slot 0
        // sits at -10 and slot 2 at -134.
        rt->SetAnchoredPosition({0.0f, -(height + shift) * static_cast<float>(slot) - shift});
    }
    if (engine::Text* s = scoreTxt.get()) s->SetText(score);
    if (engine::Text* n = nicknameTxt.get()) {
        n->SetText(nickName);
        n->fontStyle = isLocal ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    }
    if (engine::Image* pill = badge.get()) {
        // The local colour wins over the medals, so a local player in first place keeps the orange
        // pill.
        const char* colour = isLocal ? "#E07A1F" : "#7A84B8";
        if (!last && !isLocal && place == 1) colour = "#F2B01E";
        if (!last && !isLocal && place == 2) colour = "#A3ADBF";
        if (!last && !isLocal && place == 3) colour = "#D08A4E";
        pill->color = Hex(colour);
    }
    if (engine::Image* plate = backPlane.get()) {
        plate->color = isLocal ? localColor : backMainColor;
        plate->SetSprite(isLocal ? localBackImg : localBackImgDef);
        plate->type = engine::Image::Type::Sliced;
    }
}
