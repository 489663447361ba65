/*
 * Fits a picture to its holder's height once, at Start. Only the height decides the scale, so the
 * width may end up wider or narrower than the holder.
 */
#include "game/race/splash.h"

#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/SmartLogger.h"

ENGINE_REGISTER(splash);

void splash::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("splashImage", &splash::splashImage).Field("holder", &splash::holder);
}

void splash::Start() {
    engine::Image* image = splashImage.get();
    engine::RectTransform* area = holder.get();
    if (!image || !area) return;
    engine::RectTransform* rect = image->rectTransform();
    if (!rect) return;
    // Both sizes are read before either is set, so the ratio applies to the original proportions.
    const float w = rect->width();
    const float h = rect->height();
    if (!(h > 0.0f)) {
        // A picture of no height has no proportions to keep.
        SmartLogger::LogError("splash \"" + name() + "\": the picture has no height");
        return;
    }
    // An 800 by 400 picture in an area 600 high gives 1.5, hence 1200 by 600.
    const float ratio = area->height() / h;
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, w * ratio);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, h * ratio);
    SmartLogger::Log("ratio=" + std::to_string(ratio));
}
