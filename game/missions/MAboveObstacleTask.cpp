/*
 * Chooses a sensor template by aboveTag and, when a run begins, instantiates it and hands it the
 * event kind, the local racer and the tag. The second parameter and aboveTag are two forms of one
 * value: SetSecParram writes both, the texts are indexed by the first and the sensor is chosen by
 * the second.
 */
#include "game/missions/MAboveObstacleTask.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Reflect.h"
#include "game/foundation/SmartLogger.h"
#include "game/missions/MTextsBySecParram.h"
#include "game/multiplayer/PhotonController.h"

ENGINE_REGISTER(MAboveObstacleTask);

void MAboveObstacleTask::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("aboveObstacleSender", &MAboveObstacleTask::aboveObstacleSender)
        .Field("aboveLianaSender", &MAboveObstacleTask::aboveLianaSender)
        .Field("aboveRedBlockSender", &MAboveObstacleTask::aboveRedBlockSender)
        .Field("abovePitSender", &MAboveObstacleTask::abovePitSender)
        .Field("aboveTag", &MAboveObstacleTask::aboveTag)
        .Field("messPerSecondParram", &MAboveObstacleTask::messPerSecondParram);
}

AboveObstacleSender* MAboveObstacleTask::SenderTemplate() const {
    using Tag = AboveObstacleSender::AboveTag;
    switch (aboveTag) {
    case Tag::OBSTACLE:
    case Tag::SNAKE:
        return aboveObstacleSender.get();
    case Tag::LIANA:
        return aboveLianaSender.get();
    case Tag::FALL_BLOCK:
        return aboveRedBlockSender.get();
    case Tag::PIT:
        return abovePitSender.get();
    case Tag::LEAF:
        return nullptr;
    }
    // Reached when SetSecParram cast a number that is no listed tag; BeginRun then logs an error
    // and adds no sensor.
    return nullptr;
}

void MAboveObstacleTask::BeginRun() {
    CharAvatar* local = PhotonController::LocalAvatar();
    if (!local) return;
    AboveObstacleSender* original = SenderTemplate();
    if (!original) {
        // LEAF has no template by design, so only the other tags count as an error here.
        if (aboveTag != AboveObstacleSender::AboveTag::LEAF)
            SmartLogger::LogError("MAboveObstacleTask " + gameObject()->name() + ": no sensor for its kind");
        return;
    }
    if (AboveObstacleSender* sender = engine::Instantiate(original)) sender->Set(mparram, local, aboveTag);
}

void MAboveObstacleTask::TryToLocalize() {
    if (islocilize) return;
    // Translation overwrites the texts in place, so the islocilize check above must come first to
    // keep translated text from being translated again.
    for (std::string& s : messPerSecondParram) s = Translate(s);
    MTask::TryToLocalize();
}

std::string MAboveObstacleTask::GetMessage() {
    TryToLocalize();
    return MTextsBySecParram::At(messPerSecondParram, secondParram);
}

std::string MAboveObstacleTask::GetShortMessage() { return GetMessage(); }

void MAboveObstacleTask::SetSecParram(int v) {
    secondParram = v;
    aboveTag = static_cast<AboveObstacleSender::AboveTag>(v);
}
