/*
 * Decides by seeded noise whether a road obstacle is shown, and turns a touch into a racer's
 * death. A touch enters at TryToHitObstacle, which finds the racer and prepares the audio source,
 * then runs the virtual HitObstacle, where subclasses step in. Sound and statistics follow only a
 * death that DieAction accepts.
 */
#include "game/race/Obstacles.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/foundation/SoundController.h"
#include "game/racers/CharSuppColliderData.h"

ENGINE_REGISTER(Obstacles);

void Obstacles::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("deathType", &Obstacles::_deathType)
        .Field("obstacleName", &Obstacles::obstacleName)
        .Field("useHitSound", &Obstacles::useHitSound);
}

void Obstacles::Spawn(int seed) {
    int s = PositionSeed(seed, transform()->position().x);
    gameObject()->SetActive(Passes(Noise(s, PseodoRandom::SeedID::SEED_OBSTACLE), spawnChance));
}

void Obstacles::TryToHitObstacle(engine::Collider2D* collider) {
    if (!collider) return;
    auto* data = collider->gameObject()->GetComponent<CharSuppColliderData>();
    CharAvatar* avatar = data ? data->myCharAvatar.get() : nullptr;
    if (!avatar || !avatar->IsDrivenHere()) return;
    // Must come before HitObstacle, which plays through this source even on the first hit. Without
    // a sound controller the next touch tries again.
    if (useHitSound && !audioSource) {
        if (SoundController* sound = SoundController::Instance()) {
            audioSource = sound->CreateSceneAudio(gameObject());
            if (audioSource) audioSource->outputAudioMixerGroup = sound->soundGroup;
        }
    }
    HitObstacle(avatar);
}

void Obstacles::HitObstacle(CharAvatar* charAvatar) {
    // A refused death ends here, so a touch that kills nobody makes no sound and adds nothing to
    // the statistics.
    if (!charAvatar || !charAvatar->DieAction(_deathType)) return;
    PlayHitSound(charAvatar->isLocalPlayer);
    RecordDeath(charAvatar);
}

void Obstacles::PlayHitSound(bool isLocalPlayer) {
    // Null when useHitSound is off or no source could be made.
    if (!audioSource) return;
    if (SoundController* sound = SoundController::Instance())
        sound->SetHitAudioBy(audioSource.get(), obstacleName, isLocalPlayer);
}

void Obstacles::RecordDeath(CharAvatar* charAvatar) const {
    std::string cause = obstacleName.empty() ? std::string(engine::EnumToString(_deathType)) : obstacleName;
    charAvatar->charStatistic.AddDeathByAbility(cause);
}
