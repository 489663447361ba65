/*
 * Runs the score count-up as a loop between a timer and an animation. _StepUp sets the next
 * target, moves scoreStep on and schedules showNextAnim; that writes a label and fires the step
 * animator, whose events come back through ScoreCollectAnim to _StepUp. Update meanwhile moves
 * score towards scoreTo frame by frame. Since _StepUp has already moved scoreStep on, the label
 * read from it belongs to the step about to be counted. The loop ends at step 5, which schedules
 * nothing more.
 */
#include "game/menus/ScoreCollectHolder.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/SmartLogger.h"
#include "game/foundation/SoundController.h"
#include "game/profile/PlayerInfo.h"
#include "game/racers/RaceScore.h"

#include <algorithm>
#include <string>

ENGINE_REGISTER(ScoreCollectHolder);

void ScoreCollectHolder::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("scorePartStrs", &ScoreCollectHolder::scorePartStrs)
        .Field("stepAnimator", &ScoreCollectHolder::stepAnimator)
        .Field("scoreText", &ScoreCollectHolder::scoreText)
        .Field("animScoreText", &ScoreCollectHolder::animScoreText)
        .Field("imageBonus", &ScoreCollectHolder::imageBonus)
        .Field("images", &ScoreCollectHolder::images)
        .Field("noScoreText", &ScoreCollectHolder::noScoreText)
        .Field("soundSoulTicks", &ScoreCollectHolder::soundSoulTicks)
        .Field("collectTime", &ScoreCollectHolder::collectTime);
    b.Method("_StepUp", &ScoreCollectHolder::_StepUp)
        .Method("_ChangeImage", &ScoreCollectHolder::_ChangeImage)
        .Method("showNextAnim", &ScoreCollectHolder::showNextAnim)
        .Method("_stepUpDelayed", &ScoreCollectHolder::_stepUpDelayed);
}

namespace {

std::string Tr(const std::string& key) {
    return LocalizationController::IsExist() ? LocalizationController::Instance()->GetStr(key) : key;
}

// Without a PlayerInfo this yields one shared default result, static so that the returned
// reference stays valid after the call.
const PlayerInfo::FinishData& Result() {
    static const PlayerInfo::FinishData none;
    return PlayerInfo::IsExist() ? PlayerInfo::Instance()->lastFinishData : none;
}

int Level() { return PlayerInfo::IsExist() ? PlayerInfo::Instance()->level() : 1; }

} // namespace

// Steps 0 to 4 are worked out from the parts of the result and the player's level; a later step
// takes the stored finalValue, so the count finishes on the recorded number.
float ScoreCollectHolder::StepTarget(int step) const {
    const PlayerInfo::FinishData& r = Result();
    if (step > 4) return static_cast<float>(r.finalValue.GetValue());
    const int sum = RaceScore::Partial(step, r.souls, r.gems, r.kills, r.finishPlace, r.timeMilis);
    return static_cast<float>(RaceScore::TimesLevel(sum, Level()));
}

void ScoreCollectHolder::OnEnable() {
    scoreFrom = 0.0f;
    score = 0;
    scoreTo = 0.0f;
    scoreStep = 0;
    currentStr = scorePartStrs.empty() ? std::string() : scorePartStrs[0];
    soulTicker = 0;
    _ChangeImage();
    _StepUp();
    // _StepUp has just scheduled showNextAnim after collectTime. That call is replaced by the one
    // at 1.25 s, so these lines must stay below _StepUp.
    CancelInvoke("showNextAnim");
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("Show");
    Invoke("showNextAnim", 1.25f);
    if (noScoreText) {
        // The note's parent is switched, so whatever surrounds the text goes with it. A custom
        // room takes precedence when both flags are set.
        engine::Transform* note = noScoreText->transform()->parent();
        const bool custom = PlayerInfo::IsExist() && PlayerInfo::Instance()->wasCustomRoom;
        const bool bots = PlayerInfo::IsExist() && PlayerInfo::Instance()->wasWithBoots;
        if (custom || bots) noScoreText->SetText(Tr(custom ? "FRIEND_RUN" : "BOOTS_RUN"));
        if (note) note->gameObject()->SetActive(custom || bots);
    }
}

