/*
 * Gives each interface test a fresh engine state and short helpers to build objects, inject
 * touches and measure results. The helpers are static and work on the engine's global world, input
 * and screen, so a test need not pass anything between them. Panel builds on Box and Box on Node,
 * while Tap and Drag feed Input and then run frames so that the event system can respond. Touches
 * are in screen pixels from the bottom left, which puts the centre at (400, 300).
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <string>

// A clean world, a headless 800 x 600 screen, no fingers down, and helpers to build interfaces.
class UIFixture : public ::testing::Test {
public:
    // Clears before the test as well as after it, so leftovers from tests outside this fixture do
    // no harm. The log is emptied here, which lets a test assert that nothing was logged.
    void SetUp() override {
        engine::World::Get().Clear();
        engine::Resources::UnloadAll();
        engine::Input::Reset();
        engine::Log::Clear();
        engine::Screen::SetResolution(800, 600);
    }
    // Leaves the log and the resolution alone; SetUp sets both again.
    void TearDown() override {
        engine::World::Get().Clear();
        engine::Resources::UnloadAll();
        engine::Input::Reset();
    }

    static void Frames(int n = 1) {
        // A fixed step keeps timing repeatable: 60 frames are one second of game time.
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0 / 60.0);
    }

    // An interface object: anchors, pivot, size and anchored position, under a parent.
    static engine::RectTransform* Node(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                                       engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 size,
                                       engine::Vector2 position = {}) {
        auto* go = engine::GameObject::Create(name);
        // Added before parenting, because it becomes the object's transform. A null parent leaves
        // the object at the root.
        auto* rt = go->AddComponent<engine::RectTransform>();
        if (parent) rt->SetParent(parent, false);
        // Anchors and pivot go first, since the size and position are measured from them.
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }
    // A centred box of a size at an offset from its parent's centre.
    static engine::RectTransform* Box(const char* name, engine::Transform* parent, engine::Vector2 size,
                                      engine::Vector2 position = {}) {
        // A 200 x 100 box with no offset on an 800 x 600 canvas covers x 300 to 500 and y 250 to
        // 350.
        return Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
    }

    static engine::Canvas* OverlayCanvas(const char* name = "Canvas", int sortingOrder = 0) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        auto* c = go->AddComponent<engine::Canvas>();
        c->sortingOrder = sortingOrder;
        // Updates the canvas at once, so children can be placed and measured without running a
        // frame.
        engine::Canvas::ForceUpdateCanvases();
        return c;
    }

    static engine::Image* Panel(const char* name, engine::Transform* parent, engine::Vector2 size,
                                engine::Vector2 position, engine::Color color) {
        auto* rt = Box(name, parent, size, position);
        auto* img = rt->gameObject()->AddComponent<engine::Image>();
        img->color = color;
        return img;
    }

    static engine::EventSystem* Events() {
        // Tap and Drag only feed Input, so a test that expects events must create this first.
        return engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }

    // A finger down on one frame and up on the next.
    static void Tap(engine::Vector2 at, int finger = 1) {
        // Press and release each get their own frame, so the event system sees them as separate
        // changes.
        engine::Input::InjectTouchDown(finger, at);
        Frames(1);
        engine::Input::InjectTouchUp(finger, at);
        Frames(1);
    }
    // Down, moved in steps to `to` one frame each, then up.
    static void Drag(engine::Vector2 from, engine::Vector2 to, int steps, int finger = 1) {
        engine::Input::InjectTouchDown(finger, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            // The cast avoids integer division, which would give 0 until the last step. From x 100
            // to 300 in 4 steps the finger visits 150, 200, 250 and 300. With 0 steps it lifts at
            // the end point without a move.
            engine::Input::InjectTouchMove(finger, from + (to - from) * (static_cast<float>(i) / steps));
            Frames(1);
        }
        engine::Input::InjectTouchUp(finger, to);
        Frames(1);
    }

    static engine::Texture2D Shot() { return engine::ScreenCapture::CaptureScreenshotAsTexture(); }

    // World corners as (min x, min y, max x, max y).
    static engine::Rect WorldRect(const engine::RectTransform* rt) {
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        // Seeded from a real corner, not zero, so the origin is not drawn into the result. Taking
        // the extremes of all four corners gives the enclosing box of a rotated object: a square
        // of 100 turned by 45 degrees measures about 141.
        float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
        for (const auto& p : c) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return engine::Rect::MinMaxRect(x0, y0, x1, y1);
    }
};

// Evaluates r four times, so pass a stored rectangle. All four edges are checked even if one
// fails, and the loop makes the macro a single statement.
#define EXPECT_RECT_NEAR(r, x0, y0, x1, y1)                                                                            \
    do {                                                                                                               \
        EXPECT_NEAR((r).xMin(), (x0), 1e-3f);                                                                          \
        EXPECT_NEAR((r).yMin(), (y0), 1e-3f);                                                                          \
        EXPECT_NEAR((r).xMax(), (x1), 1e-3f);                                                                          \
        EXPECT_NEAR((r).yMax(), (y1), 1e-3f);                                                                          \
    } while (0)
