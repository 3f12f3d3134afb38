// dxdraw/view_matrix.h — the 4 × 4 matrices of the draw tree and the one matrix stack
// every traversal shares (128 matrices, made at start-up; traversals never nest).
//
// Row vectors: a point p maps to p × M.  A transform step is multiplied in front of the
// current matrix, so the step applied last acts first on the point.
#pragma once

#include <cstdint>

namespace DxDraw {

struct Matrix4 {
    float m[4][4];
};

Matrix4 IdentityMatrix();
// a × b.
Matrix4 MultiplyMatrix(const Matrix4& a, const Matrix4& b);
Matrix4 TranslationMatrix(float x, float y, float z);
Matrix4 ScaleMatrix(float x, float y, float z);
// TranslationMatrix(x, y, z) × m and ScaleMatrix(x, y, z) × m: the very floats
// MultiplyMatrix gives, for a fraction of its work (every traversal of the tree makes
// these for each group).
Matrix4 TranslateInFront(float x, float y, float z, const Matrix4& m);
Matrix4 ScaleInFront(float x, float y, float z, const Matrix4& m);
// No entry of `m` is an infinity or a NaN.
bool IsFinite(const Matrix4& m);
// Rotation by the angles (1/65,536 of a turn, low 16 bits used) about y by b, then about
// x by a, then about z by c.
Matrix4 RotationMatrix(int32_t a, int32_t b, int32_t c);
// The point (x, y, z) mapped by m; x and y of the result truncated toward zero to 16 bits.
// A coordinate no 32-bit integer holds (|v| >= 2^31, infinite) gives the 16-bit extreme
// on its side, and NaN gives 0.
void MapPoint(const Matrix4& m, float x, float y, float z, int& outX, int& outY);

inline constexpr int kMatrixStackDepth = 128;

class MatrixStack {
public:
    MatrixStack();
    // The current matrix.
    Matrix4& Top() { return m_matrices[m_nTop]; }
    // Copies the current matrix one level up; false (and no change) when the stack is full.
    bool Push();
    // Drops the current matrix; false at the bottom.
    bool Pop();
    // Back to one identity matrix.
    void Reset();
    int Depth() const { return m_nTop + 1; }

private:
    Matrix4 m_matrices[kMatrixStackDepth];
    int m_nTop = 0;
};

// The stack of the program.
MatrixStack& ViewMatrices();

// One level of the stack for the length of a scope: pushed at construction, popped on
// every way out (exceptions included).  A push refused at full depth pops nothing, so a
// tree deeper than the stack cannot unbalance it; the caller then skips what needed the
// new level.
class ScopedMatrix {
public:
    explicit ScopedMatrix(MatrixStack& stack = ViewMatrices()) : m_stack(stack), m_bPushed(stack.Push()) {}
    ~ScopedMatrix() {
        if (m_bPushed) m_stack.Pop();
    }
    ScopedMatrix(const ScopedMatrix&) = delete;
    ScopedMatrix& operator=(const ScopedMatrix&) = delete;

    bool Pushed() const { return m_bPushed; }
    // The new level (meaningful only when pushed).
    Matrix4& Top() { return m_stack.Top(); }

private:
    MatrixStack& m_stack;
    bool m_bPushed;
};

}  // namespace DxDraw
