// dxdraw/blend_dispatch.cpp — chooses the kernel build once at start.  The processor check
// uses the compiler's own feature test (which also asks whether the OS saves the AVX
// registers); option -M forces the portable kernels.
#include "dxdraw/blend_kernels.h"

namespace DxDraw {

namespace {

bool Supports(KernelBuild build) {
    switch (build) {
    case KernelBuild::Scalar: return true;
#if defined(__x86_64__)
    case KernelBuild::Sse2: return true;
    case KernelBuild::Avx2:
        __builtin_cpu_init();   // may run before the constructors that would do it
        return __builtin_cpu_supports("avx2");
    case KernelBuild::Avx512:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
    default: return false;
#endif
    }
    return false;
}

const blend::KernelSet& KernelsOf(KernelBuild build) {
#if defined(__x86_64__)
    if (build == KernelBuild::Avx512) return blend::Avx512Kernels();
    if (build == KernelBuild::Avx2) return blend::Avx2Kernels();
    if (build == KernelBuild::Sse2) return blend::Sse2Kernels();
#endif
    return blend::ScalarKernels();
}

KernelBuild BestBuild() {
    if (Supports(KernelBuild::Avx512)) return KernelBuild::Avx512;
    if (Supports(KernelBuild::Avx2)) return KernelBuild::Avx2;
    if (Supports(KernelBuild::Sse2)) return KernelBuild::Sse2;
    return KernelBuild::Scalar;
}

KernelBuild g_build = BestBuild();

}  // namespace

void SelectBlendKernels(bool forceScalar) {
    g_build = forceScalar ? KernelBuild::Scalar : BestBuild();
}

KernelBuild CurrentKernelBuild() { return g_build; }

bool UseKernelBuild(KernelBuild build) {
    if (!Supports(build)) return false;
    g_build = build;
    return true;
}

namespace blend {

const KernelSet& ActiveKernels() { return KernelsOf(g_build); }

}  // namespace blend
}  // namespace DxDraw
