// The character list's preview meshes, defined beside the mesh they copy.
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/profile/AvatarController.h"
#include "game/racers/CharMesh.h"

// Takes the preview from the character's race template, so both share one source mesh. An id of -1
// means the bot, and any other id must be in the character list. An unknown id or a template
// without a mesh is logged and gives null, so callers must check the result.
CharMesh* AvatarController::GenAvatarMeshByID(int characterID) {
    std::string name;
    if (characterID == -1) {
        name = kBotName;
    } else if (const CharShopInfo* character = GetCharacter(characterID)) {
        name = character->name;
    } else {
        engine::Log::Error("preview mesh: no character " + std::to_string(characterID));
        return nullptr;
    }
    engine::GameObject* avatar = engine::Resources::Load(kAvatarsHolder + name);
    CharMesh* source = avatar ? avatar->GetComponentInChildren<CharMesh>(true) : nullptr;
    if (!source) {
        engine::Log::Error("preview mesh: template \"" + std::string(kAvatarsHolder) + name + "\" has no mesh");
        return nullptr;
    }
    CharMesh* copy = engine::Instantiate(source);
    // The skin is set on the copy, leaving the loaded template's own setting as it was.
    if (copy) copy->SetSkinCharacterID(characterID);
    return copy;
}
