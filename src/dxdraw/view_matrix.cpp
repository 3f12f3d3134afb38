#include "dxdraw/view_matrix.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "lib/assert.h"

namespace DxDraw {
namespace {

float AngleRadians(int32_t angle) {
    return static_cast<float>(static_cast<uint16_t>(angle)) * 2.0f * std::numbers::pi_v<float> / 65536.0f;
}

Matrix4 RotationX(float r) {
    Matrix4 m = IdentityMatrix();
    m.m[1][1] = std::cos(r);
    m.m[1][2] = std::sin(r);
    m.m[2][1] = -std::sin(r);
    m.m[2][2] = std::cos(r);
    return m;
}

Matrix4 RotationY(float r) {
    Matrix4 m = IdentityMatrix();
    m.m[0][0] = std::cos(r);
    m.m[0][2] = -std::sin(r);
    m.m[2][0] = std::sin(r);
    m.m[2][2] = std::cos(r);
    return m;
}

Matrix4 RotationZ(float r) {
    Matrix4 m = IdentityMatrix();
    m.m[0][0] = std::cos(r);
    m.m[0][1] = std::sin(r);
    m.m[1][0] = -std::sin(r);
    m.m[1][1] = std::cos(r);
    return m;
}

MatrixStack g_stack;

}  // namespace

Matrix4 IdentityMatrix() {
    Matrix4 m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

Matrix4 MultiplyMatrix(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    }
    return r;
}

Matrix4 TranslationMatrix(float x, float y, float z) {
    Matrix4 m = IdentityMatrix();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

Matrix4 ScaleMatrix(float x, float y, float z) {
    Matrix4 m = IdentityMatrix();
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    return m;
}

// Why the short forms give MultiplyMatrix's floats: its sums start at +0 and add the
// products in order, and a product by a zero of the step's matrix is ±0, which leaves a
// sum as it is (a sum from +0 is never -0) — except for 0 × an infinity or a NaN, so a
// matrix holding one takes the full product.  What remains of a row is its one product
// (by 1 for a translation's first rows), added to +0 the way the full sum adds it.

// An infinity or a NaN has all exponent bits set; told without a branch per entry.
bool IsFinite(const Matrix4& m) {
    uint32_t bits[16];
    std::memcpy(bits, m.m, sizeof(bits));
    uint32_t special = 0;
    for (uint32_t b : bits) special |= uint32_t((b & 0x7F800000u) == 0x7F800000u);
    return special == 0;
}

Matrix4 TranslateInFront(float x, float y, float z, const Matrix4& m) {
    if (!IsFinite(m)) return MultiplyMatrix(TranslationMatrix(x, y, z), m);
    Matrix4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = 0.0f + m.m[i][j];
    for (int j = 0; j < 4; ++j) r.m[3][j] = 0.0f + x * m.m[0][j];
    for (int j = 0; j < 4; ++j) r.m[3][j] += y * m.m[1][j];
    for (int j = 0; j < 4; ++j) r.m[3][j] += z * m.m[2][j];
    for (int j = 0; j < 4; ++j) r.m[3][j] += 1.0f * m.m[3][j];
    return r;
}

Matrix4 ScaleInFront(float x, float y, float z, const Matrix4& m) {
    if (!IsFinite(m)) return MultiplyMatrix(ScaleMatrix(x, y, z), m);
    const float scale[3] = {x, y, z};
    Matrix4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = 0.0f + scale[i] * m.m[i][j];
    for (int j = 0; j < 4; ++j) r.m[3][j] = 0.0f + m.m[3][j];
    return r;
}

// Row vectors: the rotation applied to the point first stands first in the product.
Matrix4 RotationMatrix(int32_t a, int32_t b, int32_t c) {
    return MultiplyMatrix(MultiplyMatrix(RotationY(AngleRadians(b)), RotationX(AngleRadians(a))),
                          RotationZ(AngleRadians(c)));
}

namespace {

// Truncation toward zero to 32 bits, then to the low 16 bits.  Beyond the 32-bit range
// there is nothing to truncate (the cast would be undefined): such a point lies far off
// on its side, and stays off the screen at the 16-bit extreme.
int16_t ScreenCoordinate(float value) {
    constexpr float kLimit = 2147483648.0f;   // 2^31
    if (std::isnan(value)) return 0;
    if (value >= kLimit) return INT16_MAX;
    if (value < -kLimit) return INT16_MIN;
    return static_cast<int16_t>(static_cast<int32_t>(value));
}

}  // namespace

void MapPoint(const Matrix4& m, float x, float y, float z, int& outX, int& outY) {
    float mx = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
    float my = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
    outX = ScreenCoordinate(mx);
    outY = ScreenCoordinate(my);
}

MatrixStack::MatrixStack() { Reset(); }

bool MatrixStack::Push() {
    TAMSEL_ASSERT(m_nTop + 1 < kMatrixStackDepth, "dxdraw/dxdraw", 0);
    if (m_nTop + 1 >= kMatrixStackDepth) return false;
    m_matrices[m_nTop + 1] = m_matrices[m_nTop];
    ++m_nTop;
    return true;
}

bool MatrixStack::Pop() {
    TAMSEL_ASSERT(m_nTop > 0, "dxdraw/dxdraw", 0);
    if (m_nTop == 0) return false;
    --m_nTop;
    return true;
}

void MatrixStack::Reset() {
    m_nTop = 0;
    m_matrices[0] = IdentityMatrix();
}

MatrixStack& ViewMatrices() { return g_stack; }

}  // namespace DxDraw
