#pragma once

#include "engine/core/Vector3.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Fingers, mouse buttons and keys as of this frame. Events that arrive between frames (from the
// window, or injected by tests) are applied when the next frame begins, so a whole frame sees one
// state. The left mouse button acts as finger 0; touch screens give fingers 1, 2 ...
// A press and release inside one frame still show: "down" this frame, "up" the next.
class Input {
public:
    // Fingers in the order they came down; a finger that ended stays listed for one frame.
    static int touchCount();
    // The finger at that place in the list; out of range gives a logged error and a cancelled touch.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported() { return true; }

    // The pointer in pixels (bottom-left origin), also while no button is held.
    static Vector3 mousePosition();
    // Buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    // Text typed this frame (UTF-8), as the keyboard's layout and input method made it.
    static const std::string& inputString();

    // ---- events: the window feeds these, tests call them directly ----
    static void InjectMouseMove(Vector2 position);
    static void InjectMouseButton(int button, bool down, Vector2 position);
    static void InjectTouchDown(int fingerId, Vector2 position);
    static void InjectTouchMove(int fingerId, Vector2 position);
    static void InjectTouchUp(int fingerId, Vector2 position);
    static void InjectTouchCancel(int fingerId);
    static void InjectKey(KeyCode key, bool down);
    static void InjectText(std::string_view utf8);

    // Applies the events received since the last call (the frame's start does this).
    static void BeginFrame(float deltaTime);
    // Forgets every finger, button, key and pending event.
    static void Reset();
};

} // namespace engine
