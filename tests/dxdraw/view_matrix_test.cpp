// The matrices of the draw tree: the order of the three rotations, the order of the steps
// of a view's transform, the mapping of a point to screen coordinates and the depth of
// the matrix stack.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "dxdraw/draw_tree.h"
#include "lib/assert.h"

namespace DxDraw {
namespace {

// Tests the matrix code in two ways. Where the order of steps is in question, a point goes through
// the finished matrix by Mapped and Near compares it with a place worked out by hand, which a
// wrong order would miss. Where rounding is in question, whole matrices are compared entry by
// entry with a chain of MultiplyMatrix products. The rest checks the conversion to 16-bit screen
// coordinates and the depth limit of the stack, for which the assertion handler is swapped and put
// back. Angles count 65536 units to a full turn, so 16384 is 90 degrees.
constexpr int32_t kQuarterTurn = 16384;

struct Point3 {
    float x, y, z;
};

// p × m with row vectors, unrounded.
Point3 Mapped(const Matrix4& m, Point3 p) {
    // The point counts as (x, y, z, 1), so row 3 of the matrix is added whole as the translation.
    // The fourth column is not read and nothing is divided by it.
    auto column = [&](int j) { return p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j]; };
    return {column(0), column(1), column(2)};
}

::testing::AssertionResult Near(Point3 got, Point3 want) {
    constexpr float kTolerance = 1e-3f;
    // A NaN coordinate fails these comparisons too, so it is reported as a mismatch.
    if (std::fabs(got.x - want.x) < kTolerance && std::fabs(got.y - want.y) < kTolerance &&
        std::fabs(got.z - want.z) < kTolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

// Each pair of rotations is told apart by a point that the two orders send to different
// places: the point turns about y first, then about x, then about z.
TEST(RotationMatrix, TurnsAboutYThenXThenZ) {
    struct Case {
        const char* what;
        int32_t a, b, c;
        Point3 point, expected;
    };
    // The arguments are the angles about x, y and z, in that order, though y acts first. For "y
    // before x", (100, 0, 0) turns about y to (0, 0, -100) and then about x to (0, 100, 0); with x
    // first, the point would stay on its axis and end at (0, 0, -100).
    const Case cases[] = {
        {"about z alone: x goes to y", 0, 0, kQuarterTurn, {100, 0, 0}, {0, 100, 0}},
        {"about x alone: y goes to z", kQuarterTurn, 0, 0, {0, 100, 0}, {0, 0, 100}},
        {"about y alone: x goes to -z", 0, kQuarterTurn, 0, {100, 0, 0}, {0, 0, -100}},
        {"y before x", kQuarterTurn, kQuarterTurn, 0, {100, 0, 0}, {0, 100, 0}},
        {"x before z", kQuarterTurn, 0, kQuarterTurn, {0, 100, 0}, {0, 0, 100}},
        {"y before z", 0, kQuarterTurn, kQuarterTurn, {100, 0, 0}, {0, 0, -100}},
        {"only the low 16 bits of an angle count", 0x10000 + kQuarterTurn, 0, 0, {0, 100, 0}, {0, 0, 100}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Mapped(RotationMatrix(c.a, c.b, c.c), c.point), c.expected)) << c.what;
    }
}

// The steps of ApplyTransform, as they act on a point: minus the pivot, the scale, the
// rotation, the position, the pre-rotation.  Each case is chosen so that two neighbouring
// steps in the other order would put the point elsewhere.
TEST(ApplyTransform, StepsActOnThePointInTheirOrder) {
    struct Case {
        const char* what;
        int flags;
        Point3 position, pivot, scale;
        int32_t rotationZ, preRotationZ;
        Point3 point, expected;
    };
    // Worked for the pivot case: (10 - 5) * 2 + 100 = 110, while scaling first would give 10 * 2 -
    // 5 + 100 = 115. In the pre-rotation case the origin moves to (100, 0, 0) and then turns to
    // (0, 100, 0); turned first, it would stay at (100, 0, 0). The last case shows that the
    // position has no flag: it moves the point even when flags is 0.
    const Case cases[] = {
        {"the rotation turns the point before the position moves it", kTransformRotate,
         {100, 50, 0}, {0, 0, 0}, {1, 1, 1}, kQuarterTurn, 0, {10, 0, 0}, {100, 60, 0}},
        {"the scale acts before the rotation", kTransformScale | kTransformRotate,
         {0, 0, 0}, {0, 0, 0}, {2, 1, 1}, kQuarterTurn, 0, {10, 0, 0}, {0, 20, 0}},
        {"the pivot comes off before the scale", kTransformPivot | kTransformScale,
         {100, 0, 0}, {5, 0, 0}, {2, 2, 1}, 0, 0, {10, 0, 0}, {110, 0, 0}},
        {"the pre-rotation turns the moved point", kTransformPreRotate,
         {100, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, kQuarterTurn, {0, 0, 0}, {0, 100, 0}},
        {"steps whose flags are clear do nothing", 0,
         {100, 0, 0}, {5, 0, 0}, {2, 2, 1}, kQuarterTurn, kQuarterTurn, {10, 0, 0}, {110, 0, 0}},
    };
    for (const Case& c : cases) {
        DrawView view;
        view.SetTransformFlags(c.flags);
        view.SetPosition(c.position.x, c.position.y);
        view.SetPivot(c.pivot.x, c.pivot.y, c.pivot.z);
        view.SetScale(c.scale.x, c.scale.y, c.scale.z);
        view.SetRotation(0, 0, c.rotationZ);
        view.SetPreRotation(0, 0, c.preRotationZ);
        // ApplyTransform multiplies into the matrix it is given, so starting from the identity
        // leaves the view's own steps alone.
        Matrix4 matrix = IdentityMatrix();
        view.ApplyTransform(matrix);
        EXPECT_TRUE(Near(Mapped(matrix, c.point), c.expected)) << c.what;
    }
}

// A view's transform goes in front of what its parents built: the parent's steps act on
// the point after the child's.
TEST(ApplyTransform, ComesInFrontOfTheParentsMatrix) {
    DrawView child;
    child.SetTransformFlags(kTransformRotate);
    child.SetRotation(0, 0, kQuarterTurn);
    Matrix4 matrix = TranslationMatrix(100, 0, 0);   // what a parent at (100, 0) built
    child.ApplyTransform(matrix);
    // The child turns (10, 0, 0) to (0, 10, 0), then the parent adds 100 to x. With the parent
    // first, the point would be (110, 0, 0) and turn to (0, 110, 0).
    EXPECT_TRUE(Near(Mapped(matrix, {10, 0, 0}), {100, 10, 0}));
}

// The short forms must give MultiplyMatrix's floats bit for bit (a screen position one
// float apart can truncate to another pixel): signed zeros, products that round, an
// infinity or a NaN somewhere in the matrix.
TEST(InFrontForms, GiveTheFullProductBitForBit) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    Matrix4 rounding = RotationMatrix(1234, 40000, 777);
    rounding.m[3][0] = 123.456f;
    rounding.m[3][1] = -0.0f;
    rounding.m[3][2] = 1e30f;
    Matrix4 negativeZeros = IdentityMatrix();
    // A full product adds +0 terms to each entry, and -0 + 0 is +0. A short form that merely
    // copies such an entry would keep the minus sign and differ in its bits.
    negativeZeros.m[0][1] = negativeZeros.m[2][0] = negativeZeros.m[3][3] = -0.0f;
    Matrix4 infinite = IdentityMatrix();
    // In the full product 0 * infinity is NaN, which spreads up column 0 into rows whose own
    // entries are finite. A short form that skips its zero terms would miss that.
    infinite.m[3][0] = kInf;
    Matrix4 notANumber = TranslationMatrix(5, 6, 7);
    notANumber.m[1][2] = kNaN;
    const Matrix4 matrices[] = {IdentityMatrix(), rounding, negativeZeros, infinite, notANumber};
    struct Step {
        float x, y, z;
    };
    const Step steps[] = {{0, 0, 0}, {-0.0f, -0.0f, -0.0f}, {0.1f, -3.7f, 1e-20f}, {1, 1, 1}, {2.5f, 0, -1}, {kInf, 1, 0}};
    // Compares bytes because == takes -0 and +0 as equal. Two NaNs count as the same whatever
    // their bits, since their sign and payload carry no result. Stops at the first entry that
    // differs.
    auto same = [](const Matrix4& got, const Matrix4& want) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (std::memcmp(&got.m[i][j], &want.m[i][j], sizeof(float)) != 0 &&
                    !(std::isnan(got.m[i][j]) && std::isnan(want.m[i][j])))
                    return ::testing::AssertionFailure() << "entry [" << i << "][" << j << "]: " << got.m[i][j]
                                                         << " instead of " << want.m[i][j];
        return ::testing::AssertionSuccess();
    };
    for (size_t m = 0; m < std::size(matrices); ++m) {
        for (const Step& s : steps) {
            SCOPED_TRACE(::testing::Message() << "matrix " << m << ", step (" << s.x << ", " << s.y << ", " << s.z << ")");
            EXPECT_TRUE(same(TranslateInFront(s.x, s.y, s.z, matrices[m]),
                             MultiplyMatrix(TranslationMatrix(s.x, s.y, s.z), matrices[m])));
            EXPECT_TRUE(same(ScaleInFront(s.x, s.y, s.z, matrices[m]), MultiplyMatrix(ScaleMatrix(s.x, s.y, s.z), matrices[m])));
        }
    }
}

// ApplyTransform with its short forms and the steps it leaves out (a scale of 1, a pivot
// of 0) against the plain chain of full products, bit for bit.
TEST(ApplyTransform, GivesThePlainChainOfProductsBitForBit) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int flags;
        Point3 position, pivot, scale;
        Matrix4 parent;
    };
    // About 27 degrees and then a shift by fractions: entries that round, so a sum formed in
    // another order can show in the last bit.
    const Matrix4 turned = MultiplyMatrix(RotationMatrix(0, 0, 5000), TranslationMatrix(0.3f, -7.1f, 0));
    // Leaving out a scale of 1 or a pivot of 0 is exact only while the entries are finite. In the
    // overflow case 3e38 + 3e38 passes the largest float, about 3.4e38, and becomes infinity
    // although both inputs are finite; the next full product then makes 0 * infinity, a NaN. No
    // case sets a rotation flag, so the reference chain needs just position, scale and pivot.
    const Case cases[] = {
        {"a plain view", kTransformPivot | kTransformScale, {12, 34, 0}, {0, 0, 0}, {1, 1, 1}, TranslationMatrix(5, 6, 0)},
        {"negative zeros", kTransformPivot | kTransformScale, {-0.0f, -0.0f, -0.0f}, {-0.0f, -0.0f, -0.0f}, {1, 1, 1}, turned},
        {"a pivot", kTransformPivot | kTransformScale, {100, 0, 0}, {5, 3, 0}, {1, 1, 1}, turned},
        {"a scale", kTransformPivot | kTransformScale, {100, 0, 0}, {0, 0, 0}, {2, 0.5f, 1}, turned},
        {"a sum that overflows", kTransformPivot | kTransformScale, {3e38f, 0, 0}, {0, 0, 0}, {1, 1, 1},
         TranslationMatrix(3e38f, 0, 0)},
        {"an infinite parent", kTransformPivot | kTransformScale, {1, 2, 0}, {0, 0, 0}, {1, 1, 1},
         TranslationMatrix(kInf, 0, 0)},
        {"a position that is no number", kTransformPivot | kTransformScale, {kNaN, 2, 0}, {0, 0, 0}, {1, 1, 1},
         IdentityMatrix()},
        {"no steps but the position", 0, {7, 8, 0}, {5, 5, 5}, {3, 3, 3}, turned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawView view;
        view.SetTransformFlags(c.flags);
        view.SetPosition(c.position.x, c.position.y);
        view.SetPivot(c.pivot.x, c.pivot.y, c.pivot.z);
        view.SetScale(c.scale.x, c.scale.y, c.scale.z);
        // A copy, because ApplyTransform changes it in place and the reference chain starts from
        // the same parent.
        Matrix4 got = c.parent;
        view.ApplyTransform(got);
        // Each product goes in front of the last, so the step multiplied in last acts on the point
        // first: pivot, scale, position, parent. The z is 0 because SetPosition takes only x and
        // y.
        Matrix4 want = MultiplyMatrix(TranslationMatrix(c.position.x, c.position.y, 0), c.parent);
        if (c.flags & kTransformScale) want = MultiplyMatrix(ScaleMatrix(c.scale.x, c.scale.y, c.scale.z), want);
        if (c.flags & kTransformPivot) want = MultiplyMatrix(TranslationMatrix(-c.pivot.x, -c.pivot.y, -c.pivot.z), want);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const bool same = std::memcmp(&got.m[i][j], &want.m[i][j], sizeof(float)) == 0 ||
                                  (std::isnan(got.m[i][j]) && std::isnan(want.m[i][j]));
                EXPECT_TRUE(same) << "entry [" << i << "][" << j << "]: " << got.m[i][j] << " instead of " << want.m[i][j];
            }
    }
}

