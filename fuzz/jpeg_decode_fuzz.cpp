// Fuzz target: DecodeJpeg on arbitrary bytes, then the 32-bit surface made from its DIB.
// Pictures larger than kMostPixels are not decoded: a big frame only makes each run slow
// (the decoder's own limit is tested elsewhere), and small ones reach the same code.
#include <cstddef>
#include <cstdint>

#include "picture_fuzz.h"

namespace {

constexpr uint64_t kMostPixels = 128 * 128;

// True when some start-of-frame marker anywhere in the bytes declares more pixels than
// allowed.  Every position is looked at, so no frame header the decoder could read is
// missed (a marker inside other data only makes an input be passed over).
bool DeclaresLargePicture(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 9 <= size; ++i) {
        if (data[i] != 0xFF) continue;
        uint8_t marker = data[i + 1];
        bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!startOfFrame) continue;
        uint64_t height = uint64_t(data[i + 5]) << 8 | data[i + 6];
        uint64_t width = uint64_t(data[i + 7]) << 8 | data[i + 8];
        if (width * height > kMostPixels) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (DeclaresLargePicture(data, size)) return 0;
    picture_fuzz::Run(data, size, DxDraw::DecodeJpeg);
    return 0;
}
