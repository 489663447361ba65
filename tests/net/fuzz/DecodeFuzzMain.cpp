// libFuzzer entry for the room service's message decoder (built with clang -fsanitize=fuzzer).
#include "tests/net/fuzz/DecodeFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return NetDecodeFuzzOne(data, size); }
