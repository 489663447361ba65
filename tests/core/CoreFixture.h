/*
 * Isolates each engine test from the others and from real content. SetUp empties the global engine
 * state and points RUNNER_CONTENT_DIR at a fresh temporary folder; a test fills it with Write,
 * loads through the engine and moves time on with Frames. A derived fixture that overrides SetUp
 * or TearDown must call the base version, or state and files carry over.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

// A clean world, a muted log and a private content folder for each test.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Clear();
        engine::Resources::UnloadAll();
        engine::Log::Clear();
        engine::Log::SetEcho(false);
        // Process id and test name keep tests that run in parallel out of each other's folder.
        content_ =
            std::filesystem::temp_directory_path() / ("runner-core-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(content_);
        std::filesystem::create_directories(content_ / "Resources");
        std::filesystem::create_directories(content_ / "Scenes");
        ::setenv("RUNNER_CONTENT_DIR", content_.c_str(), 1);
    }
    void TearDown() override {
        engine::World::Get().Clear();
        engine::Resources::UnloadAll();
        engine::Log::SetEcho(true);
        ::unsetenv("RUNNER_CONTENT_DIR");
        std::filesystem::remove_all(content_);
    }

    void Write(const std::string& relative, const std::string& text) {
        auto path = content_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    static void Frames(int n = 1) {
        // A fixed step makes times exact to predict: 30 frames are 0.5 s.
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0 / 60.0);
    }

    std::filesystem::path content_;
};
