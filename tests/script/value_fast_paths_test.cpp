// The inline paths of compiled code against the general routines they shortcut: comparisons
// against the pair matrix, string equality against byte order, the forms of a string record's
// text, and array storage that grows ahead of the length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "runner/script/memory/bucket.h"
#include "runner/script/value/compare.h"
#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"
#include "tests/support/builtin_call.h"

namespace value_fast_paths_test {

RValue Num(double v) { RValue r; r.InitReal(v); return r; }
RValue I32(int32_t v) { RValue r; r.InitInt32(v); return r; }
RValue Bool(bool v) { RValue r; r.InitBool(v); return r; }

int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

class EpsilonScope {
public:
    explicit EpsilonScope(double eps) : saved_(g_CompareEpsilon) { g_CompareEpsilon = eps; }
    ~EpsilonScope() { g_CompareEpsilon = saved_; }

private:
    double saved_;
};

// Every helper of compiled code must answer as the matrix does, on the pairs the inline paths
// take (numbers, a number and an int32) and on their neighbours (bools).
TEST(ValueFastPaths, ComparisonHelpersAnswerAsTheMatrix) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<RValue> values;
    for (double d : {0.0, -0.0, 1.0, -1.0, 1.000001, 1.0001, 0.1 + 0.2, 0.3, 16777216.0, 1e300, inf, -inf, nan})
        values.push_back(Num(d));
    for (int32_t i : {0, 1, -1, 16777217, INT32_MAX, INT32_MIN}) values.push_back(I32(i));
    values.push_back(Bool(true));
    values.push_back(Bool(false));

    for (double eps : {0.00001, 0.0, 0.5}) {
        EpsilonScope scope(eps);
        for (const RValue& a : values) {
            for (const RValue& b : values) {
                SCOPED_TRACE(testing::Message() << "eps " << eps << ": kinds " << a.Kind() << "/" << b.Kind()
                                                << ", values " << a.real << "/" << b.real << " " << a.i32 << "/"
                                                << b.i32);
                const int32_t code = RValue_CompareByTable(a, b, eps, true);
                EXPECT_EQ(RValue_Compare(a, b, eps, false), code);
                EXPECT_EQ(a.Equals(b), code == 0);
                EXPECT_EQ(a.NotEquals(b), code != 0);
                EXPECT_EQ(a.Less(b), code < 0 && code != COMPARE_INCOMPARABLE);
                EXPECT_EQ(a.LessEquals(b), code < 1 && code != COMPARE_INCOMPARABLE);
                EXPECT_EQ(a.Greater(b), code > 0);
                EXPECT_EQ(a.GreaterEquals(b), code >= 0);
                if (b.Kind() == VALUE_INT32) {
                    const int32_t asNumber = RValue_CompareByTable(a, Num(b.i32), eps, true);
                    EXPECT_EQ(a.EqualsInt(b.i32), asNumber == 0);
                    EXPECT_EQ(a.LessInt(b.i32), asNumber < 0 && asNumber != COMPARE_INCOMPARABLE);
                    EXPECT_EQ(a.GreaterEqualsInt(b.i32), asNumber >= 0);
                }
            }
        }
    }
}

class StringFastPaths : public ::testing::Test, public BuiltinCaller {
protected:
    void TearDown() override { Release(); }
    RValue Literal(const char* text) {
        RValue r;
        RValue_InitLiteralString(&r, text);
        return Keep(r);
    }
    static RValue NoText() {
        RValue r;
        r.str = nullptr;
        r.flags = 0;
        r.kind = VALUE_STRING;
        return r;
    }
};

// Equality decides by length and bytes, in word-sized pieces for short texts: every length up to
// past two words, with the difference at the first, a middle and the last byte.
TEST_F(StringFastPaths, EqualityAndOrderAgreeWithByteOrder) {
    for (size_t n = 0; n <= 20; ++n) {
        std::string base(n, 'a');
        for (size_t i = 0; i < n; ++i) base[i] = char('a' + (i * 7) % 26);
        std::vector<std::string> others = {base, base + "x"};
        if (n > 0) others.push_back(base.substr(0, n - 1));
        for (size_t at : {size_t(0), n / 2, n ? n - 1 : 0}) {
            if (at >= n) continue;
            std::string changed = base;
            changed[at] = char(changed[at] + 1);
            others.push_back(changed);
            changed[at] = '\xe9';  // a byte above 0x7f orders after ASCII
            others.push_back(changed);
        }
        const RValue a = Str(base.c_str());
        for (const std::string& text : others) {
            SCOPED_TRACE("\"" + base + "\" against \"" + text + "\"");
            const RValue b = Str(text.c_str());
            const int order = Sign(std::strcmp(base.c_str(), text.c_str()));
            EXPECT_EQ(a.Equals(b), order == 0);
            EXPECT_EQ(RValue_Compare(a, b, g_CompareEpsilon, false), order);
            EXPECT_EQ(RValue_Compare(b, a, g_CompareEpsilon, false), -order);
            EXPECT_EQ(a.Less(b), order < 0);
        }
    }
}

