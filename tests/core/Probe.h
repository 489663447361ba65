/*
 * Lets core tests check which hooks ran, on which instance and in what order, by comparing the
 * journal with an expected list. The journal is static and outlives a test, so a fixture that
 * compares it must clear it first.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

// Records every hook and named call it receives, in order, into a shared journal.
class Probe : public engine::Component {
    ENGINE_CLASS(Probe, engine::Component)

public:
    static inline std::vector<std::string> journal;

    std::string label = "p";
    int value = 0;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Probe> peer;
    bool throwInUpdate = false;
    bool deactivateInEnable = false;

    void Awake() override { Note("Awake"); }
    void OnEnable() override {
        Note("OnEnable");
        // Runs after the note, so "OnEnable" stands in the journal before anything the
        // deactivation causes.
        if (deactivateInEnable) gameObject()->SetActive(false);
    }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy:" + std::to_string(value)); }

    void Tick() { Note("Tick"); }
    void Add(int n) {
        value += n;
        // Notes the amount added, not the new total.
        Note("Add:" + std::to_string(n));
    }
    void Fail() { throw std::runtime_error("fail"); }

    // A label "root" and a hook "Awake" give "root.Awake".
    void Note(const std::string& what) { journal.push_back(label + "." + what); }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
