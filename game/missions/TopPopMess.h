#pragma once

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Animator;
class Image;
class Sprite;
class Text;
} // namespace engine

// A short message that slides in at the top of the screen, shows for showTime seconds and slides out; its
// hide clip's end calls CustomDestroy, which gives it back to the generator's cache (or destroys it).
class TopPopMess : public engine::Component {
    ENGINE_CLASS(TopPopMess, engine::Component)

public:
    enum class Type : int32_t { CHALLANGE = 0 };

    Type type = Type::CHALLANGE;
    engine::Ref<engine::Image> iconHolder;
    engine::Ref<engine::Text> textLabel;
    engine::Ref<engine::Text> textLabel2;
    bool willCached = true;
    float showTime = 2.0f;
    engine::Ref<engine::Animator> myAnimator;

    int value() const { return value_; }

    void Awake() override;
    // Fills the toast and starts its show time; false when it ended at once.
    virtual bool SetData(std::shared_ptr<engine::Sprite> icon, const std::string& text, const std::string& text2,
                         int value);
    // Holds the toast back (its animator off, at the first frame of the show clip).
    void SetDelay(float delay);
    virtual void _runAnim();
    void Hide();
    void CustomDestroy();
    void ReShow();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    int value_ = 0;
};

ENGINE_ENUM_NAMES(TopPopMess::Type, {TopPopMess::Type::CHALLANGE, "CHALLANGE"});