TEST(MapPoint, TruncatesTowardZeroTo16BitsAndKeepsFarPointsFarOff) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float value;
        int expected;
    };
    // Values that fit 32 bits are cut to an integer and keep their low 16 bits as a signed number:
    // 40000 - 65536 = -25536, 65543 - 65536 = 7, and 2^31 - 128 ends in 0xFF80, which is -128.
    // Outside that range the result sticks at the 16-bit limit on its side, so a far point does
    // not wrap back onto the screen.
    const Case cases[] = {
        {"a fraction is dropped", 12.9f, 12},
        {"toward zero below it too", -12.9f, -12},
        {"beyond 16 bits the low 16 are kept", 40000.0f, 40000 - 65536},
        {"a whole turn of 16 bits", 65543.0f, 7},
        {"the largest float below 2^31", 2147483520.0f, -128},
        {"-2^31 is still a 32-bit integer", -2147483648.0f, 0},
        {"2^31 and beyond stay at the right", 2147483648.0f, INT16_MAX},
        {"far beyond", 3e9f, INT16_MAX},
        {"far beyond on the left", -3e9f, INT16_MIN},
        {"infinity", kInfinity, INT16_MAX},
        {"minus infinity", -kInfinity, INT16_MIN},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    const Matrix4 identity = IdentityMatrix();
    for (const Case& c : cases) {
        // Start from 1, so that a 0 after the first call must have been written by it.
        int x = 1, y = 1;
        MapPoint(identity, c.value, 0, 0, x, y);
        EXPECT_EQ(x, c.expected) << c.what;
        // For an infinite value, a sum formed as in Mapped gives infinity * 0, a NaN, for the
        // other axis; the 0 expected here then rests on the rule for NaN.
        EXPECT_EQ(y, 0) << c.what;
        MapPoint(identity, 0, c.value, 0, x, y);
        EXPECT_EQ(y, c.expected) << c.what;
    }
}

