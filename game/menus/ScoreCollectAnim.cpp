/*
 * Passes the step animation's events _StepUp and _ChangeImage, bound by name through Reflect,
 * straight on to the ScoreCollectHolder in scoreCollectHolder; while that reference is empty an
 * event does nothing.
 */
#include "game/menus/ScoreCollectAnim.h"

#include "engine/core/Reflect.h"
#include "game/menus/ScoreCollectHolder.h"

ENGINE_REGISTER(ScoreCollectAnim);

void ScoreCollectAnim::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("scoreCollectHolder", &ScoreCollectAnim::scoreCollectHolder);
    b.Method("_StepUp", &ScoreCollectAnim::_StepUp).Method("_ChangeImage", &ScoreCollectAnim::_ChangeImage);
}

void ScoreCollectAnim::_StepUp() {
    if (scoreCollectHolder) scoreCollectHolder->_StepUp();
}

void ScoreCollectAnim::_ChangeImage() {
    if (scoreCollectHolder) scoreCollectHolder->_ChangeImage();
}
