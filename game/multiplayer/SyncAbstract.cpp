#include "game/multiplayer/SyncAbstract.h"

#include "engine/core/Reflect.h"
#include "game/foundation/SmartLogger.h"

ENGINE_REGISTER(SyncAbstract);

void SyncAbstract::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("clampFixSpeed", &SyncAbstract::clampFixSpeed)
        .Field("maxErrorDst", &SyncAbstract::maxErrorDst)
        .Field("startSyncDelay", &SyncAbstract::startSyncDelay);
}

engine::Vector3 SyncAbstract::GetLastSyncPos() {
    SmartLogger::LogError("SyncAbstract: " + name() + " keeps no synced position");
    return {};
}
