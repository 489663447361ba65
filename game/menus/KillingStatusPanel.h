#pragma once

#include "engine/core/Component.h"

#include <list>
#include <string>

class KillingStatusText;
class KillingStatusTextPool;

// The race screen's kill feed: newest line on top, lines pooled; past five lines the fifth and older fade.
class KillingStatusPanel : public engine::Component {
    ENGINE_CLASS(KillingStatusPanel, engine::Component)

public:
    static constexpr int kPoolFill = 15;
    static constexpr int kFullLines = 5;

    engine::Ref<KillingStatusText> textPrefab;
    float yStep = -35.0f;
    engine::Ref<KillingStatusTextPool> tp;
    std::list<engine::Ref<KillingStatusText>> bundles; // newest first

    // who is empty when nobody killed; what is the ability's name.
    void AddLine(const std::string& who, const std::string& what, const std::string& whom, int killStatus);
    void Remove(KillingStatusText* kst);
    void FixPos();

    void Awake() override;
    void OnEnable() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
