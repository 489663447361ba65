// The racer's figure: its animator triggers, its looks on the figure's materials, and its dressed mesh.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "game/foundation/SoundController.h"
#include "game/profile/AvatarController.h"
#include "game/profile/SkinController.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharMesh.h"
#include "game/racers/RagDoll.h"
#include "game/racers/ShaderController.h"

#include <algorithm>
#include <cmath>

using State = CharAvatar::CharacterState;

namespace {

// The animator's trigger ids, hashed once for every racer.
struct TriggerIds {
    int Idle = engine::Animator::StringToHash("Idle");
    int Slide = engine::Animator::StringToHash("Slide");
    int Run = engine::Animator::StringToHash("Run");
    int Hook = engine::Animator::StringToHash("Hook");
    int Climb = engine::Animator::StringToHash("Climb");
    int JumpRotation = engine::Animator::StringToHash("JumpRotation");
    int JumpUp = engine::Animator::StringToHash("JumpUp");
    int JumpRotationToRun = engine::Animator::StringToHash("JumpRotationToRun");
    int JumpFalling = engine::Animator::StringToHash("JumpFalling");
    int Finish1 = engine::Animator::StringToHash("Finish");
    int Doll = engine::Animator::StringToHash("RagDoll");
};

// Hashed on the first call rather than at program start, then shared by every racer.
const TriggerIds& Ids() {
    static const TriggerIds ids;
    return ids;
}

SoundController* Sounds() { return SoundController::IsExist() ? SoundController::Instance() : nullptr; }

} // namespace

// ---------------------------------------------------------------- animator triggers

void CharAvatar::Trigger(std::initializer_list<int> reset, int set) {
    // The animator is missing while the racer has no figure; the request is then dropped, and
    // MakeFigure picks a trigger again from the racer's state.
    engine::Animator* animator = myAnimator.get();
    if (!animator) return;
    // Rival triggers are cleared before the new one is set, so that one still pending can't pull
    // the animator into another motion afterwards.
    for (int id : reset) animator->ResetTrigger(id);
    animator->SetTrigger(set);
}

// Chooses the motion from the racer's flags, and the order of the tests is their priority: a racer
// both climbing and flying gets Climb. Outside RUN and JUMP it does nothing, so a late call can't
// disturb a death or finish animation.
void CharAvatar::MakeRunAnim() {
    if (characterState != State::RUN && characterState != State::JUMP) return;
    const TriggerIds& id = Ids();
    SoundController* sounds = Sounds();
    if (isClimb) {
        Trigger({id.Run, id.Hook, id.JumpFalling}, id.Climb);
        if (sounds) sounds->SetAudio(audioSource.get(), sounds->climb, isLocalPlayer);
    } else if (isFlying) {
        Trigger({id.Run, id.Hook, id.Climb}, id.JumpFalling);
    } else if (isOnLiana) {
        Trigger({id.Run, id.Climb, id.JumpFalling}, id.Hook);
    } else {
        Trigger({id.Hook, id.Climb, id.JumpFalling}, id.Run);
        if (sounds) sounds->SetOntoGroundBy(audioSource.get(), avaAudioGroup, isLocalPlayer);
    }
}

void CharAvatar::MakeFallAnim() {
    // Climbing outranks falling, as it does in MakeRunAnim.
    if ((characterState != State::RUN && characterState != State::JUMP) || isClimb) return;
    const TriggerIds& id = Ids();
    Trigger({id.Run, id.Hook, id.Climb, id.JumpUp}, id.JumpFalling);
}

void CharAvatar::MakeJumpAnim() {
    if (characterState != State::RUN && characterState != State::JUMP && characterState != State::FINISH) return;
    const TriggerIds& id = Ids();
    // jumpCount must already include this jump. A count of 1 gives JumpUp and sound 0; any other
    // count, such as 2, gives JumpRotation and sound 1.
    const bool first = jumpCount == 1;
    if (first)
        Trigger({id.Run, id.Hook, id.Climb, id.JumpRotation}, id.JumpUp);
    else
        Trigger({id.Run, id.Hook, id.Climb, id.JumpUp}, id.JumpRotation);
    if (SoundController* sounds = Sounds())
        sounds->SetJumpBy(audioSource.get(), avaAudioGroup, first ? 0 : 1, isLocalPlayer);
}

void CharAvatar::MakeJumpToRunAnim() {
    const TriggerIds& id = Ids();
    Trigger({id.Run, id.Hook, id.Climb, id.JumpRotation, id.JumpUp}, id.JumpRotationToRun);
    if (SoundController* sounds = Sounds()) sounds->SetJumpBy(audioSource.get(), avaAudioGroup, 1, isLocalPlayer);
}

