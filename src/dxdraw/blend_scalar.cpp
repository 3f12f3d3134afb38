// dxdraw/blend_scalar.cpp — the portable kernels and the weight tables they read.
//
// Per channel, with s' = source AND colour mask, d the destination, e the level and
// w(t) = 0 for t = 0 else t + 1 (As, Ad the alphas, Ts, Td the T bytes):
//   COPY     s'                                  USEALPHA: s' over d by w(Ts)
//   BRIGHT   (s' e) >> 8, or toward white for e > 256; USEALPHA: over d as COPY
//   OPACITY  (s' e + d (256 - e)) >> 8           USEALPHA: by w((As e) >> 8); e > 256 as BRIGHT
//   ADD      min(255, (s' k + 256 d) >> 8)       k = e, USEALPHA: w((As e) >> 8)
//   SUB      max(0, 256 d - s' k) >> 8
//   WIPE     by w(k), k = clamp(mask + e - 256, 0, 255) (USEALPHA: (k w(As)) >> 8)
//   XOR      d ^ ((s' k) >> 8)                   k = e, USEALPHA: w((As e) >> 8)
//   ATOP     by w(j), j = (Ad e) >> 8            USEALPHA: j = (((As e) >> 8)(256 - w(Td))) >> 8
// The SIMD builds compute exactly these integers, so all builds agree bit for bit.
#include <algorithm>

#include "dxdraw/blend_kernels.h"

namespace DxDraw::blend {

namespace {

BlendTables BuildTables() {
    BlendTables t{};
    for (int v = 0; v < 256; ++v) t.weight[v] = v == 0 ? 0 : v + 1;
    for (int e = 0; e <= 256; ++e)
        for (int a = 0; a < 256; ++a) t.product[e][a] = (a * e) >> 8;
    for (int i = 0; i < 768; ++i) t.wipeRamp[i] = std::clamp(i - 256, 0, 255);
    for (int ts = 0; ts < 256; ++ts)
        for (int td = 0; td < 256; ++td) {
            t.alphaSum[ts][td] = std::max(0, ts + td - 255);
            t.alphaDiff[ts][td] = 255 - std::max(0, ts - td);
        }
    return t;
}

// The source colour after the level of BLT_BRIGHT (and of BLT_OPACITY above 256).
inline int Brighten(int s, int e) {
    if (e <= 256) return (s * e) >> 8;
    const int up = e - 256;
    return (s * (256 - up) + 255 * up) >> 8;
}

inline int Mix(int s, int d, int weight) { return (s * weight + d * (256 - weight)) >> 8; }

template <uint32_t Op, bool UseAlpha>
inline uint8_t BlendChannel(const BlendTables& t, int s, int d, int ts, int td, int maskValue,
                            int e) {
    const int as = 255 - ts;
    switch (Op) {
    case BLT_COPY:
        return UseAlpha ? Mix(s, d, 256 - t.weight[ts]) : s;
    case BLT_BRIGHT: {
        const int bright = Brighten(s, e);
        return UseAlpha ? Mix(bright, d, 256 - t.weight[ts]) : bright;
    }
    case BLT_OPACITY:
        if (e > 256) {
            const int bright = Brighten(s, e);
            return UseAlpha ? Mix(bright, d, 256 - t.weight[ts]) : bright;
        }
        return UseAlpha ? Mix(s, d, t.weight[t.product[e][as]]) : Mix(s, d, e);
    case BLT_ADD: {
        const int k = UseAlpha ? t.weight[t.product[e][as]] : e;
        return std::min(255, (s * k + d * 256) >> 8);
    }
    case BLT_SUB: {
        const int k = UseAlpha ? t.weight[t.product[e][as]] : e;
        return std::max(0, d * 256 - s * k) >> 8;
    }
    case BLT_WIPE: {
        int k = t.wipeRamp[maskValue + e];
        if (UseAlpha) k = (k * t.weight[as]) >> 8;
        return Mix(s, d, t.weight[k]);
    }
    case BLT_XOR: {
        const int k = UseAlpha ? t.weight[t.product[e][as]] : e;
        return d ^ ((s * k) >> 8);
    }
    case BLT_ATOP: {
        const int j = UseAlpha ? (t.product[e][as] * (256 - t.weight[td])) >> 8
                               : t.product[e][255 - td];
        return Mix(s, d, t.weight[j]);
    }
    }
    return d;
}

template <uint32_t Mode>
inline uint8_t ResultT(const BlendTables& t, int ts, int td) {
    if ((Mode & BLT_OPMASK) == BLT_ATOP) return td;
    switch (Mode & BLT_VARIANTMASK) {
    case BLT_ALPHA_SRC: return ts;
    case BLT_ALPHA_ADD: return t.alphaSum[ts][td];
    case BLT_ALPHA_SUB: return t.alphaDiff[ts][td];
    default: return td;
    }
}

template <uint32_t Mode, bool UseAlpha>
void ScalarRows(uint8_t* dst, const uint8_t* under, const uint8_t* src, const uint8_t* mask, int count,
                const BLTPARAMS& params, ptrdiff_t dstStep, ptrdiff_t underStep, ptrdiff_t srcStep,
                ptrdiff_t maskStep, int rows) {
    constexpr uint32_t kOp = Mode & BLT_OPMASK;
    const BlendTables& t = Tables();
    const int e = params.level;
    const uint8_t colorMask[3] = {uint8_t(params.colorMask), uint8_t(params.colorMask >> 8),
                                  uint8_t(params.colorMask >> 16)};
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < count; ++i) {
            const uint8_t* s = src + i * 4;
            const uint8_t* u = under + i * 4;
            uint8_t* d = dst + i * 4;
            const int ts = s[3], td = u[3];
            const int maskValue = kOp == BLT_WIPE ? mask[i * 4] : 0;
            // u may be d: channel c is read before it is written.
            for (int c = 0; c < 3; ++c)
                d[c] = BlendChannel<kOp, UseAlpha>(t, s[c] & colorMask[c], u[c], ts, td,
                                                   maskValue, e);
            d[3] = ResultT<Mode>(t, ts, td);
        }
        dst += dstStep;
        under += underStep;
        src += srcStep;
        if (kOp == BLT_WIPE) mask += maskStep;
    }
}

