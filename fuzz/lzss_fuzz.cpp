// Fuzzes the LZSS decoder (any input, any output bound, never past the bound) and the
// coder (what it codes decodes back to the input).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t bound = (data[0] | (data[1] << 8)) * 4;
    std::vector<unsigned char> output(bound);
    size_t written = LzssDecode(data + 2, size - 2, output.data(), bound);
    if (written > bound) std::abort();

    std::vector<unsigned char> coded = LzssEncode(data, size);
    std::vector<unsigned char> back(size);
    if (LzssDecode(coded.data(), coded.size(), back.data(), size) != size) std::abort();
    if (std::memcmp(back.data(), data, size) != 0) std::abort();
    return 0;
}
