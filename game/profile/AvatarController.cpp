/*
 * Keeps the list of characters and answers lookups by id, by name and by rank of worth. Main finds
 * or makes the one instance, and its Awake runs BuildList, which completes the records in place
 * and sorts pointers to them. An id is an index into charAvatars, whatever the record's itemID
 * holds. The name lookups wrap an id that is too large, while GetCharacter refuses it.
 */
#include "game/profile/AvatarController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"

#include <algorithm>
#include <cstdint>

ENGINE_REGISTER(AvatarController);

void AvatarController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("charAvatars", &AvatarController::charAvatars);
}

namespace {
engine::Ref<AvatarController>& MainList() {
    static engine::Ref<AvatarController> list;
    return list;
}

// One gemsBoost weighs as much as 350 souls: 1000 souls and 2 gemsBoost give 1700.
int64_t Worth(const CharShopInfo& c) { return static_cast<int64_t>(c.souls) + 350 * static_cast<int64_t>(c.gemsBoost); }
} // namespace

AvatarController* AvatarController::Main() {
    engine::Ref<AvatarController>& list = MainList();
    if (AvatarController* found = list.get()) return found;
    AvatarController* made = nullptr;
    if (auto* original = engine::Resources::Load<AvatarController>(kTemplatePath)) made = engine::Instantiate(original);
    if (!made) {
        engine::Log::Error(std::string("no character list template \"") + kTemplatePath + "\"; the list is empty");
        made = engine::GameObject::Create("AvatarController")->AddComponent<AvatarController>();
    }
    list = made;
    engine::Object::DontDestroyOnLoad(made->gameObject());
    return made;
}

void AvatarController::Awake() { BuildList(); }

void AvatarController::BuildList() {
    for (size_t i = 0; i < charAvatars.size(); ++i) {
        CharShopInfo& c = charAvatars[i];
        // An itemID of 0 means not configured and becomes the index; a configured one stays.
        if (c.itemID == 0) c.itemID = static_cast<int>(i);
        c.name = c.defaultViewCharacter;
    }
    // The sorted list points into charAvatars, so adding or removing records there leaves it
    // dangling until BuildList runs again. Characters of equal worth keep their list order.
    charAvatarsSortByCost.clear();
    for (CharShopInfo& c : charAvatars) charAvatarsSortByCost.push_back(&c);
    // Worth in 64 bits, so large prices cannot wrap into the wrong order.
    std::stable_sort(charAvatarsSortByCost.begin(), charAvatarsSortByCost.end(),
                     [](const CharShopInfo* a, const CharShopInfo* b) { return Worth(*a) < Worth(*b); });
}

std::string AvatarController::GenAvatarName(int characterID) const {
    if (charAvatars.empty() || characterID < 0) return {};
    // Wraps around the list: id 7 among 5 characters gives the name at 2.
    return charAvatars[static_cast<size_t>(characterID) % charAvatars.size()].name;
}

std::string AvatarController::GenSortedAvatarName(int characterID) const {
    if (charAvatarsSortByCost.empty() || characterID < 0) return {};
    return charAvatarsSortByCost[static_cast<size_t>(characterID) % charAvatarsSortByCost.size()]->name;
}

int AvatarController::GenAvatarID(const std::string& charName) const {
    for (size_t i = 0; i < charAvatars.size(); ++i)
        if (charAvatars[i].name == charName) return static_cast<int>(i);
    return -1;
}

CharShopInfo* AvatarController::GetCharacter(int characterID) {
    if (characterID < 0 || static_cast<size_t>(characterID) >= charAvatars.size()) return nullptr;
    return &charAvatars[static_cast<size_t>(characterID)];
}

void AvatarController::OpenCharacter(int characterID) {
    if (CharShopInfo* c = GetCharacter(characterID))
        c->isOpened = true;
    else
        engine::Log::Error("OpenCharacter: no character " + std::to_string(characterID));
}
