// dxdraw/blend_simd.h — the SIMD kernels, written once over a set of vector operations and
// compiled by blend_sse2.cpp (128-bit, 4 pixels a step) and blend_avx2.cpp (256-bit, 8
// pixels a step) with their own instruction sets.  Pixels are widened to 16-bit lanes
// (blue, green, red, T per pixel) and blended with the integers of blend_scalar.cpp:
// every product fits in 16 bits (at most 255 × 256), sums that may exceed that saturate,
// and the weights are computed in the lanes (w(t) = t + (t > 0)) instead of looked up.
//
// Everything here has internal linkage so that the two builds, made with different
// instruction sets, never share a function.  Include only after defining `Ops`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "dxdraw/blend_kernels.h"

namespace DxDraw::blend {
namespace {

template <class Ops>
struct SimdBlend {
    using V = typename Ops::Vec;

    struct Consts {
        V zero = Ops::Zero();
        V c255 = Ops::Set16(255);
        V c256 = Ops::Set16(256);
        V tLanes = Ops::TLaneMask();
    };

    static V Weight(V t, const Consts& k) { return Ops::Sub16(t, Ops::CmpGt16(t, k.zero)); }
    static V Product(V a, V e) { return Ops::Srli8(Ops::Mullo16(a, e)); }
    // (s w + d (256 - w)) >> 8
    static V Mix(V s, V d, V w, const Consts& k) {
        return Ops::Srli8(Ops::Add16(Ops::Mullo16(s, w), Ops::Mullo16(d, Ops::Sub16(k.c256, w))));
    }

    // One register of 16-bit lanes.  `factor`, `offset` give the brightened source
    // (s factor + offset) >> 8 of BLT_BRIGHT; `e` is the level in every lane.
    template <uint32_t Mode, bool UseAlpha>
    static V BlendLanes(V s, V d, V m, V e, V factor, V offset, const Consts& k) {
        constexpr uint32_t kOp = Mode & BLT_OPMASK;
        const V ts = Ops::BroadcastT(s);
        const V td = Ops::BroadcastT(d);
        const V as = Ops::Sub16(k.c255, ts);
        V c;
        if constexpr (kOp == BLT_COPY || kOp == BLT_BRIGHT) {
            V value = s;
            if constexpr (kOp == BLT_BRIGHT)
                value = Ops::Srli8(Ops::Add16(Ops::Mullo16(s, factor), offset));
            c = UseAlpha ? Mix(value, d, Ops::Sub16(k.c256, Weight(ts, k)), k) : value;
        } else if constexpr (kOp == BLT_OPACITY) {
            c = UseAlpha ? Mix(s, d, Weight(Product(as, e), k), k) : Mix(s, d, e, k);
        } else if constexpr (kOp == BLT_ADD || kOp == BLT_SUB || kOp == BLT_XOR) {
            const V weight = UseAlpha ? Weight(Product(as, e), k) : e;
            const V part = Ops::Mullo16(s, weight);
            if constexpr (kOp == BLT_ADD)
                c = Ops::Srli8(Ops::AddSat16(part, Ops::Slli8(d)));
            else if constexpr (kOp == BLT_SUB)
                c = Ops::Srli8(Ops::SubSat16(Ops::Slli8(d), part));
            else
                c = Ops::Xor(d, Ops::Srli8(part));
        } else if constexpr (kOp == BLT_WIPE) {
            V level = Ops::Min16(Ops::SubSat16(Ops::Add16(Ops::BroadcastB(m), e), k.c256), k.c255);
            if constexpr (UseAlpha) level = Ops::Srli8(Ops::Mullo16(level, Weight(as, k)));
            c = Mix(s, d, Weight(level, k), k);
        } else {  // BLT_ATOP
            const V j = UseAlpha ? Ops::Srli8(Ops::Mullo16(Product(as, e),
                                                           Ops::Sub16(k.c256, Weight(td, k))))
                                 : Product(Ops::Sub16(k.c255, td), e);
            c = Mix(s, d, Weight(j, k), k);
        }
        V t;
        if constexpr (kOp == BLT_ATOP || (Mode & BLT_VARIANTMASK) == BLT_ALPHA_KEEP)
            t = d;
        else if constexpr ((Mode & BLT_VARIANTMASK) == BLT_ALPHA_SRC)
            t = s;
        else if constexpr ((Mode & BLT_VARIANTMASK) == BLT_ALPHA_ADD)
            t = Ops::SubSat16(Ops::Add16(s, d), k.c255);
        else
            t = Ops::Sub16(k.c255, Ops::SubSat16(s, d));
        return Ops::Or(Ops::And(k.tLanes, t), Ops::AndNot(k.tLanes, c));
    }

    template <uint32_t Mode, bool UseAlpha>
    static void Rows(uint8_t* dst, const uint8_t* src, const uint8_t* mask, int count,
                     const BLTPARAMS& params, ptrdiff_t dstStep, ptrdiff_t srcStep,
                     ptrdiff_t maskStep, int rows) {
        constexpr uint32_t kOp = Mode & BLT_OPMASK;
        if constexpr (kOp == BLT_OPACITY) {
            // Above 256 the opacity level whitens the source exactly as BLT_BRIGHT does.
            if (params.level > 256) {
                Rows<(Mode & ~BLT_OPMASK) | BLT_BRIGHT, UseAlpha>(
                    dst, src, mask, count, params, dstStep, srcStep, maskStep, rows);
                return;
            }
        }
        const Consts k;
        const int level = params.level;
        const V e = Ops::Set16(level);
        const V factor = Ops::Set16(level <= 256 ? level : 512 - level);
        const V offset = Ops::Set16(level <= 256 ? 0 : 255 * (level - 256));
        const V colorMask = Ops::Set32(params.colorMask);
        for (int row = 0; row < rows; ++row) {
            for (int i = 0; i < count; i += Ops::kPixels) {
                const V s8 = Ops::And(Ops::Load(src + i * 4), colorMask);
                const V d8 = Ops::Load(dst + i * 4);
                const V m8 = kOp == BLT_WIPE ? Ops::Load(mask + i * 4) : k.zero;
                const V lo = BlendLanes<Mode, UseAlpha>(Ops::UnpackLo(s8), Ops::UnpackLo(d8),
                                                        Ops::UnpackLo(m8), e, factor, offset, k);
                const V hi = BlendLanes<Mode, UseAlpha>(Ops::UnpackHi(s8), Ops::UnpackHi(d8),
                                                        Ops::UnpackHi(m8), e, factor, offset, k);
                Ops::Store(dst + i * 4, Ops::Pack(lo, hi));
            }
            dst += dstStep;
            src += srcStep;
            if (kOp == BLT_WIPE) mask += maskStep;
        }
    }

    template <uint32_t Mode>
    static constexpr RowKernel KernelFor(bool useAlpha) {
        if constexpr (!HasKernel(Mode)) {
            return nullptr;
        } else {
            return useAlpha ? &Rows<Mode, true> : &Rows<Mode, false>;
        }
    }

    template <size_t... Modes>
    static constexpr auto MakeTable(std::index_sequence<Modes...>) {
        struct Table {
            RowKernel plain[64], alpha[64];
        };
        return Table{{KernelFor<Modes>(false)...}, {KernelFor<Modes>(true)...}};
    }

    static RowKernel Kernel(uint32_t mode, bool useAlpha) {
        static constexpr auto kTable = MakeTable(std::make_index_sequence<64>{});
        if (mode >= 64) return nullptr;
        return useAlpha ? kTable.alpha[mode] : kTable.plain[mode];
    }
};

}  // namespace
}  // namespace DxDraw::blend
