#pragma once

#include "engine/core/Component.h"

#include <map>

class CharAvatar;
namespace engine {
class RectTransform;
}

// The progress strip of the race screen: one marker per racer, placed by how far along the level it is.
class AllAvatarRoadPlane : public engine::Component {
    ENGINE_CLASS(AllAvatarRoadPlane, engine::Component)

public:
    std::map<int, engine::Ref<engine::RectTransform>> characters;
    engine::Ref<engine::RectTransform> myRectTransform;
    engine::Ref<engine::RectTransform> RoadAvatarLockPrefab; // an image with a child image
    engine::Ref<engine::RectTransform> parentCanvas;
    engine::Ref<engine::RectTransform> back;
    float startAt = 55.0f;
    float endAt = 0.0f;

    void CreateAvatar(CharAvatar* avatar);

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