template <uint32_t Mode>
constexpr RowKernel KernelFor(bool useAlpha) {
    if constexpr (!HasKernel(Mode)) {
        return nullptr;
    } else {
        return useAlpha ? &ScalarRows<Mode, true> : &ScalarRows<Mode, false>;
    }
}

template <size_t... Modes>
constexpr auto MakeTable(std::index_sequence<Modes...>) {
    struct Table {
        RowKernel plain[64], alpha[64];
    };
    return Table{{KernelFor<Modes>(false)...}, {KernelFor<Modes>(true)...}};
}

constexpr auto kScalarTable = MakeTable(std::make_index_sequence<64>{});

void ScalarFillRows(uint8_t* dst, uint32_t pixel, int count, ptrdiff_t dstStep, int rows) {
    for (int row = 0; row < rows; ++row, dst += dstStep)
        std::fill_n(reinterpret_cast<uint32_t*>(dst), count, pixel);
}

RowKernel ScalarKernel(uint32_t mode, bool useAlpha) {
    if (mode >= 64) return nullptr;
    return useAlpha ? kScalarTable.alpha[mode] : kScalarTable.plain[mode];
}

}  // namespace

const BlendTables& Tables() {
    static const BlendTables tables = BuildTables();
    return tables;
}

const KernelSet& ScalarKernels() {
    static const KernelSet set{&ScalarKernel, &ScalarFillRows};
    return set;
}

}  // namespace DxDraw::blend
