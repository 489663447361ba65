#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "game/foundation/SmartLogger.h"

#include <functional>
#include <string>
#include <vector>

// The non-template part of every manager: its data field and the "InitInstance" message.
class SingletonBase : public engine::Component {
    ENGINE_CLASS(SingletonBase, engine::Component)

public:
    static constexpr const char* INIT_INSTANCE = "InitInstance";

    // Set on the scene object or template: the manager then does not survive a scene load.
    bool destroyOnLoad = false;

    virtual void InitInstance() = 0;
    virtual void AfterInitInstance() = 0;
    virtual void OnDestroyEnd() {}

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

    // Forgets every manager type's registration and destroyed mark (between tests).
    static void ResetAllTypes();

protected:
    static void AddResetter(std::function<void()> reset);
    // Managers register themselves when created; one registered only through Instance says false.
    virtual bool initOnAwake() const { return true; }

public:
    void Awake() override {
        if (initOnAwake()) InitInstance();
    }
};

// Base of every manager: one per type, found or made on first access, registered when created,
// surviving scene loads.
template <class T> class Singleton : public SingletonBase {
public:
    // The registered instance; found in the scene, made from the single "Singleton/" template, or
    // made empty. None once a component of the type was destroyed and no scene object is left.
    static T* Instance() {
        if (T* t = instance_.get()) return t;
        if (T* found = engine::World::Get().FindObjectOfType<T>()) {
            found->gameObject()->SendMessageUpwards(INIT_INSTANCE);
            instance_ = found;
            return instance_.get();
        }
        if (globalApplicationIsQuitting) return nullptr;
        std::vector<T*> templates = engine::Resources::LoadAll<T>("Singleton/");
        if (templates.size() == 1) {
            T* made = engine::Instantiate(templates.front());
            if (made) {
                made->gameObject()->SendMessageUpwards(INIT_INSTANCE);
                instance_ = made;
                return instance_.get();
            }
        }
        auto* go = engine::GameObject::Create("(singleton) " + T::StaticClass().name);
        T* made = go->template AddComponent<T>();
        go->SendMessageUpwards(INIT_INSTANCE);
        instance_ = made;
        return instance_.get();
    }

    static bool IsExist() { return instance_.get() != nullptr; }

    void InitInstance() override {
        EnsureResetter();
        if (!instance_.get()) {
            IsMoreThanOne();
            instance_ = this->gameObject()->template GetComponent<T>();
            if (!destroyOnLoad) engine::Object::DontDestroyOnLoad(this->gameObject());
            AfterInitInstance();
        } else if (!destroyOnLoad) {
            engine::Object::DontDestroyOnLoad(this->gameObject());
        }
    }

    void OnDestroy() override {
        globalApplicationIsQuitting = true;
        EnsureResetter();
        OnDestroyEnd();
    }

    static inline bool globalApplicationIsQuitting = false;

protected:
    bool IsMoreThanOne() {
        if (engine::World::Get().FindObjectsOfType<T>().size() > 1) {
            SmartLogger::LogError("[Singleton] Something went really wrong  - there should never be more than 1 "
                                  "singleton! Reopening the scene might fix it.");
            return true;
        }
        return false;
    }

private:
    static void EnsureResetter() {
        static bool added = false;
        if (added) return;
        added = true;
        AddResetter([] {
            instance_.reset();
            globalApplicationIsQuitting = false;
        });
    }
    static inline engine::Ref<T> instance_;
};
