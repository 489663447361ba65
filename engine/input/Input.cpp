#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace engine {

namespace {

struct Event {
    enum Kind { MouseMove, MouseButton, TouchDown, TouchMove, TouchUp, TouchCancel, Key } kind;
    int id = 0; // finger, button or key
    bool down = false;
    Vector2 position;
};

struct Finger {
    int id = 0;
    Vector2 position, last, raw;
    TouchPhase phase = TouchPhase::Began;
};

constexpr int kButtons = 3;
constexpr int kKeys = static_cast<int>(KeyCode::Count);

struct State {
    std::vector<Event> pending;
    std::vector<Finger> fingers;
    std::vector<Touch> touches;
    Vector2 mouse;
    std::array<bool, kButtons> held{}, pressed{}, released{};
    std::array<bool, kKeys> keyHeld{}, keyPressed{}, keyReleased{};
    bool leftHeldByEvents = false; // as of the last injected event, for finger 0
    std::string pendingText, text;
};

State& S() {
    static State s;
    return s;
}

Finger* FindFinger(int id) {
    for (Finger& f : S().fingers)
        if (f.id == id) return &f;
    return nullptr;
}

bool Ended(const Finger& f) { return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled; }

// Entities (fingers, buttons, keys) share one id space for deferral bookkeeping.
int Entity(const Event& e) {
    switch (e.kind) {
    case Event::MouseMove:
        return -1;
    case Event::MouseButton:
        return 1000000 + e.id;
    case Event::Key:
        return 2000000 + e.id;
    default:
        return e.id;
    }
}

// Each frame shows at most one change of state per finger, button and key; a second one (a release in
// the frame of the press) waits for the next frame, and so does everything after it for that entity.
bool Apply(const Event& e, std::set<int>& changed) {
    State& s = S();
    switch (e.kind) {
    case Event::MouseMove:
        s.mouse = e.position;
        return true;
    case Event::MouseButton: {
        if (e.id < 0 || e.id >= kButtons) return true;
        if (changed.count(Entity(e))) return false;
        s.mouse = e.position;
        if (e.down && !s.held[e.id]) {
            s.held[e.id] = s.pressed[e.id] = true;
            changed.insert(Entity(e));
        } else if (!e.down && s.held[e.id]) {
            s.held[e.id] = false;
            s.released[e.id] = true;
            changed.insert(Entity(e));
        }
        return true;
    }
    case Event::Key: {
        if (e.id <= 0 || e.id >= kKeys) return true;
        if (changed.count(Entity(e))) return false;
        if (e.down && !s.keyHeld[e.id]) {
            s.keyHeld[e.id] = s.keyPressed[e.id] = true;
            changed.insert(Entity(e));
        } else if (!e.down && s.keyHeld[e.id]) {
            s.keyHeld[e.id] = false;
            s.keyReleased[e.id] = true;
            changed.insert(Entity(e));
        }
        return true;
    }
    case Event::TouchDown: {
        Finger* f = FindFinger(e.id);
        if (f && !Ended(*f)) { // a repeated down is a move
            f->position = e.position;
            if (f->phase != TouchPhase::Began) f->phase = TouchPhase::Moved;
            return true;
        }
        if (f || changed.count(Entity(e))) return false;
        Finger n;
        n.id = e.id;
        n.position = n.last = n.raw = e.position;
        n.phase = TouchPhase::Began;
        s.fingers.push_back(n);
        changed.insert(Entity(e));
        return true;
    }
    case Event::TouchMove: {
        Finger* f = FindFinger(e.id);
        if (!f || Ended(*f)) return true;
        f->position = e.position;
        if (f->phase != TouchPhase::Began) f->phase = TouchPhase::Moved;
        return true;
    }
    case Event::TouchUp:
    case Event::TouchCancel: {
        Finger* f = FindFinger(e.id);
        if (!f || Ended(*f)) return true;
        if (changed.count(Entity(e))) return false;
        if (e.kind == Event::TouchUp) f->position = e.position;
        f->phase = e.kind == Event::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
        changed.insert(Entity(e));
        return true;
    }
    }
    return true;
}

void Push(const Event& e) { S().pending.push_back(e); }

struct InputSystem : EngineSystem {
    int order() const override { return -1000; }
    void FrameBegin() override { Input::BeginFrame(Time::unscaledDeltaTime()); }
};

[[maybe_unused]] const bool registered = [] {
    static InputSystem system;
    World::Get().AddSystem(&system);
    return true;
}();

} // namespace

