#pragma once

#include "game/foundation/PopUp.h"

#include <vector>

namespace engine {
class Button;
}

// The older offer pop-up with a single video offer; nothing opens it any more. Its OK buttons work only
// while a network connection is present.
class PopUpMoreGemsOld : public PopUp {
    ENGINE_CLASS(PopUpMoreGemsOld, PopUp)

public:
    std::vector<engine::Ref<engine::Button>> okBtns;

    void Update() override;
    void OkBtnPress() override;
    void OnRewardCallback(bool isOk);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