void CharAvatar::MakeNoClimbAnim() {
    engine::Animator* animator = myAnimator.get();
    // Acts only while the base layer is really in Climb, so calling it in any other motion changes
    // nothing.
    if (!animator || !animator->GetCurrentAnimatorStateInfo(0).IsName("Climb")) return;
    const TriggerIds& id = Ids();
    Trigger({id.Climb, id.JumpFalling, id.JumpUp}, id.Run);
}

// Sets the same triggers as the ground branch of MakeRunAnim, but without its state check, so it
// also works in FINISH, and without the landing sound.
void CharAvatar::MakeFinishRunAnim() {
    const TriggerIds& id = Ids();
    Trigger({id.Hook, id.Climb, id.JumpFalling}, id.Run);
}

void CharAvatar::MakeFinishAnim() {
    const TriggerIds& id = Ids();
    Trigger({id.Run, id.Hook, id.Climb, id.JumpUp}, id.Finish1);
}

void CharAvatar::MakeDieAnim() {
    const TriggerIds& id = Ids();
    Trigger({id.Run, id.Hook, id.Climb, id.JumpUp, id.JumpRotation, id.JumpFalling}, id.Doll);
}

void CharAvatar::MakeIdleAnim() { Trigger({}, Ids().Idle); }

void CharAvatar::MakeSlideAnim() { Trigger({}, Ids().Slide); }

float CharAvatar::SlideAnimLength() const {
    // Right after its trigger the next state is the slide's.
    const engine::Animator* animator = myAnimator.get();
    // A missing animator and a next state without length both give 0, which the line below
    // replaces with the default, so the slide never gets a zero length.
    const float length = animator ? animator->GetNextAnimatorStateInfo(0).length : 0.0f;
    return length > 0.0f ? length : kDefaultSlideLength;
}

// ---------------------------------------------------------------- looks

void CharAvatar::ApplyLook(Look look) {
    // Stored before the early returns, so a look chosen while there is no figure is kept and
    // MakeFigure can apply it later.
    look_ = look;
    CharMesh* mesh = charMesh.get();
    if (!mesh) return;
    ShaderController* shaders = ShaderController::Instance();
    if (!shaders) return;
    for (engine::Renderer* r : mesh->Renderers()) {
        switch (look) {
        case Look::RESURECT:
            shaders->SetResurecShader(r);
            break;
        case Look::IMMORTAL:
            shaders->SetImmortalShader(r);
            break;
        case Look::SHIELDED:
            shaders->SetShieldShader(r);
            break;
        case Look::RUN:
            shaders->SetRunShader(r);
            break;
        }
    }
    // The fade depends on look_, so the parameters are pushed again after each change; this is
    // what brings _Alpha back to 1 when the resurrection look ends.
    ApplyLookParams();
}

void CharAvatar::ApplyLookParams() {
    CharMesh* mesh = charMesh.get();
    if (!mesh) return;
    // The drawing has no dissolve: under the resurrection look the blend fades the figure in and out.
    const float fade = look_ == Look::RESURECT ? engine::Mathf::Clamp01(resurectMask) : 1.0f;
    for (engine::Renderer* r : mesh->Renderers()) {
        engine::Material& m = r->material();
        engine::Color c = m.color();
        c.a = alpha;
        m.SetColor(c);
        m.SetFloat("_Mask", resurectMask);
        m.SetFloat("_Alpha", fade);
    }
}

// A shield outranks immortality, and immortality shows only once resurrection is over. Shaders are
// touched only when the wanted look differs from the current one.
void CharAvatar::UpdateLook() {
    if (look_ == Look::RESURECT) return; // the state machine hands that look back
    const Look want = IsShielded()                              ? Look::SHIELDED
                      : immortalPeriod > 0.0f && !isResurecting ? Look::IMMORTAL
                                                                : Look::RUN;
    if (want != look_) ApplyLook(want);
}

void CharAvatar::SetAplha(float a) {
    alpha = a;
    ApplyLookParams();
}

void CharAvatar::UpdateResurectMaskOnly(float p) {
    // The 0.06 keeps the logarithm finite at p = 0. The mask runs from about 0.10 at p = 0 to
    // about 1.02 at p = 1; ApplyLookParams clamps the fade to 1 but passes _Mask on as it is.
    resurectMask = std::log(p + 0.06f) / engine::Mathf::PI + 1.0f;
    ApplyLookParams();
}

