#pragma once

#include "engine/core/Component.h"
#include "game/profile/CharShopInfo.h"

#include <string>
#include <vector>

class CharAvatar;
class CharMesh;

// The character list: one record per character, its id being its position, and a copy of the list sorted
// by worth. It lives on the template "Avatar/AvatarController"; the run keeps one instance (Main).
class AvatarController : public engine::Component {
    ENGINE_CLASS(AvatarController, engine::Component)

public:
    using ShopInfo = ::ShopInfo;
    using CharShopInfo = ::CharShopInfo;
    using Premiality = ::Premiality;

    static constexpr const char* kTemplatePath = "Avatar/AvatarController";
    static constexpr const char* kAvatarsHolder = "Avatar/AvatarsHolder/";
    static constexpr const char* kBotName = "Bot";

    std::vector<CharShopInfo> charAvatars;            // configuration; id 0 is opened for everyone
    std::vector<CharShopInfo*> charAvatarsSortByCost; // the same records by ascending worth

    // The run's one character list, made from its template on first use and kept across scene loads.
    // The game controller's set-up, the catalogue build and the profile load all take it from here, so
    // whichever of them runs first makes it. An empty list (logged) stands in when the template is missing.
    static AvatarController* Main();

    void Awake() override;

    // The name of character id mod n; empty for a negative id or an empty list.
    std::string GenAvatarName(int characterID) const;
    // The name at that position of the sorted list, mod n; empty as above.
    std::string GenSortedAvatarName(int characterID) const;
    // The position of the first character with that name, or -1.
    int GenAvatarID(const std::string& charName) const;
    void OpenCharacter(int characterID);
    // A preview copy of the character's mesh alone (the bot's for -1), its character id set; none, logged,
    // for another id outside the list or a template without a mesh. Defined with the mesh, in game/racers.
    CharMesh* GenAvatarMeshByID(int characterID);
    // The race avatar of a character from its template under the holder (the bot's when the id maps below
    // 0): made through the room service for this player with the bot flag as its creation data, or made
    // here when there is no room, a player's racer then taking the local player's lobby data. None,
    // logged, for an empty list or a missing template. Defined with the racer, in game/racers.
    CharAvatar* GenAvatarByID(int characterID, bool isBot);
    // The same with the bot flag set, made as an object of the room (the master's) rather than of the player.
    CharAvatar* GenAvatarByNameSceneInstantinate(int characterID);
    // The holder's template path of a character id, taken mod n with its sign ("Bot" below 0); empty for an
    // empty list.
    std::string GenAvatarPath(int characterID) const;
    // The character a networked racer's template path names: the holder followed by a plain name of a
    // character (its id) or "Bot" (-1). False for any other path, which is a peer's forgery.
    bool AvatarOfPath(const std::string& path, int& characterID) const;
    // The record of that id, or none for an id outside the list.
    CharShopInfo* GetCharacter(int characterID);
    int Count() const { return static_cast<int>(charAvatars.size()); }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void BuildList();
};
