#pragma once

#include "game/foundation/PopUp.h"

#include <string>

namespace engine {
class Image;
}

// Music, sound effects and tutorial switches. A cancel brings back music and sound, not the tutorial.
class PopUpSettings : public PopUp {
    ENGINE_CLASS(PopUpSettings, PopUp)

public:
    static constexpr const char* kTutorialKey = "tutorial";

    engine::Ref<engine::Image> music, sound, tutor;
    std::string on = "Check", off = "Cross"; // sprite names of the switch faces
    bool isMusicOn = true, isSoundOn = true, istutor = true;
    bool cachedM = true, cachedS = true;

    bool Open() override;
    bool Close() override { return PopUp::Close(); }
    void SetMusic();
    void SetSound();
    void SetTutor();
    void onOk();
    void onCancell();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void Face(engine::Image* image, bool isOn);
};
