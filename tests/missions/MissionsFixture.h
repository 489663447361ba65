#pragma once

#include "tests/profile/ProfileFixture.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/missions/ChallengeScreens.h"
#include "game/missions/MChallange.h"
#include "game/missions/MParameter.h"
#include "game/missions/MReward.h"
#include "game/missions/MTask.h"
#include "game/missions/MTaskController.h"
#include "game/multiplayer/PhotonController.h"
#include "game/racers/CharAvatar.h"
#include "game/race/ChallengeEvents.h"

#include <functional>
#include <type_traits>
#include <string>
#include <vector>

// A clean store, a seeded engine generator, recorded toasts and task templates made in code.
class MissionsTest : public ProfileTest {
protected:
    struct Toast {
        std::string text, progress;
        int id;
        float showTime;
    };
    using K = MTask::MParram;

    void SetUp() override {
        // The layer names are read once per process, from the shipped content.
        engine::LayerMask::NameToLayer("BackGroundPlate");
        ProfileTest::SetUp();
        ResetSeams();
        engine::Random::InitState(7);
        ChallengeScreens::showChallengeToast = [this](const std::string& text, const std::string& progress, int id,
                                                      float t) {
            toasts.push_back({text, progress, id, t});
        };
    }
    void TearDown() override {
        ResetSeams();
        ProfileTest::TearDown();
    }
    static void ResetSeams() {
        ChallengeEvents::Reset();
        ChallengeScreens::Reset();
        MReward::ResetCache();
    }

    static void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0 / 60.0);
    }

    // A task template under "Tasks/<file>" named name.
    template <class T = MTask>
    static T* Template(const std::string& name, K kind,
                       const std::function<void(std::type_identity_t<T>&)>& configure = {},
                       const std::string& file = "") {
        engine::GameObject* go = engine::GameObject::CreateTemplate(name);
        T* t = go->AddComponent<T>();
        t->mparram = kind;
        t->message = "Do {0}";
        if (configure) configure(*t);
        engine::Resources::Add(std::string(MTaskController::kTasksPath) + "/" + (file.empty() ? name : file), go);
        return t;
    }
    // A sub-task template under "SubTasks/<name>".
    template <class T = MSubTask>
    static T* SubTemplate(const std::string& name, const std::function<void(std::type_identity_t<T>&)>& configure) {
        engine::GameObject* go = engine::GameObject::CreateTemplate(name);
        T* t = go->AddComponent<T>();
        configure(*t);
        engine::Resources::Add(std::string(MTaskController::kSubTasksPath) + "/" + name, go);
        return t;
    }

    // Plain templates for every name of the starting chain (not generic), kinds as the names say.
    static void ChainTemplates();
    // Four generic templates "G0".."G3" with flat curves (targets 10, 20, 30, 40), in range at every level.
    static void GenericTemplates(int count = 4);

    // The challenge controller on a scene object; its first frame loads or builds the challenges.
    static MTaskController* StartController() {
        auto* c = engine::GameObject::Create("MTaskController")->AddComponent<MTaskController>();
        Frames();
        return c;
    }

    static std::vector<std::string> CurrentTaskNames(MTaskController* c) {
        std::vector<std::string> names;
        for (const auto& ch : c->currentChallanges) {
            auto* m = dynamic_cast<MChallange*>(ch.get());
            names.push_back(m && m->instantTaskRef() ? m->instantTaskRef()->gameObject()->name()
                                                     : std::string("<none>"));
        }
        return names;
    }

    std::vector<Toast> toasts;
};
