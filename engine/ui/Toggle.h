#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <vector>

namespace engine {

class ToggleGroup;

// An on/off switch: a click flips it, `graphic` (a check mark) shows while it is on, and the
// listeners get the new value. In a group, turning one on turns the others off.
class Toggle : public Selectable, public IPointerClickHandler {
    ENGINE_CLASS(Toggle, Selectable)

public:
    enum class ToggleTransition { None, Fade };

    ToggleTransition toggleTransition = ToggleTransition::Fade;
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<Component>& b);

private:
    void Set(bool on, bool notify);
    void ShowGraphic(bool instant);
    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

// Toggles of which at most one is on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
    ENGINE_CLASS(ToggleGroup, Component)

public:
    bool allowSwitchOff = false;

    void NotifyToggleOn(Toggle* toggle);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;

    static void Reflect(ClassBuilder<Component>& b);

private:
    std::vector<Ref<Toggle>> toggles_;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::Toggle::ToggleTransition, {engine::Toggle::ToggleTransition::None, "None"},
                  {engine::Toggle::ToggleTransition::Fade, "Fade"});
