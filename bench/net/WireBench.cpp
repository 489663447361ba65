// Encoding and decoding cost of the room service's two commonest messages.

#include "engine/net/wire/WireMessage.h"

#include <benchmark/benchmark.h>

using namespace engine;
using namespace engine::wire;

namespace {

// A fixed message, so all runs of the encode and decode benchmarks work on the same content.
Message Call() {
    return RpcRelay{.sender = 3,
                    .viewId = 300001,
                    .method = "SendChangingState",
                    .args = {Value(int32_t{2}), Value(int32_t{0})},
                    .serverTime = 12.5};
}

Message States() {
    StreamRelay m{.sender = 3, .sendTime = 12.5};
    // Four entries with consecutive view ids, 300001 to 300004, each holding one vector and one
    // float.
    for (int i = 0; i < 4; ++i)
        m.entries.push_back({.viewId = 300001 + i, .values = {Value(Vector3(1, 2, 0)), Value(0.25f)}});
    return m;
}

void BM_EncodeCall(benchmark::State& state) {
    // Built once before the loop, so only Encode is timed; DoNotOptimize stops the compiler from
    // dropping the unused result.
    const Message m = Call();
    for (auto _ : state) benchmark::DoNotOptimize(WireMessage::Encode(m));
}

void BM_DecodeCall(benchmark::State& state) {
    const std::string bytes = WireMessage::Encode(Call());
    for (auto _ : state) {
        // A new Message on each pass keeps one decode from reusing the last one's contents, so its
        // construction and destruction are timed too.
        Message out;
        benchmark::DoNotOptimize(WireMessage::Decode(bytes, WireLimits::kMaxServerMessageBytes, out));
    }
}

void BM_DecodeFourStates(benchmark::State& state) {
    const std::string bytes = WireMessage::Encode(States());
    for (auto _ : state) {
        Message out;
        benchmark::DoNotOptimize(WireMessage::Decode(bytes, WireLimits::kMaxServerMessageBytes, out));
    }
}

} // namespace

BENCHMARK(BM_EncodeCall);
BENCHMARK(BM_DecodeCall);
BENCHMARK(BM_DecodeFourStates);
BENCHMARK_MAIN();
