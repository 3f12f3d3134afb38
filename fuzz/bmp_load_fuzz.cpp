// Fuzz target: LoadFromMemory on arbitrary bytes — BMP files ("BM" and a packed DIB whose
// sizes must match its data) and, by their signature, PNG files.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    picture_fuzz::Run(data, size, nullptr);
    return 0;
}
