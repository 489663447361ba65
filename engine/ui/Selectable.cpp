/*
 * Works out which state a control is in and shows it on the target graphic. Pointer events,
 * SetInteractable and the per-frame Update change or recheck the inputs and then call Refresh.
 * Refresh asks Evaluate for the state and calls DoStateTransition when it differs from the one
 * shown. Enabling shows the state at once, and disabling puts the graphic back to its normal look.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace engine {

ENGINE_REGISTER(Selectable);

void ColorBlock::Reflect(ClassBuilder<ColorBlock>& b) {
    b.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
}

void SpriteState::Reflect(ClassBuilder<SpriteState>& b) {
    b.Field("highlightedSprite", &SpriteState::highlightedSprite)
        .Field("pressedSprite", &SpriteState::pressedSprite)
        .Field("disabledSprite", &SpriteState::disabledSprite);
}

void Selectable::Reflect(ClassBuilder<Component>& b) {
    b.Field("interactable", &Selectable::interactable_)
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors)
        .Field("spriteState", &Selectable::spriteState)
        .Field("targetGraphic", &Selectable::targetGraphic);
}

// Switching off also drops a held press, so switching on again under the same finger does not show
// Pressed. An inactive control is left alone because OnEnable refreshes it later.
void Selectable::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    if (!on) isPointerDown_ = false;
    if (isActiveAndEnabled()) Refresh(false);
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(transform()); }

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic.get()); }

void Selectable::Awake() {
    // A graphic on the same object serves as the target unless one was assigned.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { Refresh(true); }

// Clears the pointer flags, since the matching up or exit may not reach a disabled control. It
// calls DoStateTransition directly because Evaluate could still answer Disabled.
void Selectable::OnDisable() {
    isPointerDown_ = false;
    isPointerInside_ = false;
    hasSelection_ = false;
    DoStateTransition(SelectionState::Normal, true);
    state_ = SelectionState::Normal;
}

// The order decides: Disabled beats everything, and Pressed needs the pointer both down and
// inside. Sliding off while held gives Normal, and sliding back gives Pressed again because the
// down flag stays set.
Selectable::SelectionState Selectable::Evaluate() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_ && isPointerInside_) return SelectionState::Pressed;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Refresh(bool instant) {
    const SelectionState s = Evaluate();
    // Update comes here every frame, so an unchanged state must not restart its fade. The shown_
    // flag lets the first call through even though state_ already starts as Normal.
    if (shown_ && s == state_ && !instant) return;
    state_ = s;
    shown_ = true;
    DoStateTransition(s, instant);
}

// Canvas groups change without telling their controls, so the state is looked at every frame.
void Selectable::Update() { Refresh(false); }

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    switch (transition) {
    case Transition::None:
        break;
    case Transition::ColorTint: {
        Color c = colors.normalColor;
        switch (state) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
        }
        g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
        break;
    }
    case Transition::SpriteSwap: {
        Image* img = image();
        if (!img) break;
        // The image's own sprite is remembered once, before the first swap overwrites it. A sprite
        // assigned to the image later is replaced at the next transition.
        if (!normalSpriteTaken_) {
            normalSprite_ = img->sprite;
            normalSpriteTaken_ = true;
        }
        // Starting from the normal sprite makes it the fallback for a state with no sprite of its
        // own.
        std::shared_ptr<Sprite> s = normalSprite_;
        if (state == SelectionState::Highlighted && spriteState.highlightedSprite) s = spriteState.highlightedSprite;
        if (state == SelectionState::Pressed && spriteState.pressedSprite) s = spriteState.pressedSprite;
        if (state == SelectionState::Disabled && spriteState.disabledSprite) s = spriteState.disabledSprite;
        img->sprite = s;
        break;
    }
    }
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    if (EventSystem* es = e.eventSystem()) es->SetSelectedGameObject(gameObject(), &e);
    isPointerDown_ = true;
    // A press counts as inside even if no enter event came before, so Evaluate can answer Pressed
    // straight away.
    isPointerInside_ = true;
    Refresh(false);
}

// Does not ask IsInteractable, so a control disabled by a canvas group while held still lets go.
void Selectable::OnPointerUp(PointerEventData&) {
    isPointerDown_ = false;
    Refresh(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    Refresh(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    Refresh(false);
}

// Selection is recorded for derived classes; Evaluate does not use it, so it does not change the
// look here.
void Selectable::OnSelect(BaseEventData&) { hasSelection_ = true; }
void Selectable::OnDeselect(BaseEventData&) { hasSelection_ = false; }

} // namespace engine
