// Reference counting: counts start at 1, Release to 0 deletes, a release at 0 asserts
// ("0", lib/combase, line 38) and does nothing, QueryInterface answers IUnknown and the
// object's own identifier only; CComBaseT forwards to an outer object.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>
#include <vector>

#include "lib/combase.h"

namespace {

struct IThing : IUnknown {
    static constexpr IID kIid = {0x6b0f1e2a, 0x91c3, 0x4d1e, {0x8a, 0x10, 0x21, 0x5e, 0x77, 0x03, 0xc4, 0x19}};
};
constexpr IID kOtherIid = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44}};

// Holds copies of the texts, so the record does not depend on how long the reporter's strings
// live.
struct AssertRecord {
    std::string expression, file;
    int line;
};
std::vector<AssertRecord> g_asserts;

void RecordAssert(const char* expression, const char* file, int line) {
    g_asserts.push_back({expression, file, line});
}

// Counts its destructions.  Its destroying delete keeps the storage and skips the
// destructor, so after the last Release the object is still there, at count 0, and the
// release-at-0 path can be called on it without touching freed memory.
class Thing final : public CComImpl<IThing> {
public:
    static int deletions;
    void operator delete(Thing* thing, std::destroying_delete_t) {
        ++deletions;
        (void)thing;
    }
    // Ends the object for real. A plain delete would only count, so the tests call this once per
    // object, after the last Release and the last look at it.
    void Free() {
        this->~Thing();
        ::operator delete(this);
    }
};
int Thing::deletions = 0;

class CountingTest : public ::testing::Test {
protected:
    // The counter and the list are shared by all tests, so each one starts them from zero. The
    // recording handler returns, which lets a test look at the object after a refused release.
    void SetUp() override {
        g_asserts.clear();
        Thing::deletions = 0;
        m_previous = lib::SetAssertHandler(RecordAssert);
    }
    void TearDown() override { lib::SetAssertHandler(m_previous); }

private:
    lib::AssertHandler m_previous = nullptr;
};

}  // namespace

TEST_F(CountingTest, CountsFromOneAndDeletesAtZero) {
    Thing* thing = new Thing;
    EXPECT_EQ(thing->RefCount(), 1u);
    EXPECT_EQ(thing->AddRef(), 2u);
    EXPECT_EQ(thing->Release(), 1u);
    EXPECT_EQ(Thing::deletions, 0);
    EXPECT_EQ(thing->Release(), 0u);
    EXPECT_EQ(Thing::deletions, 1);
    EXPECT_TRUE(g_asserts.empty());
    thing->Free();
}

TEST_F(CountingTest, ReleaseAtZeroAssertsAndDoesNothing) {
    Thing* thing = new Thing;
    thing->Release();
    ASSERT_EQ(Thing::deletions, 1);
    // The object is still in its storage, because the destroying delete only counted, so this call
    // is valid here.
    EXPECT_EQ(thing->Release(), 0u);
    EXPECT_EQ(Thing::deletions, 1) << "no second deletion";
    EXPECT_EQ(thing->RefCount(), 0u);
    ASSERT_EQ(g_asserts.size(), 1u);
    EXPECT_EQ(g_asserts[0].expression, "0");
    EXPECT_EQ(g_asserts[0].file, "lib/combase");
    EXPECT_EQ(g_asserts[0].line, 38);
    thing->Free();
}

