/*
 * Takes the kit's default button look and overrides its shadow, icon offset, caption size and rich
 * text, leaving other settings to the kit.
 */
#include "game/missions/LeaderboardLook.h"

namespace LeaderboardLook {

engine::uikit::ButtonLook LeagueButton() {
    engine::uikit::ButtonLook look;
    look.shadowDistance = 4.0f;
    look.shadowSoftness = 8.0f;
    look.shadowAlpha = 0.3f;
    look.iconY = 2.0f;
    look.captionShrink = 6.0f;
    look.shadow = engine::Color(0, 0, 0, 0.3f);
    look.richText = false; // names are other players' own texts
    return look;
}

} // namespace LeaderboardLook
