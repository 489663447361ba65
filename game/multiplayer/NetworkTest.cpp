/*
 * Probes a web page to learn whether the network is there and keeps the answer in
 * isNetworkAwailable. StartNetworkCheck schedules the first probe, and each probe decides whether
 * to schedule the next. A failed probe during an offline-mode ccu race also ends that race. The
 * probe address and marker come from settings, and CountryTest uses them and IsGoodAnswer too.
 */
#include "game/multiplayer/NetworkTest.h"

#include "engine/core/Reflect.h"
#include "engine/core/Settings.h"
#include "engine/web/WebRequest.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"

ENGINE_REGISTER(NetworkTest);

namespace {
constexpr float kFirstDelay = 1.0f;
constexpr float kRepeatDelay = 3.0f;
} // namespace

void NetworkTest::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Method("restart", &NetworkTest::restart)
        .Method("StartNetworkCheck", &NetworkTest::StartNetworkCheck)
        .Method("EndNetworkCheck", &NetworkTest::EndNetworkCheck);
}

std::string NetworkTest::ServiceUrl(std::string_view path) {
    // The host falls back from net.http_host to net.host and then to the local machine. The path
    // needs its own leading slash, as none is added.
    const std::string host =
        engine::Settings::GetString("net.http_host", engine::Settings::GetString("net.host", "127.0.0.1"));
    const int port = engine::Settings::GetInt("net.http_port", 8080);
    return "http://" + host + ":" + std::to_string(port) + std::string(path);
}

std::string NetworkTest::ProbeUrl() {
    // A complete net.probe_url wins over the address built from host, port and path.
    const std::string url = engine::Settings::GetString("net.probe_url");
    if (!url.empty()) return url;
    return ServiceUrl(engine::Settings::GetString("net.probe_path", "/probe.html"));
}

std::string NetworkTest::ProbeMarker() { return engine::Settings::GetString("net.probe_marker", "runner-probe-ok"); }

bool NetworkTest::IsGoodAnswer(const std::string& body, const std::string& marker) {
    // A body no longer than the window fails even if it holds the marker, and so does an empty
    // body. An empty marker is refused because it would be found in every body.
    if (body.size() <= kMarkerWindow || marker.empty()) return false;
    return std::string_view(body).substr(0, kMarkerWindow).find(marker) != std::string_view::npos;
}

void NetworkTest::StartNetworkCheck() {
    checking = true;
    Invoke("restart", kFirstDelay);
}

void NetworkTest::EndNetworkCheck() {
    checking = false;
    CancelInvoke();
}

void NetworkTest::restart() { StartCoroutine(Probe()); }

engine::Coroutine NetworkTest::Probe() {
    // Ends a probe that was started after EndNetworkCheck, before it sends a request.
    if (!checking) co_return;
    auto request = engine::WebRequest::Get(ProbeUrl());
    while (!request->isDone()) co_await engine::NextFrame();
    isNetworkAwailable = IsGoodAnswer(request->text(), ProbeMarker());

    PhotonController* photon = PhotonController::Instance();
    GameController* game = GameController::Instance();
    const bool inRace = game && game->gameState == GameController::GameState::GAME_PLAY;
    if (!isNetworkAwailable && photon && photon->offlineMode() && photon->ccuMode() && inRace) {
        // The network went during a ccu race: that race ends.
        photon->stayInLobbyWhileDisconnect = false;
        photon->SetOfflineMode(true);
        photon->DisonectFromPhoton();
        game->ToMainMenu();
    }
    CancelInvoke();
    // Read again because ToMainMenu may have changed the state since inRace was taken.
    const bool stillInRace = game && game->gameState == GameController::GameState::GAME_PLAY;
    // Probing goes on in ccu mode or outside a race. In any other race it stops, and
    // StartNetworkCheck is needed to resume it.
    if ((photon && photon->ccuMode()) || !stillInRace)
        Invoke("restart", kRepeatDelay);
    else
        checking = false;
}
