// Cost of the preference store's commits and of the secure layer's reads and writes.
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DeviceId.h"
#include "game/foundation/IntEnc.h"
#include "game/foundation/SPlayerPrefs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

// A store in a fresh folder on the temporary file system, removed afterwards.
struct TempStore {
    std::string dir;
    TempStore() {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "bench-prefs-XXXXXX").string();
        dir = mkdtemp(tmpl.data()) ? tmpl : std::string();
        engine::PlayerPrefs::Open(dir);
        engine::DeviceId::Override("bench-device");
    }
    ~TempStore() {
        // The store is closed before its folder is deleted, and the device id override ends with
        // it, leaving neither to the next benchmark.
        engine::PlayerPrefs::Close();
        engine::DeviceId::ClearOverride();
        std::filesystem::remove_all(dir);
    }
};

std::vector<std::string> Keys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("key" + std::to_string(i));
    return keys;
}

void BM_SetAndSave100(benchmark::State& state) {
    TempStore store;
    auto keys = Keys(100);
    int gen = 0;
    for (auto _ : state) {
        // A new value on each pass means Save has changed data to commit, whatever the store does
        // with equal values.
        ++gen;
        for (const auto& k : keys) engine::PlayerPrefs::SetInt(k, gen);
        benchmark::DoNotOptimize(engine::PlayerPrefs::Save());
    }
    // Counts keys rather than passes, so the reported rate is per key written, with its share of
    // the commit.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SetAndSave100)->Unit(benchmark::kMillisecond);

void BM_SecureSetAndSave100(benchmark::State& state) {
    TempStore store;
    auto keys = Keys(100);
    int gen = 0;
    for (auto _ : state) {
        ++gen;
        // Same keys and pass structure as the plain benchmark, so the difference in time is the
        // cost of going through IntEnc and SPlayerPrefs. One Save covers all 100 keys.
        for (const auto& k : keys) IntEnc(gen).SerializeStr(k);
        SPlayerPrefs::Save();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SecureSetAndSave100)->Unit(benchmark::kMillisecond);

void BM_SecureGetInt(benchmark::State& state) {
    TempStore store;
    // Written once before timing, so the loop measures reads of an existing key and not the
    // fallback to 0.
    SPlayerPrefs::SetInt("souls", 123456);
    for (auto _ : state) benchmark::DoNotOptimize(SPlayerPrefs::GetInt("souls", 0));
}
BENCHMARK(BM_SecureGetInt)->Unit(benchmark::kMicrosecond);

void BM_MaskedCounterLoad(benchmark::State& state) {
    TempStore store;
    // Stored through IntEnc because the loop reads it back the same way; the timing covers both
    // loading the object and getting its plain value.
    IntEnc(123456).SerializeStr("souls");
    for (auto _ : state) benchmark::DoNotOptimize(IntEnc::DeSerializeFromStr("souls", 0).GetValue());
}
BENCHMARK(BM_MaskedCounterLoad)->Unit(benchmark::kMicrosecond);

// The baseline for the two secure reads above, reported in nanoseconds where they use
// microseconds.
void BM_PlainGetInt(benchmark::State& state) {
    TempStore store;
    engine::PlayerPrefs::SetInt("volume_m", 1);
    for (auto _ : state) benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt("volume_m", 0));
}
BENCHMARK(BM_PlainGetInt)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