void ScoreCollectHolder::_StepUp() {
    animtime = 0.0f;
    scoreFrom = static_cast<float>(score);
    const PlayerInfo::FinishData& r = Result();
    // With 0 gems and 3 kills, step 0 becomes 1 and scoreStep is left at 2 for the kills label.
    // With both at zero the checks run on to step 2 in one call, which works only in this order.
    if (scoreStep == 0 && r.gems == 0) scoreStep = 1;
    if (scoreStep == 1 && r.kills == 0) scoreStep = 2;
    scoreTo = StepTarget(scoreStep);
    SmartLogger::Log("scoreTo=" + engine::FormatFloat(scoreTo));
    if (scoreStep < 4) {
        // Cancelling first keeps a single showNextAnim pending, however often the animation raises
        // this method.
        CancelInvoke("showNextAnim");
        Invoke("showNextAnim", collectTime);
        ++scoreStep;
    } else if (scoreStep == 4) {
        // Step 4 is the last to schedule a label. At step 5 neither branch runs, so a further call
        // only aims at the final score.
        scoreStep = 5;
        CancelInvoke("showNextAnim");
        Invoke("showNextAnim", 0.4f);
    }
}

void ScoreCollectHolder::showNextAnim() {
    // From the first label on, each count and each wait takes 0.4 s.
    collectTime = 0.4f;
    if (stepAnimator) stepAnimator->SetTrigger("Show2");
    if (!animScoreText) return;
    const PlayerInfo::FinishData& r = Result();
    auto label = [](int value, const char* key) { return "+" + std::to_string(value) + " " + Tr(key); };
    switch (scoreStep) {
    case 0:
        animScoreText->SetText(label(r.souls, "Souls"));
        break;
    case 1:
        animScoreText->SetText(label(r.gems, "Gems"));
        break;
    case 2:
        animScoreText->SetText(label(r.kills, "Kills"));
        break;
    case 3:
        animScoreText->SetText(label(r.finishPlace, "finishPlace"));
        break;
    case 4:
        // The label gives the bonus earned by the time, not the time itself.
        animScoreText->SetText(label(RaceScore::TimeBonus(r.timeMilis), "finishTime"));
        break;
    default:
        animScoreText->SetText("");
        break;
    }
}

void ScoreCollectHolder::_ChangeImage() {
    if (!imageBonus || images.empty()) return;
    // There may be fewer pictures than steps: with 4 images, step 5 uses index 3.
    const size_t i = static_cast<size_t>(std::clamp(scoreStep, 0, static_cast<int>(images.size()) - 1));
    imageBonus->sprite = images[i];
}

void ScoreCollectHolder::Update() {
    if (scoreText)
        scoreText->SetText("<color=#FFFFFF>" + std::to_string(Level()) + "</color>   <color=#FFE400FF>" +
                           std::to_string(score) + "</color>");
    const float target = scoreTo;
    if (target > static_cast<float>(score)) {
        animtime += engine::Time::deltaTime();
        // Moving the start by one a frame and rounding up makes score advance even when deltaTime
        // is tiny. From 0 to 100 over 0.4 s, a first frame of 0.1 s gives scoreFrom 1, p 0.25 and
        // 25.75, rounded up to 26.
        scoreFrom += 1.0f;
        const float p = engine::Mathf::Clamp01(animtime / collectTime);
        score = engine::Mathf::CeilToInt(scoreFrom + (scoreTo - scoreFrom) * p);
        if (static_cast<float>(score) > scoreTo) {
            // An overshoot settles score and scoreTo on the same whole number. Were scoreTo left
            // at 12.5, a score of 12 would never equal it and the ticking would go on.
            scoreTo = static_cast<float>(engine::TruncToInt(scoreTo));
            score = engine::TruncToInt(scoreTo);
        }
    } else if (target < static_cast<float>(score)) {
        animtime += engine::Time::deltaTime();
        // A target below the current score is counted down as the mirror image, with Floor in
        // place of Ceil.
        scoreFrom -= 1.0f;
        const float p = engine::Mathf::Clamp01(animtime / collectTime);
        score = engine::Mathf::FloorToInt(scoreFrom + (scoreTo - scoreFrom) * p);
        if (static_cast<float>(score) < scoreTo) {
            scoreTo = static_cast<float>(engine::TruncToInt(scoreTo));
            score = engine::TruncToInt(scoreTo);
        }
    } else {
        return;
    }
    ++soulTicker;
    // soulTicker advances only in frames where score was still moving, so a setting of 4 sounds a
    // coin on every fourth such frame. The max keeps a setting of 0 from dividing by zero.
    if (soulTicker % std::max(1, soundSoulTicks) == 0 && SoundController::IsExist())
        SoundController::Instance()->PlayCoinSound();
}
