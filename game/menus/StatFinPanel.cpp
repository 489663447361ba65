/*
 * Fills one finish row from a racer's results and colours it for the local or a remote player.
 * Each widget is optional, so a row may leave some of them out.
 */
#include "game/menus/StatFinPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(StatFinPanel);

void StatFinPanel::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("placeNumber", &StatFinPanel::placeNumber)
        .Field("placeSufix", &StatFinPanel::placeSufix)
        .Field("kills", &StatFinPanel::kills)
        .Field("death", &StatFinPanel::death)
        .Field("time", &StatFinPanel::time)
        .Field("glow", &StatFinPanel::glow)
        .Field("plane", &StatFinPanel::plane)
        .Field("globalColor", &StatFinPanel::globalColor)
        .Field("localColor", &StatFinPanel::localColor)
        .Field("globalTextColor", &StatFinPanel::globalTextColor)
        .Field("localTextColor", &StatFinPanel::localTextColor)
        .Field("texts", &StatFinPanel::texts);
}

// From fifth place on, the row shows the bare number.
std::string StatFinPanel::PlaceSuffix(int place) {
    switch (place) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    case 4:
        return "th";
    default:
        return "";
    }
}

void StatFinPanel::SetFinishData(int /*souls*/, int /*gems*/, int deathCount, int killCount, float timeMilis,
                                 bool isLocal, int place) {
    if (kills) kills->SetText(std::to_string(killCount));
    if (death) death->SetText(std::to_string(deathCount));
    if (placeNumber) placeNumber->SetText(std::to_string(place));
    if (placeSufix) placeSufix->SetText(PlaceSuffix(place));
    // Printed as passed, with two decimals and no conversion of units: 83.5 reads "83.50".
    if (time) time->SetText(engine::FormatFixed(timeMilis, 2));
    if (isLocal) {
        // Multiplies the current scale instead of setting it: a row at 1 grows to 1.2, and a
        // second local call would take it to 1.44. Fill the local row once.
        const engine::Vector3 s = transform()->localScale();
        transform()->SetLocalScale({s.x * 1.2f, s.y * 1.2f, s.z * 1.2f});
    }
    // Colours and glow are set for both cases, so they don't depend on what the row showed before.
    if (plane) plane->color = isLocal ? localColor : globalColor;
    if (glow) glow->gameObject()->SetActive(isLocal);
    for (auto& t : texts)
        if (t) t->color = isLocal ? localTextColor : globalTextColor;
}
