// The variable store: the key hash, the order by key then creation, lookups ignoring
// case, operand values, and the snapshot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_fixture.h"

namespace {

using namespace TextScript;
using script_test::Utf8;

// The base class empties the store and the snapshot before each test; both are shared by the whole
// process.
class VariablesTest : public script_test::ScriptTest {};

TEST_F(VariablesTest, KeyOfAsciiNamesDependsOnTheFirstCharacterOnly) {
    // The product wraps at 32 bits. The high byte of an ASCII character is zero and ends the hash,
    // so later characters do not count.
    EXPECT_EQ(VariableKey(u"A"), 65u * 0x12345678u);
    EXPECT_EQ(VariableKey(u"ABC"), VariableKey(u"A"));
    EXPECT_EQ(VariableKey(u"abc"), VariableKey(u"ABC"));
    EXPECT_EQ(VariableKey(u""), 0u);
    // U+597D: bytes 7D 59, then the next character's low byte … until a zero byte.
    uint32_t key = 0;
    // Each step turns the key left by one bit and adds the next byte times the constant.
    for (uint32_t byte : {0x7Du, 0x59u, 0x41u}) key = ((key << 1) | (key >> 31)) + byte * 0x12345678u;
    EXPECT_EQ(VariableKey(u"\u597DA"), key);
}

TEST_F(VariablesTest, RecordsAreOrderedByKeyThenCreation) {
    VariableTable& store = VariableStore();
    // All six names share two keys. Within a key the order of insertion holds, so A0 comes last of
    // the A names, and b3 sorts with the B names but keeps its small letter.
    for (const char16_t* name : {u"B2", u"A1", u"B1", u"A2", u"b3", u"A0"}) store.Insert(name, 0);
    std::vector<std::string> order;
    for (const auto& [key, record] : store) order.push_back(Utf8(record->Name()));
    // 'A' × 0x12345678 = 0x9F49F478 < 'B' × 0x12345678 = 0xB17E4AF0.
    EXPECT_EQ(order, (std::vector<std::string>{"A1", "A2", "A0", "B2", "B1", "b3"}));
}

TEST_F(VariablesTest, FindIgnoresCaseAndEnsureSkipsNumbers) {
    VariableTable& store = VariableStore();
    store.Insert(u"abc", 4);  // as loaded from a slot
    ASSERT_NE(store.Find(u"ABC"), nullptr);
    EXPECT_EQ(store.Find(u"ABC")->m_nValue, 4);
    EXPECT_EQ(store.Find(u"AB"), nullptr);
    store.Ensure(u"ABC");
    store.Ensure(u"12");
    store.Ensure(u"X");
    // Only abc and X: ABC was found as abc, and 12 is a number.
    EXPECT_EQ(store.Size(), 2u);
    EXPECT_EQ(store.FindOrCreate(u"x"), store.Find(u"X"));
}

TEST_F(VariablesTest, OperandValues) {
    VariableStore().Insert(u"V", -5);
    // W is missing and gives the fallback 99. Numbers wrap at 32 bits, so 4294967297 (2^32 + 1)
    // becomes 1. Once the first character is a digit the rest count as digits too: 1A is 1 × 10 +
    // (65 - 48) = 27.
    struct Case {
        const char16_t* operand;
        int32_t value;
    } cases[] = {{u"V", -5}, {u"v", -5}, {u"W", 99}, {u"0", 0}, {u"42", 42}, {u"4294967297", 1}, {u"1A", 27}};
    for (const Case& c : cases) EXPECT_EQ(VariableStore().ValueOf(c.operand, 99), c.value) << Utf8(c.operand);
}

TEST_F(VariablesTest, SnapshotCopiesInOrderAndStaysApart) {
    VariableStore().Insert(u"B", 2);
    VariableStore().Insert(u"A", 1);
    TakeVariableSnapshot();
    VariableStore().Find(u"A")->m_nValue = 10;
    std::string copy;
    for (const auto& [key, record] : VariableSnapshot()) copy += Utf8(record->Name()) + std::to_string(record->m_nValue);
    // A comes first by key although B was inserted first, and it keeps the 1 it had before the
    // store changed.
    EXPECT_EQ(copy, "A1B2");
}

}  // namespace
