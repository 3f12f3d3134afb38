// Fuzz target: DecodeJpeg on arbitrary bytes, then the 32-bit surface made from its DIB.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    picture_fuzz::Run(data, size, DxDraw::DecodeJpeg);
    return 0;
}