TEST_F(StringFastPaths, MissingTextIsTheEmptyTextAndARecordEqualsItself) {
    const RValue empty = Str("");
    const RValue emptyLiteral = Literal("");
    const RValue word = Literal("word");
    const RValue none = NoText();
    RValue noTextRecord;
    RValue_InitString(&noTextRecord, nullptr);  // a record without text
    struct Case {
        const char* name;
        RValue a, b;
        bool equal;
        int order;
    };
    const Case cases[] = {
        {"missing, missing", none, none, true, 0},
        {"missing, empty", none, empty, true, 0},
        {"record without text, empty literal", noTextRecord, emptyLiteral, true, 0},
        {"missing, word", none, word, false, 1},
        {"word, record without text", word, noTextRecord, false, 1},
        {"one record", word, word, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.Equals(c.b), c.equal);
        EXPECT_EQ(c.b.Equals(c.a), c.equal);
        EXPECT_EQ(RValue_Compare(c.a, c.b, g_CompareEpsilon, false), c.order);
    }
    noTextRecord.Free();
}

// The pools show what a release gives back; they are on here also in sanitizer builds.
class StringRecordForms : public ::testing::Test {
protected:
    void SetUp() override { poolsWere_ = MemoryManager::SetPoolsEnabled(true); }
    void TearDown() override { MemoryManager::SetPoolsEnabled(poolsWere_); }
    static void* Alloc(size_t n) { return MemoryManager::Alloc(n, "Tests/Strings", 1, false); }
    static int32_t UsedIn16() {
        void* probe = Alloc(16);
        CBucketBase* pool = MemoryManager::FindPool(probe);
        MemoryManager::Free(probe);
        return pool->UsedCount();
    }

private:
    bool poolsWere_ = false;
};

TEST_F(StringRecordForms, EveryFormFreesWhatItOwns) {
    CBucketBase* pool32 = nullptr;
    {
        void* probe = Alloc(32);
        pool32 = MemoryManager::FindPool(probe);
        MemoryManager::Free(probe);
    }
    const int32_t used16 = UsedIn16();
    const int32_t used32 = pool32->UsedCount();

    RefString* made = RefString::New("twelve bytes");  // record and text in one 32-byte block
    EXPECT_TRUE(made->HasInlineText());
    EXPECT_STREQ(made->Text(), "twelve bytes");
    EXPECT_EQ(pool32->UsedCount(), used32 + 1);
    EXPECT_EQ(UsedIn16(), used16);

    char* block = static_cast<char*>(Alloc(8));
    std::memcpy(block, "adopt", 6);
    RefString* adopted = RefString::Adopt(block, 5);  // a separate text block
    EXPECT_FALSE(adopted->HasInlineText());
    EXPECT_EQ(adopted->Text(), block);

    RValue literal;
    static const char kLiteral[] = "literal";
    RValue_InitLiteralString(&literal, kLiteral);
    EXPECT_FALSE(literal.str->HasInlineText());

    RefString::Release(made);
    RefString::Release(adopted);
    literal.Free();
    EXPECT_STREQ(kLiteral, "literal");
    EXPECT_EQ(pool32->UsedCount(), used32);
    EXPECT_EQ(UsedIn16(), used16);
}

