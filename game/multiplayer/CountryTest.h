#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

// Whether the player's language or country is among the allowed ones: the language first, then the probe
// page's "Location" header. Nothing in the game starts it or reads its answer yet.
class CountryTest : public engine::Component {
    ENGINE_CLASS(CountryTest, engine::Component)

public:
    bool isCountryAwailable = false;
    std::vector<std::string> allowedLanguage; // system language names ("English", "Russian", ...)
    std::vector<std::string> allowedCountry;

    void Start() override { isCountryAwailable = false; }

    void StartCountryCheck();
    // One country probe step, as a resumable step.
    void restart();
    void EndNetworkCheck() { CancelInvoke(); }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::Coroutine Probe();
};