void CharAvatar::UpdateResurectMask(float p) {
    // Drives the blinking: alpha is held at 0.5 for the first tenth. Up to p = 0.9 each call then
    // closes a fifth of the gap to a target swinging between -0.15 and 0.85, so 0.5 with c = 1
    // becomes 0.57. In the last tenth it climbs by 0.1 a call up to 1.
    const float c = std::cos(19.0f * lastStateDuration);
    float a = alpha;
    if (p < 0.1f)
        a = 0.5f;
    else if (p < 0.9f)
        a = a + (0.5f * c + 0.35f - a) * 0.2f;
    else
        a = std::min(a + 0.1f, 1.0f);
    alpha = a;
    // Starts at 0.2 and is already full at p = 0.4, so the rest of the resurrection shows only the
    // blinking of alpha.
    resurectMask = engine::Mathf::Clamp(2.0f * p + 0.2f, 0.0f, 1.0f);
    ApplyLookParams();
}

// The way out of the resurrection look, which UpdateLook refuses to leave by itself. Both values
// are set first because ApplyLook writes them to the materials. A shield or immortality look comes
// back with the next UpdateLook.
void CharAvatar::setEndResurectParrams() {
    alpha = 1.0f;
    resurectMask = 1.0f;
    ApplyLook(Look::RUN);
}

void CharAvatar::SetResurectLook() { ApplyLook(Look::RESURECT); }

void CharAvatar::EnableDoll(engine::Vector2 force) {
    // Looked up on first use, and again whenever the reference is empty, as it is after MakeFigure
    // has dropped the old doll.
    if (!ragDoll) ragDoll = GetComponentInChildren<RagDoll>(true);
    if (RagDoll* doll = ragDoll.get()) doll->EnableDoll(force);
}

void CharAvatar::DisableDoll() {
    if (!ragDoll) ragDoll = GetComponentInChildren<RagDoll>(true);
    if (RagDoll* doll = ragDoll.get()) doll->DisableDoll();
}

// ---------------------------------------------------------------- the dressed figure

void CharAvatar::MakeFigure() {
    CharMesh* mesh = charMesh.get();
    AvatarController* avatars = AvatarController::Main();
    // The template's own mesh is dressed where it stands; another character or a change of clothes takes
    // a fresh copy of the character's mesh.
    if (!mesh || figureDressed_ || mesh->skinCharacterID() != skinCharacterID) {
        if (mesh) engine::Object::Destroy(mesh->gameObject());
        // The references are cleared before a new mesh is requested, so a failed request leaves
        // the racer without a figure rather than with pointers to destroyed objects.
        charMesh = nullptr;
        myAnimator = nullptr;
        // The doll was built for the old mesh, so it goes with it; a new one is built below.
        if (RagDoll* old = ragDoll.get()) engine::Object::Destroy(old->gameObject());
        ragDoll = nullptr;
        mesh = avatars ? avatars->GenAvatarMeshByID(skinCharacterID) : nullptr;
        // Falls back to character -1, unless that was the one just tried.
        if (!mesh && skinCharacterID != -1 && avatars) mesh = avatars->GenAvatarMeshByID(-1);
        if (!mesh) return;
        mesh->transform()->SetParent(transform(), false);
        mesh->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
        charMesh = mesh;
    }
    mesh->transform()->SetLocalScale({figureScale, figureScale, figureScale});
    myAnimator = mesh->GetComponent<engine::Animator>();
    // A doll that is still referenced is kept, which can only happen when the mesh was dressed
    // where it stands.
    if (!ragDoll) ragDoll = RagDoll::BuildFor(mesh->transform(), transform());
    // From now on every call takes a fresh mesh, so parts are never loaded on top of the previous
    // outfit.
    figureDressed_ = true;
    SkinController* wardrobe = SkinController::Instance();
    // Read from the mesh, not from the racer, because after the fallback the two can differ and
    // the parts must fit the mesh that is really there.
    const int character = mesh->skinCharacterID();
    if (wardrobe && character >= 0) {
        // Default hair is only for a racer with no worn parts; a list without hair gets none
        // added.
        if (wornParts.empty())
            if (SkinPartInfo* hair = wardrobe->GetDefaultHair(character))
                wardrobe->LoadSkinPartOnCharacter(character, mesh, hair->skinID, nullptr, engine::SkinQuality::Bone2,
                                                  true);
        for (int32_t part : wornParts)
            wardrobe->LoadSkinPartOnCharacter(character, mesh, part, nullptr, engine::SkinQuality::Bone2, true);
    }
    // A new figure takes up the racer's look and motion where the old one was.
    ApplyLook(look_);
    // A fresh animator knows nothing of the motion under way, so the trigger is chosen again from
    // the state. MakeRunAnim checks the state itself, so states other than RUN and JUMP that reach
    // the default case set no trigger.
    switch (characterState) {
    case State::IDLE:
        MakeIdleAnim();
        break;
    case State::FINISH:
        MakeFinishAnim();
        break;
    case State::NONE:
        break;
    default:
        MakeRunAnim();
        break;
    }
}
