/*
 * Supplies the challenge screens with translated texts and with animators attached to a given
 * object, both looked up by name.
 */
#include "game/missions/ChallengeLook.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "game/foundation/LocalizationController.h"

namespace ChallengeLook {

std::string Tr(const std::string& key) {
    LocalizationController* l = LocalizationController::Instance();
    return l ? l->GetStr(key) : key;
}

engine::Animator* AddAnimator(engine::GameObject* go, const char* name) {
    auto* a = go->AddComponent<engine::Animator>();
    // For "Completed" this loads "Animators/Completed", so name is a bare name without a folder.
    a->SetController(engine::AnimatorController::Load(std::string("Animators/") + name));
    return a;
}

} // namespace ChallengeLook
