#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Image;
class Sprite;
class Text;
} // namespace engine

// Counts the last race's score up in steps after a race: souls, gems, kills, place, time bonus, then the
// final score, each step with its label and picture and a tick as it counts; empty gem and kill steps are
// folded into the one before. Labels come 0.4 s apart (the first 1.25 s after showing) and their animation
// raises each step through ScoreCollectAnim. A note says when the race's score was not posted.
class ScoreCollectHolder : public engine::Component {
    ENGINE_CLASS(ScoreCollectHolder, engine::Component)

public:
    std::vector<std::string> scorePartStrs{"S_SOULS", "S_GEMS", "S_PLACE", "S_TIME", "S_KILLS", "S_LEVEL"};
    int scoreStep = 0;
    std::string currentStr;
    int score = 0;
    float scoreTo = 0.0f;
    float scoreFrom = 0.0f;
    engine::Ref<engine::Animator> stepAnimator;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Text> animScoreText;
    engine::Ref<engine::Image> imageBonus;
    std::vector<std::shared_ptr<engine::Sprite>> images;
    engine::Ref<engine::Text> noScoreText;
    float animtime = 0.0f;
    int soulTicker = 0;
    int soundSoulTicks = 4;
    float collectTime = 1.0f;

    void _StepUp();
    void _ChangeImage();
    void showNextAnim();
    void _stepUpDelayed() {}

    void OnEnable() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    // The target of a step from the last race's result.
    float StepTarget(int step) const;
};
