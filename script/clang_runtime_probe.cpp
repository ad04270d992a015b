// Linked with -fsanitize=address,undefined,fuzzer, this shows that Clang's
// sanitizer and libFuzzer runtimes are at hand: libFuzzer gives the main.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) {
    return 0;
}
