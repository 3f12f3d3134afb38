// dxdraw/blend_simd.h — the SIMD kernels, written once over a set of vector operations and
// compiled by blend_sse2.cpp (128-bit, 4 pixels a step), blend_avx2.cpp (256-bit, 8 pixels
// a step) and blend_avx512.cpp (512-bit, 16 pixels a step) with their own instruction sets.  A row's last pixels that do not fill a
// step are blended by one more step that reads and writes only them (Ops::LoadTail,
// Ops::StoreTail).  Pixels are widened to 16-bit lanes
// (blue, green, red, T per pixel) where products are needed and blended with the integers
// of blend_scalar.cpp: every product fits in 16 bits (at most 255 × 256), and the weights
// are computed in the lanes (w(t) = t + (t > 0)) instead of looked up.  What can be done
// on bytes (the result's T, the saturating sums of BLT_ADD and BLT_SUB) is done on bytes.
//
// Everything here has internal linkage so that the builds, made with different
// instruction sets, never share a function.  Include only after defining `Ops`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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
    };

    static V Weight(V t, const Consts& k) { return Ops::Sub16(t, Ops::CmpGt16(t, k.zero)); }
    static V Product(V a, V e) { return Ops::Srli8(Ops::Mullo16(a, e)); }
    // (s w + d (256 - w)) >> 8, computed as (256 d + (s - d) w) >> 8: the true value lies in
    // 0 .. 65,280, so the 16-bit lanes may wrap in between and still end exact.
    static V Mix(V s, V d, V w, const Consts&) {
        return Ops::Srli8(Ops::Add16(Ops::Mullo16(Ops::Sub16(s, d), w), Ops::Slli8(d)));
    }

    // The colour of the operations that mix source and destination by a weight, on one
    // register of 16-bit lanes (the T lanes come out as don't-care).  `e` is the level.
    template <uint32_t Mode, bool UseAlpha>
    static V MixLanes(V s, V d, V m, V e, V factor, V offset, const Consts& k) {
        constexpr uint32_t kOp = Mode & BLT_OPMASK;
        const V ts = Ops::BroadcastT(s);
        const V as = Ops::Sub16(k.c255, ts);
        if constexpr (kOp == BLT_COPY || kOp == BLT_BRIGHT) {
            V value = s;
            if constexpr (kOp == BLT_BRIGHT)
                value = Ops::Srli8(Ops::Add16(Ops::Mullo16(s, factor), offset));
            return Mix(value, d, Ops::Sub16(k.c256, Weight(ts, k)), k);
        } else if constexpr (kOp == BLT_OPACITY) {
            return UseAlpha ? Mix(s, d, Weight(Product(as, e), k), k) : Mix(s, d, e, k);
        } else if constexpr (kOp == BLT_WIPE) {
            V level = Ops::Min16(Ops::SubSat16(Ops::Add16(Ops::BroadcastB(m), e), k.c256), k.c255);
            if constexpr (UseAlpha) level = Ops::Srli8(Ops::Mullo16(level, Weight(as, k)));
            return Mix(s, d, Weight(level, k), k);
        } else {  // BLT_ATOP
            const V td = Ops::BroadcastT(d);
            const V j = UseAlpha ? Ops::Srli8(Ops::Mullo16(Product(as, e),
                                                           Ops::Sub16(k.c256, Weight(td, k))))
                                 : Product(Ops::Sub16(k.c255, td), e);
            return Mix(s, d, Weight(j, k), k);
        }
    }

    // The part of the source that BLT_ADD, BLT_SUB and BLT_XOR apply to the destination,
    // (s' k) >> 8 (rounded up for BLT_SUB), on 16-bit lanes.  Since 256 d is a multiple of
    // 256, min(255, (s' k + 256 d) >> 8) = d + that part with byte saturation, and
    // max(0, 256 d - s' k) >> 8 = d - the rounded-up part with byte saturation.
    template <uint32_t Mode, bool UseAlpha>
    static V WeightedSource(V s, V e, const Consts& k) {
        const V weight = UseAlpha ? Weight(Product(Ops::Sub16(k.c255, Ops::BroadcastT(s)), e), k) : e;
        const V part = Ops::Mullo16(s, weight);
        if constexpr ((Mode & BLT_OPMASK) == BLT_SUB) return Ops::Srli8(Ops::Add16(part, k.c255));
        return Ops::Srli8(part);
    }

    // The result's T bytes (in the T byte of each pixel) from the source and destination.
    template <uint32_t Mode>
    static V ResultT(V s8, V d8) {
        if constexpr ((Mode & BLT_OPMASK) == BLT_ATOP || (Mode & BLT_VARIANTMASK) == BLT_ALPHA_KEEP)
            return d8;
        else if constexpr ((Mode & BLT_VARIANTMASK) == BLT_ALPHA_SRC)
            return s8;
        else if constexpr ((Mode & BLT_VARIANTMASK) == BLT_ALPHA_ADD)
            return Ops::Not(Ops::AddSat8(Ops::Not(s8), Ops::Not(d8)));   // max(0, Ts + Td - 255)
        else
            return Ops::Not(Ops::SubSat8(s8, d8));                      // 255 - max(0, Ts - Td)
    }

    // Steps whose result is known without the arithmetic, for the sprites of text and
    // panels that are mostly wholly transparent (or, for a copy, wholly opaque): with the
    // source T taken, a transparent source leaves the colour as it was (its weight is 0),
    // and an opaque source copied over is the source itself (its weight is 256).
    template <uint32_t Mode, bool UseAlpha>
    static constexpr bool kHasShortcut = UseAlpha && (Mode & BLT_VARIANTMASK) == BLT_ALPHA_SRC &&
                                         ((Mode & BLT_OPMASK) == BLT_COPY || (Mode & BLT_OPMASK) == BLT_OPACITY);

    template <uint32_t Mode, bool UseAlpha, bool FullLevel>
    static V BlendStep(V s8, V d8, V m8, V e, V factor, V offset, const Consts& k) {
        constexpr uint32_t kOp = Mode & BLT_OPMASK;
        if constexpr (kHasShortcut<Mode, UseAlpha>) {
            if (Ops::AllTFull(s8)) return Ops::SelectT(s8, d8);
            if (kOp == BLT_COPY && Ops::AllTZero(s8)) return s8;
        }
        V c8;
        if constexpr (kOp == BLT_COPY && !UseAlpha) {
            c8 = s8;
        } else if constexpr (kOp == BLT_BRIGHT && !UseAlpha) {
            auto bright = [&](V s) { return Ops::Srli8(Ops::Add16(Ops::Mullo16(s, factor), offset)); };
            c8 = Ops::Pack(bright(Ops::UnpackLo(s8)), bright(Ops::UnpackHi(s8)));
        } else if constexpr (kOp == BLT_ADD || kOp == BLT_SUB || kOp == BLT_XOR) {
            // At level 256 without BLT_USEALPHA the weighted source is the source itself.
            const V part = FullLevel ? s8
                                     : Ops::Pack(WeightedSource<Mode, UseAlpha>(Ops::UnpackLo(s8), e, k),
                                                 WeightedSource<Mode, UseAlpha>(Ops::UnpackHi(s8), e, k));
            c8 = kOp == BLT_ADD ? Ops::AddSat8(d8, part)
               : kOp == BLT_SUB ? Ops::SubSat8(d8, part)
                                : Ops::Xor(d8, part);
        } else {
            c8 = Ops::Pack(MixLanes<Mode, UseAlpha>(Ops::UnpackLo(s8), Ops::UnpackLo(d8),
                                                    Ops::UnpackLo(m8), e, factor, offset, k),
                           MixLanes<Mode, UseAlpha>(Ops::UnpackHi(s8), Ops::UnpackHi(d8),
                                                    Ops::UnpackHi(m8), e, factor, offset, k));
        }
        return Ops::SelectT(ResultT<Mode>(s8, d8), c8);
    }

    template <uint32_t Mode, bool UseAlpha, bool FullLevel>
    static void BlendRows(uint8_t* dst, const uint8_t* under, const uint8_t* src, const uint8_t* mask,
                          int count, const BLTPARAMS& params, ptrdiff_t dstStep, ptrdiff_t underStep,
                          ptrdiff_t srcStep, ptrdiff_t maskStep, int rows) {
        constexpr uint32_t kOp = Mode & BLT_OPMASK;
        const Consts k;
        const int level = params.level;
        const V e = Ops::Set16(level);
        const V factor = Ops::Set16(level <= 256 ? level : 512 - level);
        const V offset = Ops::Set16(level <= 256 ? 0 : 255 * (level - 256));
        const V colorMask = Ops::Set32(params.colorMask);
        const int whole = count / Ops::kPixels * Ops::kPixels, rest = count - whole;
        for (int row = 0; row < rows; ++row) {
            for (int i = 0; i < whole; i += Ops::kPixels) {
                const V s8 = Ops::And(Ops::Load(src + i * 4), colorMask);
                const V d8 = Ops::Load(under + i * 4);
                const V m8 = kOp == BLT_WIPE ? Ops::Load(mask + i * 4) : k.zero;
                Ops::Store(dst + i * 4, BlendStep<Mode, UseAlpha, FullLevel>(s8, d8, m8, e, factor, offset, k));
            }
            if (rest) {
                // The last pixels of the row, read and written without touching what lies
                // past the row; the arithmetic is the same.
                const V s8 = Ops::And(Ops::LoadTail(src + whole * 4, rest), colorMask);
                const V d8 = Ops::LoadTail(under + whole * 4, rest);
                const V m8 = kOp == BLT_WIPE ? Ops::LoadTail(mask + whole * 4, rest) : k.zero;
                Ops::StoreTail(dst + whole * 4, BlendStep<Mode, UseAlpha, FullLevel>(s8, d8, m8, e, factor, offset, k),
                               rest);
            }
            dst += dstStep;
            under += underStep;
            src += srcStep;
            if (kOp == BLT_WIPE) mask += maskStep;
        }
    }

    // Rows of a copy whose result is the source itself.
    static void CopyRows(uint8_t* dst, const uint8_t* src, int count, ptrdiff_t dstStep,
                         ptrdiff_t srcStep, int rows) {
        for (int row = 0; row < rows; ++row, dst += dstStep, src += srcStep)
            std::memcpy(dst, src, size_t(count) * 4);
    }

    template <uint32_t Mode, bool UseAlpha>
    static void Rows(uint8_t* dst, const uint8_t* under, const uint8_t* src, const uint8_t* mask, int count,
                     const BLTPARAMS& params, ptrdiff_t dstStep, ptrdiff_t underStep, ptrdiff_t srcStep,
                     ptrdiff_t maskStep, int rows) {
        constexpr uint32_t kOp = Mode & BLT_OPMASK;
        if constexpr (kOp == BLT_OPACITY) {
            // Above 256 the opacity level whitens the source exactly as BLT_BRIGHT does.
            if (params.level > 256) {
                Rows<(Mode & ~BLT_OPMASK) | BLT_BRIGHT, UseAlpha>(
                    dst, under, src, mask, count, params, dstStep, underStep, srcStep, maskStep, rows);
                return;
            }
        }
        if constexpr (Mode == (BLT_COPY | BLT_ALPHA_SRC) && !UseAlpha) {
            if (params.colorMask == 0xFFFFFFFFu) return CopyRows(dst, src, count, dstStep, srcStep, rows);
        }
        if constexpr ((kOp == BLT_ADD || kOp == BLT_SUB || kOp == BLT_XOR) && !UseAlpha) {
            if (params.level == 256)
                return BlendRows<Mode, false, true>(dst, under, src, mask, count, params, dstStep, underStep, srcStep,
                                                    maskStep, rows);
        }
        BlendRows<Mode, UseAlpha, false>(dst, under, src, mask, count, params, dstStep, underStep, srcStep, maskStep,
                                         rows);
    }

    // Rows of one pixel value (Fill).
    static void FillRows(uint8_t* dst, uint32_t pixel, int count, ptrdiff_t dstStep, int rows) {
        const V value = Ops::Set32(pixel);
        const int whole = count / Ops::kPixels * Ops::kPixels;
        for (int row = 0; row < rows; ++row, dst += dstStep) {
            for (int i = 0; i < whole; i += Ops::kPixels) Ops::Store(dst + i * 4, value);
            for (int i = whole; i < count; ++i) std::memcpy(dst + i * 4, &pixel, 4);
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
