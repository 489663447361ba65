/*
 * Gives physics tests a clean world, short builders for objects, boxes and bodies, and a recorder
 * for contact callbacks. A test creates its objects, lets Steps advance the world, then reads
 * positions with Pos or the lines a ContactRecorder gathered. Physics settings are global, so the
 * fixture resets them on both sides of a test.
 */
#pragma once

#include "tests/core/CoreFixture.h"

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/Rigidbody2D.h"

#include <string>
#include <vector>

// Writes down every contact callback its object receives, as "Enter other" lines.
class ContactRecorder : public engine::Component, public engine::PhysicsListener {
    ENGINE_CLASS(ContactRecorder, engine::Component)

public:
    std::vector<std::string> lines;
    std::vector<engine::Collision2D> collisions; // enter and stay, in order
    std::vector<engine::Collision2D> exits;

    void OnCollisionEnter2D(const engine::Collision2D& c) override { Note("CollisionEnter", c); }
    void OnCollisionStay2D(const engine::Collision2D& c) override { Note("CollisionStay", c); }
    void OnCollisionExit2D(const engine::Collision2D& c) override { Note("CollisionExit", c); }
    void OnTriggerEnter2D(engine::Collider2D* o) override { lines.push_back("TriggerEnter " + o->name()); }
    void OnTriggerStay2D(engine::Collider2D* o) override { lines.push_back("TriggerStay " + o->name()); }
    void OnTriggerExit2D(engine::Collider2D* o) override { lines.push_back("TriggerExit " + o->name()); }

    // The lines with consecutive duplicates folded: "Enter a", "Stay a", "Exit a".
    std::vector<std::string> Folded() const {
        // Only neighbours are folded: "Stay a, Stay a" becomes one line, but "Stay a, Stay b, Stay
        // a" keeps all three.
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (out.empty() || out.back() != l) out.push_back(l);
        return out;
    }

private:
    // Shared by the three collision callbacks. The exact text "CollisionExit" sends the contact to
    // exits, and any other text sends it to collisions.
    void Note(const std::string& what, const engine::Collision2D& c) {
        lines.push_back(what + " " + c.collider->name());
        (what == "CollisionExit" ? exits : collisions).push_back(c);
    }
};

class PhysicsFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        engine::Physics2D::ResetSettings();
    }
    void TearDown() override {
        CoreFixture::TearDown();
        // Reset after the base teardown, so a test may change Physics2D::gravity without restoring
        // it.
        engine::Physics2D::ResetSettings();
    }

    // Frames of exactly one fixed step each.
    static void Steps(int n) {
        // The frame time equals the fixed step, so a test can turn n into seconds: 50 steps of
        // 0.02 are one second.
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(engine::Time::fixedDeltaTime());
    }

    static engine::GameObject* Object(const std::string& name, engine::Vector2 at,
                                      engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        // Sets the world position, even under a parent; tests wanting a local offset set it
        // afterwards.
        go->transform()->SetPosition({at.x, at.y, 0.0f});
        return go;
    }
    static engine::BoxCollider2D* Box(engine::GameObject* go, engine::Vector2 size, bool trigger = false) {
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }
    static engine::Rigidbody2D* Body(engine::GameObject* go,
                                     engine::RigidbodyType2D type = engine::RigidbodyType2D::Dynamic) {
        auto* rb = go->AddComponent<engine::Rigidbody2D>();
        rb->SetBodyType(type);
        return rb;
    }
    static engine::Vector2 Pos(engine::GameObject* go) {
        engine::Vector3 p = go->transform()->position();
        return {p.x, p.y};
    }
};