TEST_F(StringRecordForms, AnAdoptedBlockRightAfterItsRecordIsStillFreed) {
    // The last element freed is the next one given: find two neighbouring elements, free the
    // lower one and adopt the upper one, so that the new record lands right before its text.
    const int32_t used16 = UsedIn16();
    std::vector<char*> held;
    std::set<char*> addresses;
    char* text = nullptr;
    for (int i = 0; i < 4000 && !text; ++i) {
        char* block = static_cast<char*>(Alloc(16));
        held.push_back(block);
        addresses.insert(block);
        char* lower = addresses.count(block - 16) ? block - 16 : (addresses.count(block + 16) ? block : nullptr);
        if (!lower) continue;
        text = lower + 16;
        MemoryManager::Free(lower);
        std::erase(held, lower);
        std::erase(held, text);
    }
    ASSERT_NE(text, nullptr) << "no neighbouring elements found";
    std::memcpy(text, "neighbour", 10);
    RefString* r = RefString::Adopt(text, 9);
    EXPECT_EQ(r->Text(), text);
    EXPECT_FALSE(r->HasInlineText());
    RefString::Release(r);
    for (char* block : held) MemoryManager::Free(block);
    EXPECT_EQ(UsedIn16(), used16);
}

class ArrayStorage : public ::testing::Test {
protected:
    void TearDown() override {
        GC_FreeAllObjects();
        g_CurrentArrayOwner = nullptr;
    }
    int self_ = 0;
};

TEST_F(ArrayStorage, AppendsMoveTheStorageOnlyNowAndThen) {
    ArrayOwnerScope owner(&self_);
    RValue a;
    a.InitUndefined();
    std::set<const RValue*> blocks;
    constexpr int32_t kLength = 2000;
    for (int32_t i = 0; i < kLength; ++i) {
        RValue_MakeArrayWritable(&a, i)->SetReal(i);
        blocks.insert(a.arr->elements);
        ASSERT_EQ(a.arr->length, i + 1);
        ASSERT_GE(MemoryManager::BlockSize(a.arr->elements), size_t(i + 1) * sizeof(RValue));
    }
    EXPECT_LT(blocks.size(), 30u);  // growth by half: about log1.5(2000) moves
    for (int32_t i = 0; i < kLength; ++i) ASSERT_EQ(a.ArrayElement(i)->real, i);
    a.Free();
}

TEST_F(ArrayStorage, RoomLeftByShrinkingReadsAsZeroWhenGrownInto) {
    ArrayOwnerScope owner(&self_);
    RValue text;
    RValue_InitString(&text, "held");
    RValue a;
    a.InitUndefined();
    for (int32_t i = 0; i < 16; ++i) RValue_MakeArrayWritable(&a, i)->Assign(text);
    EXPECT_EQ(text.str->count.load(), 17);
    RefArray_Resize(a.arr, 12);  // small enough a cut that the block may stay
    EXPECT_EQ(text.str->count.load(), 13);
    RValue_MakeArrayWritable(&a, 14)->SetReal(5);
    ASSERT_EQ(a.arr->length, 15);
    for (int32_t i = 12; i < 14; ++i) {
        EXPECT_EQ(a.arr->elements[i].Kind(), VALUE_REAL) << i;
        EXPECT_EQ(a.arr->elements[i].real, 0) << i;
    }
    EXPECT_EQ(a.arr->elements[14].real, 5);
    RefArray_Resize(a.arr, 0);
    EXPECT_EQ(a.arr->elements, nullptr);
    EXPECT_EQ(text.str->count.load(), 1);
    a.Free();
    text.Free();
}

TEST_F(ArrayStorage, InlineWritesStayWithTheOwnerOrTheOnlyReference) {
    int other = 0;
    RValue a;
    a.InitUndefined();
    {
        ArrayOwnerScope scope(&self_);
        RValue_MakeArrayWritable(&a, 3)->SetReal(1);
    }
    RefArray* original = a.arr;
    a.arr->owner = nullptr;  // as an array that no context has touched yet
    {
        ArrayOwnerScope scope(&other);
        RValue_MakeArrayWritable(&a, 0)->SetReal(2);  // the only reference: in place, owner taken
    }
    EXPECT_EQ(a.arr, original);
    EXPECT_EQ(a.arr->owner, &other);
    RValue second;
    second.CopyInto(a);
    {
        ArrayOwnerScope scope(&self_);
        RValue_MakeArrayWritable(&a, 1)->SetReal(3);  // shared, another context: a copy
    }
    EXPECT_NE(a.arr, original);
    EXPECT_EQ(second.arr->elements[1].real, 0);
    EXPECT_EQ(a.arr->elements[1].real, 3);
    second.Free();
    a.Free();
}

}  // namespace value_fast_paths_test
