#pragma once

#include "tests/core/CoreFixture.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

#include <string>
#include <vector>

// Takes the animation events of its object and exposes a field clips can drive.
class EventSink : public engine::Component {
    ENGINE_CLASS(EventSink, engine::Component)

public:
    std::vector<std::string> calls;
    float glow = 0.0f;

    void OnOpened() { calls.push_back("OnOpened"); }
    void OnOpenEnd() { calls.push_back("OnOpenEnd"); }
    void Step(int n) { calls.push_back("Step " + std::to_string(n)); }
    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};

class AnimFixture : public CoreFixture {
protected:
    // A door: "Idle" until the trigger "Open" (refused while "Locked"), then "Open" turns the
    // child "Leaf" 90 degrees in half a second, calls OnOpened at 0.1 and goes back to "Idle".
    void WriteDoor(float crossFade = 0.0f) {
        Write("Resources/Animators/Door.json", R"({
            "parameters": [{"name": "Open", "type": "Trigger"}, {"name": "Locked", "type": "Bool"},
                           {"name": "Speed", "type": "Float", "default": 1.5}, {"name": "Count", "type": "Int"}],
            "defaultState": "Idle",
            "states": [
                {"name": "Idle", "clip": {"name": "Idle", "wrapMode": "Loop",
                    "curves": [{"path": "Leaf", "property": "localEulerAngles.z", "curve": [[0, 0], [1, 0]]}]}},
                {"name": "Open", "tag": "Moving", "clip": "Animations/DoorOpen"}
            ],
            "transitions": [
                {"from": "Idle", "to": "Open", "duration": )" +
                                                   std::to_string(crossFade) + R"(,
                 "conditions": [{"parameter": "Open", "mode": "If"}, {"parameter": "Locked", "mode": "IfNot"}]},
                {"from": "Open", "to": "Idle", "hasExitTime": true, "exitTime": 1}
            ]})");
        Write("Resources/Animations/DoorOpen.json", R"({
            "curves": [{"path": "Leaf", "property": "localEulerAngles.z", "curve": {"keys": [[0, 0, 180, 180], [0.5, 90, 180, 180]]}}],
            "events": [{"time": 0.1, "function": "OnOpened"}]})");
    }

    // An object with the door's animator and a "Leaf" child.
    engine::Animator* MakeDoor() {
        door = engine::GameObject::Create("Door");
        leaf = engine::GameObject::Create("Leaf", door->transform());
        sink = door->AddComponent<EventSink>();
        auto* a = door->AddComponent<engine::Animator>();
        a->SetController(engine::AnimatorController::Load("Animators/Door"));
        return a;
    }

    float LeafAngle() const { return leaf->transform()->localEulerAngles().z; }

    engine::GameObject* door = nullptr;
    engine::GameObject* leaf = nullptr;
    EventSink* sink = nullptr;
};
