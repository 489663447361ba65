/*
 * Runs a countdown in Update, where the whole part of `time` is compared with the last one shown
 * and only a difference ticks and rewrites the text. isClose gates the counting, so nothing runs
 * until Open clears it. Close sets it again, from Update or from outside.
 */
#include "game/foundation/TimerPopUp.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

#include <string>

ENGINE_REGISTER(TimerPopUp);

void TimerPopUp::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("text", &TimerPopUp::text).Field("time", &TimerPopUp::time);
}

void TimerPopUp::Awake() { maudio = GetComponent<engine::AudioSource>(); }

bool TimerPopUp::Open() {
    // No whole second equals -1, so the next Update ticks and writes the text even if the number
    // is unchanged.
    prevIntTime = -1;
    // Counting already. A countdown that was force-closed halfway is not shown, so it opens afresh.
    if (!isClose && IsShowed()) return true;
    isClose = false;
    return PopUp::Open();
}

bool TimerPopUp::Close() {
    if (isClose) return true;
    isClose = true;
    return PopUp::Close();
}

void TimerPopUp::Update() {
    if (isClose) return;
    if (time >= 0.0f) time -= engine::Time::deltaTime();
    // The closing frame still runs on: going from 1.01 to 0.99 closes the pop-up, then ticks and
    // writes "0".
    if (time < 1.0f) Close();
    if (time < 0.0f) time = 0.0f;
    const int whole = engine::TruncToInt(time);
    if (whole == prevIntTime) return;
    if (engine::AudioSource* tick = maudio.get()) tick->Play();
    prevIntTime = whole;
    if (engine::Text* t = text.get()) t->SetText(std::to_string(whole));
}
