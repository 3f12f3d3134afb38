// dxdraw/blend_kernels.h — internal interface between the Blt front end and the kernel
// builds.  A kernel blends `count` pixels of each of `rows` rows, walking from the rows
// given with the signed steps given; the front end chooses the order (top to bottom is
// minus the pitch for bottom-up pictures).  The destination pixels a kernel reads come
// from `under`, which is `dst` itself for an ordinary blend; a blend over pixels kept
// elsewhere (dxdraw/under_cache.h) reads them there and writes the result to `dst` in
// the same pass, pixel for pixel what copying them to `dst` first and blending there
// gives.  `under` either is `dst` or overlaps nothing the kernel writes.
// The parameters it gets are already prepared by the front end: the level clamped into
// the operation's range and the colour mask complete (top byte 0xFF; all ones without
// BLT_COLORMASK).  Kernels never allocate and never read or write outside the rows given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dxdraw/blt.h"

namespace DxDraw::blend {

using RowKernel = void (*)(uint8_t* dst, const uint8_t* under, const uint8_t* src, const uint8_t* mask,
                           int count, const BLTPARAMS& params, ptrdiff_t dstStep, ptrdiff_t underStep,
                           ptrdiff_t srcStep, ptrdiff_t maskStep, int rows);

// True for the 32 mode bytes that have a kernel: operations 0-5, 10 and 11, any variant.
constexpr bool HasKernel(uint32_t mode) {
    const uint32_t op = mode & BLT_OPMASK;
    return mode <= 0x3F && (op <= BLT_WIPE || op == BLT_XOR || op == BLT_ATOP);
}

// The highest level an operation accepts (levels are clamped into 0..this).
constexpr int MaxLevel(uint32_t mode) {
    const uint32_t op = mode & BLT_OPMASK;
    return (op == BLT_BRIGHT || op == BLT_OPACITY || op == BLT_WIPE) ? 512 : 256;
}

// A build's kernels: `kernel(mode, useAlpha)` is null for a mode without kernel.  Every
// kernel takes any pixel count.
struct KernelSet {
    RowKernel (*kernel)(uint32_t mode, bool useAlpha);
    // Sets `count` pixels of each of `rows` rows to `pixel` (Fill).
    void (*fillRows)(uint8_t* dst, uint32_t pixel, int count, ptrdiff_t dstStep, int rows);
};

const KernelSet& ScalarKernels();
#if defined(__x86_64__)
const KernelSet& Sse2Kernels();
const KernelSet& Avx2Kernels();
const KernelSet& Avx512Kernels();
#endif

// The kernels in use now (chosen by SelectBlendKernels / UseKernelBuild).
const KernelSet& ActiveKernels();

// The precomputed weights of the portable kernels.
struct BlendTables {
    uint16_t weight[256];              // w(t): 0 for 0, else t + 1
    uint8_t product[257][256];         // (a × e) >> 8
    uint8_t wipeRamp[768];             // clamp(i - 256, 0, 255)
    uint8_t alphaSum[256][256];        // [Ts][Td] max(0, Ts + Td - 255)
    uint8_t alphaDiff[256][256];       // [Ts][Td] 255 - max(0, Ts - Td)
};
const BlendTables& Tables();

}  // namespace DxDraw::blend
