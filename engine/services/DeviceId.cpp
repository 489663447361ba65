/*
 * Finds the installation's identifier and caches it behind a mutex. Get prefers a test override,
 * then the cached result, and otherwise runs Resolve, which tries the setting, the fixed test
 * value and the file, and creates the file as a last resort. Override and cache are independent,
 * so ClearOverride brings back what was resolved before, while Reset leaves an override standing.
 */
#include "engine/services/DeviceId.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>

#include <unistd.h>

namespace engine {
namespace {

// The two flags are needed because none is a valid value for both optionals: a test may ask for no
// identifier, and resolving may end without one.
struct State {
    std::mutex mutex;
    bool overridden = false;
    std::optional<std::string> override;
    bool resolved = false;
    std::optional<std::string> id;
};

State& S() {
    static State* state = new State;
    return *state;
}

constexpr size_t kMaxLength = 128;

// Accepts 1 to 128 bytes of visible ASCII; a space or a line break inside the text fails.
bool Printable(const std::string& s) {
    if (s.empty() || s.size() > kMaxLength) return false;
    for (unsigned char c : s)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

// Each 32-bit draw yields eight hex digits, lowest four bits first, so 0x1234abcd becomes
// "dcba4321"; four draws make 32 digits.
std::string NewId() {
    std::random_device rd;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 4; ++i) {
        uint32_t v = rd();
        for (int j = 0; j < 8; ++j, v >>= 4) out += kHex[v & 15];
    }
    return out;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The buffer iterators leave the stream's state alone, so a failure seen here comes from
    // opening the file. An empty file passes and is refused by Printable.
    if (!in.eof() && in.fail()) {
        Log::Error("device id: cannot read " + path);
        return std::nullopt;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!Printable(text)) {
        Log::Error("device id: " + path + " does not hold an identifier; it is left as it is and none is used");
        return std::nullopt;
    }
    return text;
}

// Writes a new identifier without ever replacing a file that appeared meanwhile (another copy of the game).
std::optional<std::string> Create(const std::string& path) {
    // The process id keeps two running copies from writing to the same temporary file.
    std::string tmp = path + ".tmp-" + std::to_string(getpid());
    std::string id = NewId();
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        // Flushing first brings a failed write to light in the check below; otherwise it could
        // stay hidden in the buffer.
        out.flush();
        if (!out) {
            std::remove(tmp.c_str());
            Log::Error("device id: cannot write " + path + "; none is used");
            return std::nullopt;
        }
    }
    // Unlike a rename, link fails when the target exists. Of two copies starting together one
    // wins, and the other reads the winner's identifier below. The file also appears under its
    // final name only once fully written.
    int linked = link(tmp.c_str(), path.c_str());
    std::remove(tmp.c_str());
    if (linked == 0) return id;
    if (std::filesystem::exists(path)) return ReadFile(path);
    Log::Error("device id: cannot create " + path + "; none is used");
    return std::nullopt;
}

std::optional<std::string> Resolve() {
    if (Settings::Has("device_id")) return Settings::GetString("device_id");
    if (std::getenv("RUNNER_TEST") && !std::getenv("RUNNER_DATA_DIR") && !Settings::Has("data_dir")) {
        Log::Info("device id: test run without a data folder; a fixed test identifier is used");
        return "test-device";
    }
    std::string path = Paths::Join(Paths::DataDir(), DeviceId::kFileName);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return ReadFile(path);
    return Create(path);
}

} // namespace

std::optional<std::string> DeviceId::Get() {
    State& s = S();
    // The lock is held while resolving, so threads cannot create identifiers side by side. The
    // mutex is not recursive, so Resolve must not call back into this class.
    std::lock_guard lock(s.mutex);
    if (s.overridden) return s.override;
    if (!s.resolved) {
        s.id = Resolve();
        // A failed attempt is remembered too; later calls return none without trying again until
        // Reset.
        s.resolved = true;
    }
    return s.id;
}

void DeviceId::Override(std::optional<std::string> id) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.overridden = true;
    s.override = std::move(id);
}

void DeviceId::ClearOverride() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.overridden = false;
    s.override.reset();
}

void DeviceId::Reset() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.resolved = false;
    s.id.reset();
}

} // namespace engine
