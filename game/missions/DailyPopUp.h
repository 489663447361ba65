#pragma once

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "game/foundation/PopUp.h"

#include <memory>
#include <vector>

class DailyPanel;
namespace engine {
class Button;
class Image;
class RectTransform;
class Sprite;
class Text;
} // namespace engine

// The daily-reward pop-up ("DailyPopUp"): the seven days as tiles, a bar over the chain and one button that
// counts down to the next claim or offers "COLLECT". Refreshed every second; a missed window restarts the
// chain without a word.
class DailyPopUp : public PopUp {
    ENGINE_CLASS(DailyPopUp, PopUp)

public:
    static constexpr const char* kName = "DailyPopUp";

    engine::Ref<DailyPanel> dailyPanel; // tile template
    engine::Ref<engine::RectTransform> daylyPnaleholder;
    std::shared_ptr<engine::Sprite> collectSprite, disableCollSpr;
    engine::Color collectFace = engine::Color(0.21f, 0.78f, 0.35f, 1.0f);
    engine::Color disabledFace = engine::Color(0.68f, 0.71f, 0.78f, 1.0f);
    engine::Color collectColor = engine::Color::white;
    engine::Color disabletColor = engine::Color(0.96f, 0.97f, 0.98f, 1.0f);
    engine::Ref<engine::Button> collectBtn;
    engine::Ref<engine::Text> collectTxt;
    std::vector<engine::Ref<engine::RectTransform>> lines;
    engine::Ref<engine::Image> fillBar;
    engine::Ref<engine::RectTransform> baseBar;
    std::vector<engine::Ref<DailyPanel>> dailyPanels;

    void Awake() override;
    bool Open() override;
    bool Close() override;
    void reciveTime();
    void Collect();

    void BuildLook();
    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    int DaysCount() const;
    // A missed window restarts the chain once, then the pop-up shows the new state.
    void Refresh(bool mayBreak);
};
