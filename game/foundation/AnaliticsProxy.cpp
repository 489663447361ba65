/*
 * Builds the attributes of the race events in one shared static map and sends them; the ability
 * event carries none. StartRace and EndRace clear and fill the map, then Send passes it on and
 * empties it, so no attribute carries over into the next event.
 */
#include "game/foundation/AnaliticsProxy.h"

#include "engine/core/Numbers.h"
#include "engine/prefs/PlayerPrefs.h"

void AnaliticsProxy::Send(const char* name) {
    isinit = true;
    engine::Analytics::CustomEvent(name, cachedAttributes);
    cachedAttributes.clear();
}

void AnaliticsProxy::StartRace(int racePersession) {
    // Calling an empty std::function throws, so a missing source gives the default look instead.
    RunLook look = runLookSource ? runLookSource() : RunLook{};
    cachedAttributes.clear();
    // Some numbers get a "c_" prefix, so 3 becomes "c_3"; EndRace sends souls, gems and
    // totaltrophy without it.
    cachedAttributes["count"] = "c_" + engine::FormatInt(racePersession);
    cachedAttributes["head"] = look.head;
    cachedAttributes["hair"] = look.hair;
    cachedAttributes["body"] = look.body;
    cachedAttributes["legs"] = look.legs;
    cachedAttributes["character"] = "c_" + engine::FormatInt(look.character);
    Send(tag_start_level);
}

void AnaliticsProxy::EndRace(int place, int souls, int gems, int totaltrophy, int level) {
    cachedAttributes.clear();
    cachedAttributes["place"] = "c_" + engine::FormatInt(place);
    cachedAttributes["totaltrophy"] = engine::FormatInt(totaltrophy);
    cachedAttributes["souls"] = engine::FormatInt(souls);
    cachedAttributes["gems"] = engine::FormatInt(gems);
    cachedAttributes["level"] = "c_" + engine::FormatInt(level);
    Send(tag_end_level);
}

void AnaliticsProxy::SendUseAbility() {
    if (isAbilityUsed) return;
    isAbilityUsed = true;
    engine::PlayerPrefs::SetInt(kAbilityUsedKey, 1);
    isinit = true;
    engine::Analytics::CustomEvent(tag_use_ability);
}

void AnaliticsProxy::SendCardTap(const std::string&, const std::string&) {}
void AnaliticsProxy::SendCustomAtribute(const std::string&, const engine::Analytics::Parameters&) {}

void AnaliticsProxy::ResetRun() {
    isinit = false;
    isAbilityUsed = false;
    cachedAttributes.clear();
}