void Input::BeginFrame(float deltaTime) {
    State& s = S();
    s.fingers.erase(std::remove_if(s.fingers.begin(), s.fingers.end(), Ended), s.fingers.end());
    for (Finger& f : s.fingers) {
        f.last = f.position;
        f.phase = TouchPhase::Stationary;
    }
    s.pressed.fill(false);
    s.released.fill(false);
    s.keyPressed.fill(false);
    s.keyReleased.fill(false);
    s.text.swap(s.pendingText);
    s.pendingText.clear();

    std::vector<Event> events;
    events.swap(s.pending);
    std::set<int> changed, blocked;
    for (const Event& e : events) {
        int who = Entity(e);
        if (who >= 0 && blocked.count(who)) {
            s.pending.push_back(e);
            continue;
        }
        if (!Apply(e, changed)) {
            blocked.insert(who);
            s.pending.push_back(e);
        }
    }

    s.touches.clear();
    for (const Finger& f : s.fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.rawPosition = f.raw;
        t.deltaPosition = f.phase == TouchPhase::Began ? Vector2::zero : f.position - f.last;
        t.deltaTime = deltaTime;
        t.phase = f.phase;
        if (t.phase == TouchPhase::Moved && t.deltaPosition == Vector2::zero) t.phase = TouchPhase::Stationary;
        s.touches.push_back(t);
    }
}

void Input::Reset() {
    State& s = S();
    s = State{};
}

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Log::Error("GetTouch(" + std::to_string(index) + "): " + std::to_string(t.size()) + " touches this frame");
        Touch none;
        none.fingerId = -1;
        none.phase = TouchPhase::Canceled;
        return none;
    }
    return t[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return S().touches; }

Vector3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0.0f}; }

bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && S().held[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && S().pressed[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && S().released[b]; }

bool Input::GetKey(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeys && S().keyHeld[i];
}
bool Input::GetKeyDown(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeys && S().keyPressed[i];
}
bool Input::GetKeyUp(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeys && S().keyReleased[i];
}
bool Input::anyKeyDown() {
    const State& s = S();
    return std::any_of(s.keyPressed.begin(), s.keyPressed.end(), [](bool b) { return b; }) ||
           std::any_of(s.pressed.begin(), s.pressed.end(), [](bool b) { return b; });
}

void Input::InjectMouseMove(Vector2 p) {
    Push({Event::MouseMove, 0, false, p});
    if (S().leftHeldByEvents) Push({Event::TouchMove, 0, false, p});
}

void Input::InjectMouseButton(int button, bool down, Vector2 p) {
    Push({Event::MouseButton, button, down, p});
    if (button != 0) return;
    State& s = S();
    if (down && !s.leftHeldByEvents)
        Push({Event::TouchDown, 0, true, p});
    else if (!down && s.leftHeldByEvents)
        Push({Event::TouchUp, 0, false, p});
    s.leftHeldByEvents = down;
}

const std::string& Input::inputString() { return S().text; }

void Input::InjectText(std::string_view utf8) { S().pendingText.append(utf8); }

void Input::InjectTouchDown(int id, Vector2 p) { Push({Event::TouchDown, id, true, p}); }
void Input::InjectTouchMove(int id, Vector2 p) { Push({Event::TouchMove, id, false, p}); }
void Input::InjectTouchUp(int id, Vector2 p) { Push({Event::TouchUp, id, false, p}); }
void Input::InjectTouchCancel(int id) { Push({Event::TouchCancel, id, false, {}}); }
void Input::InjectKey(KeyCode key, bool down) { Push({Event::Key, static_cast<int>(key), down, {}}); }

} // namespace engine
