/*
 * Gives rendering tests a common start and small helpers for building a scene. The world and
 * resources are cleared both before and after each test, so objects do not pass from one to the
 * next. A test can then add a camera and boxes, draw, and read pixels back.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>
#include <string>

// A clean world with a small headless screen for each test.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Clear();
        engine::Resources::UnloadAll();
        engine::Log::Clear();
        // The camera tests count on this size: the centre at (160, 90) and an aspect of 16:9 are
        // written into their expected values.
        engine::Screen::SetResolution(320, 180);
        engine::RenderSystem::Get().SetFeather(1.0f);
    }
    void TearDown() override {
        engine::World::Get().Clear();
        engine::Resources::UnloadAll();
    }

    static void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0 / 60.0);
    }

    // An orthographic camera showing `halfHeight` units above and below its position, clearing to black.
    static engine::Camera* OrthoCamera(float halfHeight = 5.0f, engine::Vector3 at = {0, 0, -10}) {
        auto* go = engine::GameObject::Create("Camera");
        go->transform()->SetPosition(at);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographic = true;
        // This is half the visible height: 5 shows 10 units over 180 rows, or 18 pixels per unit.
        cam->orthographicSize = halfHeight;
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = engine::Color::black;
        return cam;
    }

    static engine::ShapeRenderer* Box(const char* name, engine::Vector3 at, engine::Vector2 size, engine::Color color,
                                      int layer = 0) {
        auto* go = engine::GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<engine::ShapeRenderer>();
        s->size = size;
        s->color = color;
        // The component belongs to its game object, so the pointer is good only until the world is
        // cleared.
        return s;
    }

    // The screen pixel at (x, y), rows from the bottom.
    static engine::Color32 Pixel(const engine::Texture2D& t, int x, int y) { return t.GetPixel32(x, y); }
};
