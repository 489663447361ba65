/*
 * Presses interface buttons as a finger would: it works out where a button is on screen, checks by
 * a UI raycast that nothing lies over that point, and injects a touch there. Tap by name polls
 * Find through Until, then hands the button to the other Tap, which waits for it to settle,
 * touches it and listens for its click. Game time moves on only while Frames or Until run, so the
 * waits here are loops over engine steps. A Tap that fails leaves its reason in error.
 */
#include "tests/playthrough/PlayDriver.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace playthrough {

namespace {

// The object itself counts too, not just its parents.
bool Under(const engine::GameObject* go, std::string_view name) {
    for (engine::Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject()->name() == name) return true;
    return false;
}

// Whether `hit` is the button's object or one of its children.
bool Within(const engine::GameObject* hit, const engine::GameObject* button) {
    // A null hit is within nothing.
    for (engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == button) return true;
    return false;
}

// "Root/Child/Leaf", for failure messages.
std::string PathOf(const engine::GameObject* go) {
    // Climbs from the leaf and puts each parent's name in front: "Leaf", then "Child/Leaf", then
    // "Root/Child/Leaf". Null gives an empty path.
    std::string path;
    for (engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
    return path;
}

} // namespace

void PlayDriver::Frames(int n) { engine::Engine::RunFrames(n); }

// The condition is tested before the clock, so one that already holds costs no frame, and it gets
// a last look once the time is up. Unscaled time keeps the bound the same when the game is slowed
// down.
bool PlayDriver::Until(const std::function<bool()>& done, double seconds) {
    const double until = engine::Time::unscaledTimeAsDouble() + seconds;
    while (!done()) {
        if (engine::Time::unscaledTimeAsDouble() >= until) return false;
        engine::Engine::Step();
    }
    return true;
}

engine::Button* PlayDriver::Find(std::string_view name, std::string_view under) const {
    // The last made is the top-most of equals (a pop-up opened over a screen with a button of its name).
    engine::Button* found = nullptr;
    // Covering comes last in the chain because it does a UI raycast for each button that gets that
    // far.
    for (engine::Button* b : engine::World::Get().FindObjectsOfType<engine::Button>())
        if (b->gameObject()->name() == name && b->isActiveAndEnabled() && b->IsInteractable() &&
            (under.empty() || Under(b->gameObject(), under)) && Covering(b).empty())
            found = b;
    return found;
}

// An empty string means the button can be pressed. Having no event system or no hit at all gives a
// non-empty answer, so callers treat both as covered.
std::string PlayDriver::Covering(const engine::Button* button) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return "no event system";
    std::vector<engine::RaycastResult> hits;
    events->RaycastAll(ScreenPoint(button), hits);
    if (hits.empty()) return "nothing";
    const engine::GameObject* top = hits.front().gameObject.get();
    // A hit on the button's own label or icon counts as the button.
    return Within(top, button->gameObject()) ? std::string() : PathOf(top);
}

// Takes the middle between two opposite corners, as position() is the pivot and need not be
// central: corners at (100, 50) and (300, 110) give (200, 80). Without a canvas camera the world
// position is used as pixels directly.
engine::Vector2 PlayDriver::ScreenPoint(const engine::Button* button) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(button->transform());
    engine::Vector3 middle = button->transform()->position();
    if (rect) {
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        middle = (corners[0] + corners[2]) * 0.5f;
    }
    const engine::Canvas* canvas = button->GetComponentInParent<engine::Canvas>();
    const engine::Camera* camera = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
    if (!camera) return {middle.x, middle.y};
    const engine::Vector3 s = camera->WorldToScreenPoint(middle);
    return {s.x, s.y};
}

bool PlayDriver::Tap(std::string_view name, double seconds, std::string_view under) {
    engine::Button* button = nullptr;
    // The result of the wait can be ignored, as button stays null when the time runs out.
    Until([&] { return (button = Find(name, under)) != nullptr; }, seconds);
    if (!button) {
        error = "no button \"" + std::string(name) + "\" to press";
        for (engine::Button* b : engine::World::Get().FindObjectsOfType<engine::Button>())
            if (b->gameObject()->name() == name && (under.empty() || Under(b->gameObject(), under)))
                error += b->IsInteractable() ? "; one is covered by " + Covering(b) : "; one is not interactable";
        return false;
    }
    return Tap(button);
}

bool PlayDriver::Tap(engine::Button* button) {
    const std::string name = button->gameObject()->name();
    // A pop-up fading in or out covers the screen for a moment, one opening moves its buttons: the finger
    // waits for the button to stand still, uncovered.
    engine::Ref<engine::Button> ref(button);
    // Starts off the screen, so a visible button can't pass as still on the first look; it takes
    // two looks a frame apart.
    engine::Vector2 last{-1, -1};
    Until(
        [&] {
            // A destroyed button ends the wait early, and the check after it reports the loss.
            if (!ref.get()) return true;
            const engine::Vector2 now = ScreenPoint(ref.get());
            // Less than half a pixel per frame on both axes is still: 100.0 to 100.4 passes, 100.0
            // to 100.6 does not.
            const bool still = std::abs(now.x - last.x) < 0.5f && std::abs(now.y - last.y) < 0.5f;
            last = now;
            return still && Covering(ref.get()).empty();
        },
        3);
    if (!ref.get()) {
        error = "\"" + name + "\" went away";
        return false;
    }
    // Running out of the 3 s is no failure in itself: a button that still moves but is uncovered
    // gets touched anyway.
    if (const std::string cover = Covering(button); !cover.empty()) {
        const engine::Vector2 at = ScreenPoint(button);
        error = "\"" + name + "\" at " + std::to_string(static_cast<int>(at.x)) + "," +
                std::to_string(static_cast<int>(at.y)) +
                (button->gameObject()->activeInHierarchy() ? "" : " (hidden)") + " is covered by " + cover;
        return false;
    }
    const engine::Vector2 p = ScreenPoint(button);
    bool clicked = false;
    // The listener writes to a local variable, so it must be taken off before this method returns.
    const int listener = button->onClick.AddListener([&clicked] { clicked = true; });
    const int finger = finger_++;
    engine::Input::InjectTouchDown(finger, p);
    // Frames run between down and up so that the press and the release reach the interface on
    // different frames. Both use the same point, even if the button shifts meanwhile.
    Frames(2);
    engine::Input::InjectTouchUp(finger, p);
    Frames(1);
    // The click may have destroyed the screen the button was on.
    if (engine::Button* still = ref.get()) still->onClick.RemoveListener(listener);
    Frames(1);
    if (!clicked) error = "\"" + name + "\" did not take the touch";
    return clicked;
}

// Each touch takes a new finger number, shared with Tap's counter, so no two touches of a driver
// are mixed up. Whether anything took the touch is not checked here.
void PlayDriver::TouchAt(engine::Vector2 p) {
    const int finger = finger_++;
    engine::Input::InjectTouchDown(finger, p);
    Frames(1);
    engine::Input::InjectTouchUp(finger, p);
    Frames(1);
}

// Applies the same conditions as Find, without the name, so a button missing from this list is one
// that Find would not return either.
std::string PlayDriver::ButtonsOnScreen() const {
    std::string names;
    for (engine::Button* b : engine::World::Get().FindObjectsOfType<engine::Button>())
        if (b->isActiveAndEnabled() && b->IsInteractable() && Covering(b).empty())
            names += (names.empty() ? "" : ", ") + b->gameObject()->name();
    return names.empty() ? "none" : names;
}

} // namespace playthrough
