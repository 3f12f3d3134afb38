// Ref<T> over both kinds of counted object (the plain CountedObject and an atomic COM-style
// object): each holder gives back exactly the one reference it holds, on every way out of
// a scope, exceptions included.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "lib/combase.h"
#include "lib/counted_object.h"
#include "lib/ref.h"

namespace {

// Counts destructor runs of two kinds of counted object, so a reference given back too often or
// not at all shows as a wrong total. The typed tests run once for Plain and once for Thing, and
// also read the reference count while holders come and go. The last test moves a holder of a
// derived class into a holder of its base.
int g_destroyed = 0;

struct Plain : lib::CountedObject {
    ~Plain() override { ++g_destroyed; }
};
struct DerivedPlain : Plain {};

struct IThing : IUnknown {
    static constexpr IID kIid = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
};
struct Thing : CComImpl<IThing> {
    ~Thing() override { ++g_destroyed; }
};

template <class T>
class RefTest : public ::testing::Test {
protected:
    // The counter is global, so it has to start from zero before each typed test.
    void SetUp() override { g_destroyed = 0; }
};
using CountedKinds = ::testing::Types<Plain, Thing>;
TYPED_TEST_SUITE(RefTest, CountedKinds);

TYPED_TEST(RefTest, TakesOverOrSharesAndGivesBackOnce) {
    // The raw pointer stops owning the object once owner takes it over. Reading RefCount through
    // it is valid while some Ref still holds the object.
    auto* object = new TypeParam();
    {
        lib::Ref<TypeParam> owner(object);
        EXPECT_EQ(object->RefCount(), 1u) << "taking over must not add a reference";
        {
            lib::Ref<TypeParam> copy = owner;
            lib::Ref<TypeParam> shared = lib::Ref<TypeParam>::Share(object);
            EXPECT_EQ(object->RefCount(), 3u);
            lib::Ref<TypeParam> moved = std::move(copy);
            EXPECT_FALSE(copy);
            EXPECT_EQ(object->RefCount(), 3u) << "a move hands the reference on";
            moved = moved;   // a self-assignment keeps what it holds
            EXPECT_EQ(object->RefCount(), 3u);
            shared = nullptr;
            EXPECT_EQ(object->RefCount(), 2u);
        }
        // The move emptied copy and the null emptied shared, so the end of the inner scope gives
        // back one reference, the one in moved: 2 becomes 1.
        EXPECT_EQ(object->RefCount(), 1u);
        EXPECT_EQ(g_destroyed, 0);
    }
    EXPECT_EQ(g_destroyed, 1);
}

TYPED_TEST(RefTest, ResetAndDetachHandOverWithoutLosingAReference) {
    lib::Ref<TypeParam> holder(new TypeParam());
    holder.Reset(new TypeParam());
    EXPECT_EQ(g_destroyed, 1) << "Reset gives back the old reference";
    TypeParam* raw = holder.Detach();
    EXPECT_FALSE(holder);
    EXPECT_EQ(raw->RefCount(), 1u);
    holder.Reset();
    EXPECT_EQ(g_destroyed, 1) << "a detached object belongs to the caller";
    // Detach left the count at 1, so this single Release destroys the second object.
    raw->Release();
    EXPECT_EQ(g_destroyed, 2);
}

TYPED_TEST(RefTest, AnExceptionReleasesEveryHolderOnce) {
    auto* object = new TypeParam();
    lib::Ref<TypeParam> outer(object);
    EXPECT_THROW(
        {
            lib::Ref<TypeParam> first = outer;
            lib::Ref<TypeParam> second = lib::Ref<TypeParam>::Share(object);
            throw std::runtime_error("a failing step");
        },
        std::runtime_error);
    // Unwinding has destroyed first and second by now, which takes the count from 3 back to 1.
    EXPECT_EQ(object->RefCount(), 1u);
    outer.Reset();
    EXPECT_EQ(g_destroyed, 1);
}

TEST(Ref, MovesFromADerivedClass) {
    // A plain TEST does not run the SetUp of the fixture, so the counter is reset by hand.
    g_destroyed = 0;
    lib::Ref<DerivedPlain> derived(new DerivedPlain());
    lib::Ref<Plain> base = std::move(derived);
    EXPECT_FALSE(derived);
    EXPECT_EQ(base->RefCount(), 1);
    base.Reset();
    EXPECT_EQ(g_destroyed, 1);
}

}  // namespace
