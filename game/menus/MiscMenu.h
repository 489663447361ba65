#pragma once

#include "game/menus/SlideMainMenu.h"

#include <cstdint>
#include <string>

class PopUp;

// The challenge-list screen: docks the level and challenge pop-up while shown, and one button that opens
// the store page and the social page in turn.
class MiscMenu : public SlideMainMenu {
    ENGINE_CLASS(MiscMenu, SlideMainMenu)

public:
    int32_t tapCount = 0;
    std::string faceBookPage = "https://example.org/runner";
    std::string storePackage = "org.example.runner";
    engine::Ref<PopUp> challangePopUp;
    // Where the level pop-up docks: between the top counters and the bottom bar, scaled to the room there.
    engine::Ref<engine::Transform> challangeHolder;
    engine::Ref<engine::GameObject> env;

    void Show() override;
    void Hide() override;
    void _hide();
    void GetFeatureSupportPress();
    void RateTheGame(const std::string& androidId, const std::string& iosID);
    void FaceBookLikePage();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
