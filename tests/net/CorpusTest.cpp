/*
 * Runs the wire decoder over the files of the fuzz corpus, first as they are and then with random
 * edits. Both tests pass the bytes to the fuzz target; the first also decodes them itself and
 * compares the verdict with a list of well-formed file names.
 */
#include "engine/net/wire/WireMessage.h"
#include "tests/net/fuzz/DecodeFuzzTarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

namespace {

// Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty string.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The corpus holds a few well-formed client messages (seeds for the fuzzer) and malformed ones.
const std::set<std::string> kWellFormed = {"hello", "join_random", "create_room", "rpc", "stream", "event"};

} // namespace

TEST(DecoderCorpus, SeedsDecodeAndEveryMalformedOneIsRefused) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(NET_FUZZ_CORPUS)) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = Read(entry.path());
        ++files;
        NetDecodeFuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        engine::wire::Message message;
        const auto result =
            engine::wire::WireMessage::Decode(bytes, engine::wire::WireLimits::kMaxClientMessageBytes, message);
        // Decoding is not enough: a valid message of a type that clients do not send counts as
        // refused too.
        const bool isClientMessage =
            result == engine::wire::DecodeResult::Ok && engine::wire::IsFromClient(engine::wire::TypeOf(message));
        EXPECT_EQ(isClientMessage, kWellFormed.count(name) == 1) << name;
    }
    // Keeps the test from passing on an empty or nearly empty directory.
    EXPECT_GE(files, 20);
}

// Without libFuzzer (g++ builds) the seeds still get a fixed, repeatable run of mutations.
TEST(DecoderCorpus, MutatedSeedsNeverBreakTheDecoder) {
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(NET_FUZZ_CORPUS)) seeds.push_back(Read(entry.path()));
    // Directory order is unspecified, so sorting is needed for the fixed random seed to pick the
    // same inputs on each run.
    std::sort(seeds.begin(), seeds.end());
    std::mt19937 random(20261226);
    for (int i = 0; i < 20000; ++i) {
        std::string bytes = seeds[random() % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const uint32_t kind = random() % 4;
            // Edits can empty the string; then only the insertion, at position 0, still applies.
            const size_t at = bytes.empty() ? 0 : random() % bytes.size();
            if (kind == 0 && !bytes.empty()) bytes[at] = static_cast<char>(random());
            if (kind == 1) bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<char>(random()));
            if (kind == 2 && !bytes.empty()) bytes.erase(at, 1 + random() % 4);
            if (kind == 3 && !bytes.empty()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
        }
        NetDecodeFuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}
