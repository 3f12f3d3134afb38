// dxdraw/blt.h — the blend parameters of Blt and the shape rasterisers, the sprite cell,
// and the choice of kernel build.
//
// A mode byte names an operation (bits 0-3) and an alpha variant (bits 4-5).  Every kernel
// of every build (portable scalar, SSE2, AVX2, AVX-512) computes the same integer arithmetic, so
// the three builds give the same pixels bit for bit; the build only changes the speed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace DxDraw {

class DxImage;

// Operations (bits 0-3 of the mode byte).
inline constexpr uint32_t BLT_COPY = 0;
inline constexpr uint32_t BLT_BRIGHT = 1;
inline constexpr uint32_t BLT_OPACITY = 2;
inline constexpr uint32_t BLT_ADD = 3;
inline constexpr uint32_t BLT_SUB = 4;
inline constexpr uint32_t BLT_WIPE = 5;
inline constexpr uint32_t BLT_XOR = 10;
inline constexpr uint32_t BLT_ATOP = 11;

// Alpha variants (bits 4-5 of the mode byte): how the result's T is formed.
inline constexpr uint32_t BLT_ALPHA_SRC = 0;    // the source alpha
inline constexpr uint32_t BLT_ALPHA_ADD = 16;   // min(255, source alpha + destination alpha)
inline constexpr uint32_t BLT_ALPHA_SUB = 32;   // max(0, destination alpha - source alpha)
inline constexpr uint32_t BLT_ALPHA_KEEP = 48;  // the destination alpha

// Flag bits above the mode byte.
inline constexpr uint32_t BLT_MODEMASK = 0xFF;
inline constexpr uint32_t BLT_OPMASK = 0x0F;
inline constexpr uint32_t BLT_VARIANTMASK = 0x30;
inline constexpr uint32_t BLT_USEALPHA = 0x10000;
inline constexpr uint32_t BLT_RESERVED17 = 0x20000;   // cleared by Blt before the kernels run
inline constexpr uint32_t BLT_COLORMASK = 0x40000;
inline constexpr uint32_t BLT_NOSHORTCUT = 0x10000000;

// The 32-byte blend parameters (null means all zero).  The mask image pointer is 8 bytes
// here, so it sits in the 8 bytes at offset 24 rather than at 20; the record keeps its
// size and every other offset.
struct BLTPARAMS {
    uint32_t flags;          // mode byte and flag bits
    int16_t level;           // 0-256, or 0-512 for BLT_BRIGHT, BLT_OPACITY and BLT_WIPE
    uint8_t reserved6[10];
    uint32_t colorMask;      // 0xRRGGBB, used with BLT_COLORMASK
    uint32_t reserved20;
    const DxImage* mask;     // 32-bit mask image of BLT_WIPE (its blue byte is read)
};
static_assert(sizeof(BLTPARAMS) == 32);
static_assert(offsetof(BLTPARAMS, level) == 4 && offsetof(BLTPARAMS, colorMask) == 16);

// A cell of a picture: its size, the hot spot (the point drawn at the given position) and
// the rectangle of the source surface it shows.
struct SPRITECELL {
    int16_t width, height;
    int16_t hotX, hotY;
    int32_t left, top, right, bottom;
    uint32_t reserved;
};
static_assert(sizeof(SPRITECELL) == 28);

// The kernel builds, fastest last.
enum class KernelBuild { Scalar, Sse2, Avx2, Avx512 };

// Chooses the kernels once at start: AVX-512 (its byte and word instructions) when the
// processor has it, else AVX2, else SSE2 on x86-64, else the portable ones.
// `forceScalar` (option -M) selects the portable kernels.
void SelectBlendKernels(bool forceScalar);
// The build in use (the best one the processor supports until SelectBlendKernels runs).
KernelBuild CurrentKernelBuild();
// Uses `build` from now on; false (and no change) when this processor or binary lacks it.
bool UseKernelBuild(KernelBuild build);

}  // namespace DxDraw
