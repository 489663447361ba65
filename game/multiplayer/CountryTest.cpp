/*
 * Checks the player against the allowed languages and countries and keeps the answer in
 * isCountryAwailable. A language match settles it without a request; otherwise a coroutine fetches
 * the probe page and searches its LOCATION header.
 */
#include "game/multiplayer/CountryTest.h"

#include "engine/core/Reflect.h"
#include "engine/services/SystemLanguage.h"
#include "engine/web/WebRequest.h"
#include "game/multiplayer/NetworkTest.h"

#include <algorithm>

ENGINE_REGISTER(CountryTest);

void CountryTest::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("allowedLanguage", &CountryTest::allowedLanguage).Field("allowedCountry", &CountryTest::allowedCountry);
    b.Method("StartCountryCheck", &CountryTest::StartCountryCheck)
        .Method("restart", &CountryTest::restart)
        .Method("EndNetworkCheck", &CountryTest::EndNetworkCheck);
}

void CountryTest::StartCountryCheck() {
    const std::string language = engine::SystemLanguage::Name();
    // The name must match an entry exactly, including case.
    if (std::find(allowedLanguage.begin(), allowedLanguage.end(), language) != allowedLanguage.end()) {
        isCountryAwailable = true;
        return;
    }
    Invoke("restart", 1.0f);
}

void CountryTest::restart() { StartCoroutine(Probe()); }

engine::Coroutine CountryTest::Probe() {
    auto request = engine::WebRequest::Get(NetworkTest::ProbeUrl());
    while (!request->isDone()) co_await engine::NextFrame();
    if (NetworkTest::IsGoodAnswer(request->text(), NetworkTest::ProbeMarker())) {
        // An entry may match anywhere in the header. Empty entries are skipped because find
        // reports an empty string in every text. Without a match the flag keeps its value.
        if (auto location = request->GetResponseHeader("LOCATION"))
            for (const std::string& country : allowedCountry)
                if (!country.empty() && location->find(country) != std::string::npos) isCountryAwailable = true;
    } else {
        isCountryAwailable = false;
    }
    // Clears pending calls first, so that at most one restart is waiting afterwards.
    CancelInvoke();
    if (isCountryAwailable) Invoke("restart", 3.0f);
}
