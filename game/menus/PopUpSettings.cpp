/*
 * Runs the music, sound and tutorial switches, each of which takes effect the moment it is
 * pressed. SetMusic and SetSound flip a flag, pass it to SoundController and redraw the face; Open
 * uses the same methods to set up the dialog. A cancel hands the two cached sound states back to
 * the controller.
 */
#include "game/menus/PopUpSettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "game/foundation/SoundController.h"
#include "game/profile/PlayerInfo.h"

ENGINE_REGISTER(PopUpSettings);

void PopUpSettings::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("music", &PopUpSettings::music)
        .Field("sound", &PopUpSettings::sound)
        .Field("tutor", &PopUpSettings::tutor)
        .Field("on", &PopUpSettings::on)
        .Field("off", &PopUpSettings::off);
    b.Method("SetMusic", &PopUpSettings::SetMusic)
        .Method("SetSound", &PopUpSettings::SetSound)
        .Method("SetTutor", &PopUpSettings::SetTutor)
        .Method("onOk", &PopUpSettings::onOk)
        .Method("onCancell", &PopUpSettings::onCancell);
}

void PopUpSettings::Face(engine::Image* image, bool isOn) {
    if (!image) return;
    image->SetSprite(isOn ? on : off);
    // The switch's plate under the face shows the state by colour too.
    engine::Transform* plate = image->transform()->parent();
    if (auto* back = plate ? plate->GetComponent<engine::Image>() : nullptr)
        back->color = isOn ? engine::Color(0.21f, 0.78f, 0.35f, 1.0f) : engine::Color(0.72f, 0.74f, 0.82f, 1.0f);
}

bool PopUpSettings::Open() {
    SoundController* sounds = SoundController::IsExist() ? SoundController::Instance() : nullptr;
    // Flipped from the opposite, so each switch shows the current state and the controller hears it again.
    isMusicOn = !(sounds ? sounds->isMusic() : true);
    SetMusic();
    isSoundOn = !(sounds ? sounds->isSounds() : true);
    SetSound();
    // The stored number is the opposite of the face: SetTutor writes the flag first and flips it
    // after. A stored 0 loads as false, is written back as 0 and shows on; a press then stores 1
    // and shows off.
    istutor = engine::PlayerPrefs::GetInt(kTutorialKey, 0) != 0;
    SetTutor();
    // Must follow both toggles, because until then the flags hold the inverted state.
    cachedM = isMusicOn;
    cachedS = isSoundOn;
    return PopUp::Open();
}

void PopUpSettings::SetMusic() {
    isMusicOn = !isMusicOn;
    if (SoundController::IsExist()) SoundController::Instance()->SetMusic(isMusicOn);
    Face(music.get(), isMusicOn);
}

void PopUpSettings::SetSound() {
    isSoundOn = !isSoundOn;
    if (SoundController::IsExist()) SoundController::Instance()->SetSounds(isSoundOn);
    Face(sound.get(), isSoundOn);
}

void PopUpSettings::SetTutor() {
    engine::PlayerPrefs::SetInt(kTutorialKey, istutor ? 1 : 0);
    istutor = !istutor;
    Face(tutor.get(), istutor);
}

void PopUpSettings::onOk() {
    if (PlayerInfo::IsExist()) PlayerInfo::Instance()->GAEndSession();
    Close();
}

void PopUpSettings::onCancell() {
    if (SoundController::IsExist()) {
        // Flags and faces stay as they were; the next Open reads the controller again.
        SoundController::Instance()->SetMusic(cachedM);
        SoundController::Instance()->SetSounds(cachedS);
    }
    Close();
}