TEST_F(CountingTest, QueryInterfaceAnswersOnlyItsIdentifiers) {
    Thing* thing = new Thing;
    void* object = nullptr;
    EXPECT_EQ(thing->QueryInterface(IID_IUnknown, &object), S_OK);
    // The IUnknown answer must be the same pointer as the object's own interface.
    EXPECT_EQ(object, static_cast<IThing*>(thing));
    EXPECT_EQ(thing->QueryInterface(IThing::kIid, &object), S_OK);
    EXPECT_EQ(thing->RefCount(), 3u) << "each answer adds a reference";
    // Filled with a non-null value first, so the check below proves that a failed query clears the
    // result.
    object = thing;
    EXPECT_EQ(thing->QueryInterface(kOtherIid, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(thing->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    // Neither the unknown identifier nor the null result pointer may add a reference. Three
    // releases are therefore due: one for the creation and two for the answered queries.
    EXPECT_EQ(thing->RefCount(), 3u);
    thing->Release();
    thing->Release();
    thing->Release();
    EXPECT_EQ(Thing::deletions, 1);
    thing->Free();
}

TEST_F(CountingTest, ReleasesFromManyThreadsDeleteExactlyOnce) {
    Thing* thing = new Thing;
    constexpr int kThreads = 8, kEach = 1000;
    // The object starts with 1 reference and gets 8 * 1000 - 1 = 7999 more, which matches the 8000
    // releases of the threads exactly.
    for (int i = 0; i < kThreads * kEach - 1; ++i) thing->AddRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([thing] {
            for (int i = 0; i < kEach; ++i) thing->Release();
        });
    for (auto& thread : threads) thread.join();
    // A lost update would show up here: the count would reach 0 too early and bring an assertion,
    // or would never reach it and leave deletions at 0.
    EXPECT_EQ(Thing::deletions, 1);
    EXPECT_TRUE(g_asserts.empty());
    thing->Free();
}

namespace {

// A database-style object on CComBaseT, with and without an outer object.
struct Inner final : CComBaseT<IUnknown> {
    static int deletions;
    // Without an outer object the calls work on the object's own count; with one they go to that
    // object instead.
    explicit Inner(IUnknown* outer = nullptr) : CComBaseT<IUnknown>(outer) {}
    // Keeps the storage like Thing's delete does, so that Release can be called at count 0 and
    // Free does the real clean-up.
    void operator delete(Inner* inner, std::destroying_delete_t) {
        ++deletions;
        (void)inner;
    }
    void Free() {
        this->~Inner();
        ::operator delete(this);
    }
};
int Inner::deletions = 0;

}  // namespace

// Inner::deletions is not reset by the fixture, so the tests that use it do so themselves.
TEST_F(CountingTest, BaseReleaseAtZeroReturnsZeroWithoutDeletingAgain) {
    Inner::deletions = 0;
    Inner* inner = new Inner;
    EXPECT_EQ(inner->AddRef(), 2u);
    EXPECT_EQ(inner->Release(), 1u);
    EXPECT_EQ(inner->Release(), 0u);
    EXPECT_EQ(Inner::deletions, 1);
    EXPECT_EQ(inner->Release(), 0u);
    EXPECT_EQ(Inner::deletions, 1);
    inner->Free();
}

TEST_F(CountingTest, BaseForwardsToTheOuterObject) {
    Thing* outer = new Thing;
    Inner::deletions = 0;
    Inner* inner = new Inner(outer);
    // The outer count goes from 1 to 2 here and to 3 with the query. The two releases through
    // inner bring it back to 1, and the direct one below ends it.
    EXPECT_EQ(inner->AddRef(), 2u) << "the outer object's count";
    void* object = nullptr;
    EXPECT_EQ(inner->QueryInterface(IThing::kIid, &object), S_OK);
    EXPECT_EQ(object, static_cast<IThing*>(outer));
    EXPECT_EQ(outer->RefCount(), 3u);
    inner->Release();
    inner->Release();
    EXPECT_EQ(outer->Release(), 0u);
    EXPECT_EQ(Thing::deletions, 1);
    EXPECT_EQ(Inner::deletions, 0) << "the inner count was never touched";
    // InnerRelease works on the inner object's own count, which is still 1 because the calls above
    // went to the outer object. One call is enough to delete it.
    EXPECT_EQ(inner->InnerRelease(), 0u);
    EXPECT_EQ(Inner::deletions, 1);
    inner->Free();
    outer->Free();
}
