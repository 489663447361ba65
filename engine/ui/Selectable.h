#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Reflect.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace engine {

class Image;

// Tints of a control in each state, times colorMultiplier, faded over fadeDuration seconds of real time.
struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
    static void Reflect(ClassBuilder<ColorBlock>& b);
};

// Sprites a control's image shows in each state (none: the image's own sprite).
struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;
    static void Reflect(ClassBuilder<SpriteState>& b);
};

// Base of the controls: a state (normal, highlighted while a pointer is over it, pressed while held,
// disabled when not interactable itself or under a canvas group that is not) shown on its target
// graphic by tint or by sprite.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    ENGINE_CLASS(Selectable, Component)

public:
    enum class Transition { None, ColorTint, SpriteSwap };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable itself and allowed by every canvas group above it.
    bool IsInteractable() const;
    bool IsPressed() const { return isPointerDown_ && isPointerInside_ && IsInteractable(); }
    SelectionState currentSelectionState() const { return state_; }
    Image* image() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

    static void Reflect(ClassBuilder<Component>& b);

protected:
    SelectionState Evaluate() const;
    // Shows the current state at once or fading.
    void Refresh(bool instant);
    virtual void DoStateTransition(SelectionState state, bool instant);
    bool hasSelection_ = false;

private:
    bool interactable_ = true;
    bool isPointerInside_ = false;
    bool isPointerDown_ = false;
    SelectionState state_ = SelectionState::Normal;
    bool shown_ = false;
    std::shared_ptr<Sprite> normalSprite_;
    bool normalSpriteTaken_ = false;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::Selectable::Transition, {engine::Selectable::Transition::None, "None"},
                  {engine::Selectable::Transition::ColorTint, "ColorTint"},
                  {engine::Selectable::Transition::SpriteSwap, "SpriteSwap"});