// Global because the handler is a plain function, with no object to keep the count in.
int g_assertions = 0;
// Returns to its caller, so a refused Push runs on and the test can look at what it left behind.
void CountAssertion(const char*, const char*, int) { ++g_assertions; }

TEST(MatrixStack, RefusesAPushAtFullDepthAndScopesPopOnlyWhatTheyPushed) {
    g_assertions = 0;
    lib::AssertHandler previous = lib::SetAssertHandler(&CountAssertion);
    MatrixStack stack;
    // A new stack already holds one level, so one push fewer than kMatrixStackDepth fills it.
    for (int depth = 1; depth < kMatrixStackDepth; ++depth) ASSERT_TRUE(stack.Push());
    EXPECT_EQ(stack.Depth(), kMatrixStackDepth);
    // A mark on the top level, to show whether the refused push writes to it.
    stack.Top() = TranslationMatrix(7, 0, 0);
    {
        // The inner block makes the destructor run before the depth is checked again: it must pop
        // only if its own push succeeded.
        ScopedMatrix refused(stack);
        EXPECT_FALSE(refused.Pushed());
        EXPECT_EQ(stack.Depth(), kMatrixStackDepth);
    }
    EXPECT_EQ(stack.Depth(), kMatrixStackDepth) << "a refused push popped a level";
    EXPECT_EQ(stack.Top().m[3][0], 7.0f) << "a refused push changed the top matrix";
    // Exactly one: neither the pushes that filled the stack nor the destructor of the refused
    // scope may add to the count.
    EXPECT_EQ(g_assertions, 1) << "the refused push reports the assertion";
    stack.Reset();
    {
        ScopedMatrix level(stack);
        EXPECT_TRUE(level.Pushed());
        EXPECT_EQ(stack.Depth(), 2);
    }
    EXPECT_EQ(stack.Depth(), 1);
    // The handler stays set beyond this test, so the previous one goes back for whatever runs next
    // in the process.
    lib::SetAssertHandler(previous);
}

}  // namespace
}  // namespace DxDraw
