/*
 * Turns engine pause and quit calls into session ends and resumes into session starts on
 * PlayerInfo; without an instance nothing happens.
 */
#include "game/profile/ProfileSession.h"

#include "engine/core/Reflect.h"
#include "game/profile/PlayerInfo.h"

ENGINE_REGISTER(ProfileSession);

void ProfileSession::OnApplicationPause(bool paused) {
    PlayerInfo* p = PlayerInfo::Instance();
    if (!p) return;
    if (paused)
        p->GAEndSession();
    else
        p->GAStartSession();
}

void ProfileSession::OnApplicationQuit() {
    if (PlayerInfo* p = PlayerInfo::Instance()) p->GAEndSession();
}
