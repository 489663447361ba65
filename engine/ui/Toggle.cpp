/*
 * Keeps a switch, its graphic and its group in step. Changes made by clicks or code pass through
 * Set, which checks whether the group lets the toggle go off, stores the value, has the group
 * switch the others off, then updates the graphic and tells the listeners. SetGroup and the enable
 * and disable calls keep a toggle in its group's list only while it is active and enabled.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(Toggle);
ENGINE_REGISTER(ToggleGroup);

void Toggle::Reflect(ClassBuilder<Component>& b) {
    b.Field("isOn", &Toggle::isOn_)
        .Field("toggleTransition", &Toggle::toggleTransition)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group_)
        .Field("onValueChanged", &Toggle::onValueChanged);
    b.Method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (group_ && isActiveAndEnabled()) group_->UnregisterToggle(this);
    group_ = g;
    if (!g || !isActiveAndEnabled()) return;
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (group_) group_->RegisterToggle(this);
    ShowGraphic(true);
}

void Toggle::OnDisable() {
    if (group_) group_->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    // The last toggle on in a group that needs one stays on.
    if (!on && group_ && group_->isActiveAndEnabled() && !group_->allowSwitchOff && isActiveAndEnabled()) {
        // ActiveToggles still counts this one, as isOn_ has not changed yet, so only a different
        // toggle lets it go off.
        bool othersOn = false;
        for (Toggle* t : group_->ActiveToggles()) othersOn = othersOn || t != this;
        if (!othersOn) return;
    }
    // Stored before the group is told: when allowSwitchOff is false, the others can go off only
    // because ActiveToggles already finds this one on.
    isOn_ = on;
    if (on && group_ && group_->isActiveAndEnabled() && isActiveAndEnabled()) group_->NotifyToggleOn(this);
    ShowGraphic(toggleTransition == ToggleTransition::None);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic(bool instant) {
    if (Graphic* g = graphic.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void ToggleGroup::Reflect(ClassBuilder<Component>& b) { b.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    for (const auto& t : toggles_)
        if (t.get() == toggle) return;
    toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Entries whose toggle no longer exists are swept out as well.
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    // Works on a copy, since SetIsOn runs listeners that may register or unregister toggles. The
    // others tell their listeners even if this toggle was set without notice.
    for (const auto& t : std::vector<Ref<Toggle>>(toggles_))
        if (t && t.get() != toggle && t->isOn()) t->SetIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

} // namespace engine
