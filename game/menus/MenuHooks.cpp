/*
 * Passes the menus' requests for the leaderboard and for a character's figure on to whatever
 * service has been plugged in, and answers by itself when there is none. Without a leaderboard the
 * caller's callback gets false; without a mesh loader a figure is put together from a fixed table
 * of clothing colours.
 */
#include "game/menus/MenuHooks.h"

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/render/Puppet.h"
#include "game/foundation/SmartLogger.h"

#include <array>

void MenuHooks::ShowLeaderbord(std::function<void(bool)> done) {
    if (showLeaderbord) {
        showLeaderbord(std::move(done));
        return;
    }
    SmartLogger::Log("MenuHooks: no leaderboard service");
    // The fallback still answers, so a caller waiting on done is not left hanging; an empty done
    // is allowed.
    if (done) done(false);
}

engine::GameObject* MenuHooks::LoadAvatarMesh(int characterID) {
    // A set hook decides alone: its result goes back as it is, even null.
    if (loadAvatarMesh) return loadAvatarMesh(characterID);
    return MakePlaceholderCharacter(characterID);
}

engine::GameObject* MenuHooks::MakePlaceholderCharacter(int characterID) {
    struct Look {
        const char *shirt, *pants, *hair, *shoes;
    };
    static constexpr std::array<Look, 6> looks{{{"#FF6B3D", "#2D3A8C", "#5A3216", "#FFD23F"},
                                                {"#3DB8FF", "#263049", "#F2C14E", "#FF4D6D"},
                                                {"#7BD94A", "#5B3FD1", "#1E1E2A", "#FFFFFF"},
                                                {"#FF4FA3", "#1F6F8B", "#8B2E16", "#FFB020"},
                                                {"#FFC93D", "#3A2F6B", "#2B1B10", "#3DB8FF"},
                                                {"#9B6BFF", "#2A2A3A", "#D9D9E8", "#7BD94A"}}};
    // Negative ids use row 0 and large ones wrap round the table, so id 7 takes row 1.
    const Look& look = looks[static_cast<size_t>(characterID < 0 ? 0 : characterID) % looks.size()];
    auto hex = [](const char* s) {
        engine::Color c;
        engine::Color::TryParseHtml(s, c);
        return c;
    };
    // Built inactive so that the figure is cut with these colours when it wakes.
    engine::GameObject* go = engine::GameObject::Create("MenuCharacter");
    go->SetActive(false);
    auto* puppet = go->AddComponent<engine::Puppet>();
    puppet->height = 1.8f;
    puppet->headScale = 1.15f;
    // A negative id shares row 0's other colours, so its own shirt colour is what sets it apart
    // from character 0.
    puppet->shirtColor = characterID < 0 ? hex("#8A8FA8") : hex(look.shirt);
    puppet->pantsColor = hex(look.pants);
    puppet->hairColor = hex(look.hair);
    puppet->shoeColor = hex(look.shoes);
    puppet->pose = {{"UpperArm.R", 18},  {"LowerArm.R", -30}, {"UpperArm.L", -14},
                    {"LowerArm.L", -20}, {"UpperLeg.R", 6},   {"UpperLeg.L", -6}};
    go->SetActive(true);
    return go;
}
