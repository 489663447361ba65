#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <vector>

class KillingStatusPanel;
namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Sprite;
class Text;
} // namespace engine

// One kill-feed line: killer, ability icon, arrow, victim, on a band coloured by whether the local player
// killed (status 1), was killed (-1) or watched (0). It fades in, slides to its place, and after 4 s sinks
// and fades out.
class KillingStatusText : public engine::Component {
    ENGINE_CLASS(KillingStatusText, engine::Component)

public:
    static constexpr float kShowTime = 4.0f;
    static constexpr float kLifeTime = 5.55f;

    engine::Ref<KillingStatusPanel> kPanel;
    float anchoredY = 0.0f;
    engine::Ref<engine::RectTransform> myRectTransform;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Text> shooter, who;
    engine::Ref<engine::Image> killIco, arrowIco, plane;
    std::vector<engine::Color> statusColors;
    float t = 0.0f;
    bool wasRemove = false;

    void Set(const std::shared_ptr<engine::Sprite>& ico, const std::string& shooterStr, const std::string& whoStr,
             int killStatus, float startAt);

    void Awake() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
