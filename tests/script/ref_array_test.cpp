// Copy-on-write arrays: growing, sharing between script contexts, the index error state, the
// element operations' refusals and accessors met through elements.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace {

// Checks what arrays held in script values do when written, copied, shared, refused and read
// through accessors. Tests build arrays under one context address and then act under the same or
// another address, which decides whether a write lands in place or in a copy. Where several entry
// points share a rule, tables of small lambdas run the same checks through each of them. The
// current owner, the copy-on-write switch, the index error and the owner stack are global, so
// setup and teardown reset them around each test. Refusals show up in two ways: as a pending index
// error with a failed return, or as a raised script error whose exact text is compared.
class RefArrayTest : public ::testing::Test {
protected:
    // The index error stays set after a refused access, so a test must not start with one left by
    // the test before it.
    void SetUp() override {
        g_ArrayIndexError = {false, 0, 0, 0, -1};
        g_CopyOnWriteEnabled = true;
        g_CurrentArrayOwner = nullptr;
    }
    void TearDown() override {
        GC_FreeAllObjects();
        g_CurrentArrayOwner = nullptr;
        g_CopyOnWriteEnabled = true;
        // Pops whatever depth is left, so a test that stopped between a push and its pop does not
        // pass entries on to the next.
        GCOwnerStack_Pop(GCOwnerStack_Depth());
    }

    // Two script contexts: only their addresses matter.
    int contextA = 0;
    int contextB = 0;

    // These two helpers give a temporary a definite kind before it is handed to a function that
    // may look at, or replace, its old content.
    static RValue Number(double v) { RValue r; r.InitReal(v); return r; }
    static RValue Undefined() { RValue r; r.InitUndefined(); return r; }

    // An array value [values...] made by context A.
    RValue MakeArray(std::initializer_list<double> values) {
        // The owner is taken from the scope when the first write creates the array, so the result
        // belongs to context A even after the scope ends.
        ArrayOwnerScope scope(&contextA);
        RValue v = Undefined();
        int32_t i = 0;
        // Each write is one past the current end, so the array grows by one element a time: {1, 2}
        // is written at index 0, then at index 1.
        for (double x : values) RValue_MakeArrayWritable(&v, i++)->SetReal(x);
        return v;
    }

    // Flattens an array for comparison. The kind check is an EXPECT because gtest's ASSERT macros
    // return without a value and so cannot be used in a function that returns one.
    static std::vector<double> Numbers(const RefArray* a) {
        std::vector<double> out;
        for (int32_t i = 0; i < a->length; ++i) {
            EXPECT_EQ(a->elements[i].Kind(), VALUE_REAL) << "element " << i;
            out.push_back(a->elements[i].real);
        }
        return out;
    }
};

// --- growing ---

struct Writer {
    const char* name;
    std::function<void(RValue* array, int32_t index, double value)> write;
};

// Built once, on the first call, and handed out by reference; the lambdas capture nothing, so no
// state passes from one test to another.
const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {"MakeArrayWritable",
         [](RValue* a, int32_t i, double v) { RValue_MakeArrayWritable(a, i)->SetReal(v); }},
        {"ArrayElementForWrite",
         [](RValue* a, int32_t i, double v) {
             // The depth is compared as a difference, so the writer also works when something is
             // already on the owner stack.
             int32_t depth = GCOwnerStack_Depth();
             a->ArrayElementForWrite(i)->SetReal(v);
             // The holder is read after the write, because the write may have created the array or
             // put a copy in its place. The entry on top must be that of the array now in the
             // value.
             EXPECT_EQ(GCOwnerStack_Top(), a->arr->holder);
             // ArrayElementForWrite leaves the holder pushed and its caller takes it off. The
             // depth check that follows proves that exactly one entry was pushed.
             GCOwnerStack_Pop(1);
             EXPECT_EQ(GCOwnerStack_Depth(), depth);
         }},
        {"SetElementOrProperty",
         [](RValue* a, int32_t i, double v) {
             RValue source;
             source.InitReal(v);
             RValue_SetElementOrProperty(a, &source, nullptr, i);
         }},
    };
    return writers;
}

// Index 5 on an undefined value gives length 6: elements 0 to 4 become number 0 and element 5
// takes the 7. The second write, at 2, must leave the length at 6.
TEST_F(RefArrayTest, WritingPastTheEndFillsWithZeros) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        ArrayOwnerScope scope(&contextA);
        RValue v = Undefined();
        w.write(&v, 5, 7);
        ASSERT_EQ(v.Kind(), VALUE_ARRAY);
        EXPECT_EQ(v.arr->owner, &contextA);
        EXPECT_EQ(Numbers(v.arr), (std::vector<double>{0, 0, 0, 0, 0, 7}));
        w.write(&v, 2, 3);  // inside: no growth
        EXPECT_EQ(Numbers(v.arr), (std::vector<double>{0, 0, 3, 0, 0, 7}));
    }
}

// The old string is dropped, not moved into element 0: writing 4 at index 1 gives {0, 4}.
TEST_F(RefArrayTest, WritingIntoANonArrayValueMakesItAnArray) {
    RValue s;
    RValue_InitString(&s, "was a string");
    RValue_MakeArrayWritable(&s, 1)->SetReal(4);
    ASSERT_EQ(s.Kind(), VALUE_ARRAY);
    EXPECT_EQ(Numbers(s.arr), (std::vector<double>{0, 4}));
}

TEST_F(RefArrayTest, StoringAWholeValueOverAnArrayReplacesIt) {
    // hp[1] = 7; hp = 5;  and  hp = "text": the cell stops being an array.
    for (bool text : {false, true}) {
        RValue hp = MakeArray({0, 7});
        RValue source;
        if (text) RValue_InitString(&source, "text");
        else source.InitReal(5);
        // ARRAY_NO_INDEX means the whole value is the target. The return value is an array length,
        // so it is 0 once the cell holds a number or a string.
        EXPECT_EQ(RValue_SetElementOrProperty(&hp, &source, nullptr, ARRAY_NO_INDEX), 0);
        EXPECT_EQ(hp.Kind(), source.Kind());
        hp.Free();
        source.Free();
    }
}

// Uses a string's count to see which elements were released: 1 for the local value plus 3 elements
// makes 4, shrinking to one element leaves 2, and shrinking to none leaves 1. At length 0 the
// element storage is let go as well.
TEST_F(RefArrayTest, ShrinkingReleasesTheDroppedElements) {
    RValue text;
    RValue_InitString(&text, "t");
    RValue a = Undefined();
    for (int32_t i = 0; i < 3; ++i) RValue_MakeArrayWritable(&a, i)->Assign(text);
    EXPECT_EQ(text.str->count.load(), 4);
    RefArray_Resize(a.arr, 1);
    EXPECT_EQ(a.arr->length, 1);
    EXPECT_EQ(text.str->count.load(), 2);
    RefArray_Resize(a.arr, 0);
    EXPECT_EQ(a.arr->elements, nullptr);
    EXPECT_EQ(text.str->count.load(), 1);
    text.Free();
}

// --- copy-on-write ---

struct SharingCase {
    const char* name;
    bool shared;        // a second value holds the array
    bool fromOwner;     // the write runs in the array's own context
    bool copyOnWrite;   // the game option
    bool expectCopy;
};

TEST_F(RefArrayTest, WritesCopyOnlyASharedArrayOfAnotherContext) {
    const SharingCase cases[] = {
        {"shared, other context", true, false, true, true},
        {"shared, owner context", true, true, true, false},
        {"only reference, other context", false, false, true, false},
        {"shared, other context, copy-on-write off", true, false, false, false},
    };
    for (const Writer& w : Writers()) {
        for (const SharingCase& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.name);
            // Set for each row, since the row before may have left the switch the other way.
            g_CopyOnWriteEnabled = c.copyOnWrite;
            RValue a = MakeArray({1, 2});
            // Kept as a plain pointer that adds no reference, so the counts below are those of the
            // values a and b alone.
            RefArray* original = a.arr;
            RValue b = Undefined();
            if (c.shared) {
                // The second reference is taken under the owner's context, so that the later write
                // is the one step that runs elsewhere.
                ArrayOwnerScope scope(&contextA);
                b.Assign(a);
            }
            int32_t countBefore = original->count;
            uint64_t barriers = GC_WriteBarrierCount();
            {
                // The scope covers just the write, which makes the current owner either the
                // array's own context or a foreign one.
                ArrayOwnerScope scope(c.fromOwner ? &contextA : &contextB);
                w.write(&a, 1, 9);
            }
            if (c.expectCopy) {
                // After a copy, a holds a new array owned by the writing context with a count of
                // 1, while b still sees the old numbers. The original loses the one reference that
                // a gave up.
                ASSERT_NE(a.arr, original);
                EXPECT_EQ(Numbers(a.arr), (std::vector<double>{1, 9}));
                EXPECT_EQ(Numbers(original), (std::vector<double>{1, 2}));
                EXPECT_EQ(b.arr, original);
                EXPECT_EQ(a.arr->owner, &contextB);
                EXPECT_EQ(a.arr->count, 1);
                EXPECT_EQ(original->count, countBefore - 1);
                // Putting a different array into a value must pass through the collector's write
                // barrier, so the counter has to have moved.
                EXPECT_GT(GC_WriteBarrierCount(), barriers);
            } else {
                // Without a copy the write shows in the original itself, and neither its owner nor
                // its count changes, even when the writer was another context.
                ASSERT_EQ(a.arr, original);
                EXPECT_EQ(Numbers(original), (std::vector<double>{1, 9}));
                EXPECT_EQ(original->owner, &contextA);
                EXPECT_EQ(original->count, countBefore);
            }
            a.Free();
            b.Free();
            // Clears what this round made, so that each combination of writer and row starts with
            // no objects from the last.
            GC_FreeAllObjects();
        }
    }
}

TEST_F(RefArrayTest, GrowingWriteForElementCopiesWhateverTheCount) {
    // The element fetch for writing copies on a different owner even for the only reference;
    // without growing it never copies.
    struct Case {
        const char* name;
        bool grow;
        bool expectCopy;
    } cases[] = {{"grow", true, true}, {"no grow", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RValue a = MakeArray({1, 2});
        RefArray* original = a.arr;
        ASSERT_EQ(original->count, 1);
        RValue result = Undefined();
        // Opened after MakeArray, so the array belongs to context A while the fetch runs in
        // context B. Opened earlier it would change nothing, as MakeArray sets its own scope.
        ArrayOwnerScope scope(&contextB);
        EXPECT_TRUE(RValue_GetElementOrProperty(&result, &a, nullptr, 0, true, c.grow));
        EXPECT_EQ(a.arr != original, c.expectCopy);
        ASSERT_EQ(result.Kind(), VALUE_PTR);
        // In write mode the result is a pointer to the cell. It must point into the array that a
        // holds after the call; a pointer into the original would send the caller's write to the
        // wrong array.
        EXPECT_EQ(result.ptr, &a.arr->elements[0]);
        // The fetch also records the holder of the array it pointed into, which has to be the
        // copy's holder when a copy was made.
        EXPECT_EQ(g_CurrentArrayOwnerObject, a.arr->holder);
    }
}

// An array made by RefArray_NewSized has no owner until something reads it under a context. Each
// read path must set the owner, or the later copy decision would have none to compare with.
TEST_F(RefArrayTest, ReadsGiveAnUnownedArrayTheCurrentOwner) {
    const std::pair<const char*, std::function<void(RValue*)>> readers[] = {
        {"ArrayElement", [](RValue* v) { v->ArrayElement(0); }},
        {"GetElementOrProperty", [](RValue* v) {
             RValue r;
             r.InitUndefined();
             RValue_GetElementOrProperty(&r, v, nullptr, 0, false, false);
         }},
        {"GetElementOrProperty without index", [](RValue* v) {
             RValue r;
             r.InitUndefined();
             RValue_GetElementOrProperty(&r, v, nullptr, ARRAY_NO_INDEX, false, false);
             // Without an index the result is the whole array rather than a number, so this reader
             // has a reference to give back.
             r.Free();
         }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        RValue v;
        RValue_InitArray(&v, RefArray_NewSized(1));
        ASSERT_EQ(v.arr->owner, nullptr);
        ArrayOwnerScope scope(&contextB);
        read(&v);
        EXPECT_EQ(v.arr->owner, &contextB);
    }
}

// The range counts from the source's first element, and positions outside the source read as 0.
// Start 3 with 3 elements covers positions 3, 4 and 5 and gives {13, 0, 0}; start -1 with 2 covers
// -1 and 0 and gives {0, 10}.
TEST_F(RefArrayTest, NewCopyTakesARangeAndHandsOverTheSourceReference) {
    RValue src = MakeArray({10, 11, 12, 13});
    RefArray* source = src.arr;
    struct Case {
        int32_t start, n;
        std::vector<double> expect;
    } cases[] = {
        {0, INT32_MAX, {10, 11, 12, 13}},
        {1, 2, {11, 12}},
        {2, INT32_MAX, {12, 13}},  // "all" from an offset is the rest, not past the end
        {3, 3, {13, 0, 0}},        // past the source's end reads as 0
        {-1, 2, {0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " n " << c.n);
        // Read anew in each round, because each call takes one reference off the same source. A
        // caller that wants to keep its own reference must allow for that.
        int32_t countBefore = source->count;
        RefArray* copy = RefArray_NewCopy(source, &contextB, c.start, c.n);
        EXPECT_EQ(Numbers(copy), c.expect);
        EXPECT_EQ(copy->owner, &contextB);
        EXPECT_EQ(copy->count, 1);
        EXPECT_EQ(source->count, countBefore - 1);
    }
}

// Copying an array copies its string elements by reference: both arrays point to the same text,
// whose count goes from 1 to 2.
TEST_F(RefArrayTest, CopiesShareStringsByCount) {
    RValue a = Undefined();
    RValue_SetString(RValue_MakeArrayWritable(&a, 0), "shared");
    RefString* text = a.arr->elements[0].str;
    RefArray* copy = RefArray_NewCopy(a.arr, &contextB, 0, INT32_MAX);
    EXPECT_EQ(copy->elements[0].str, text);
    EXPECT_EQ(text->count.load(), 2);
}

// --- same-array stores and two dimensions ---

TEST_F(RefArrayTest, StoringAnElementPastTheEndOfItsOwnArray) {
    const std::pair<const char*, int32_t (*)(RValue*, const RValue*, QZObjectBase*, int32_t)> stores[] = {
        {"RefArray_SetElement", RefArray_SetElement},
        {"SetElementOrProperty", RValue_SetElementOrProperty},
    };
    for (const auto& [name, store] : stores) {
        SCOPED_TRACE(name);
        ArrayOwnerScope scope(&contextA);
        RValue a = Undefined();
        RValue_SetString(RValue_MakeArrayWritable(&a, 0), "first");
        // The source lives in the storage that the growth moves.
        EXPECT_EQ(store(&a, &a.arr->elements[0], nullptr, 10), 11);
        ASSERT_EQ(a.arr->length, 11);
        EXPECT_STREQ(RValue_StringText(a.arr->elements[10]), "first");
        EXPECT_STREQ(RValue_StringText(a.arr->elements[0]), "first");
        EXPECT_EQ(a.arr->elements[0].str->count.load(), 2);
    }
}

// Here source and destination are one cell. Turning it into an array drops its string, so the
// store must take hold of the string first for it to arrive in element 1.
TEST_F(RefArrayTest, StoringAValueIntoItsOwnElement) {
    RValue s;
    RValue_InitString(&s, "self");
    RValue_SetElementOrProperty(&s, &s, nullptr, 1);
    ASSERT_EQ(s.Kind(), VALUE_ARRAY);
    EXPECT_STREQ(RValue_StringText(s.arr->elements[1]), "self");
}

// Follows a[0][1] = 8 on {5}: the first step fetches a pointer to cell 0, the second stores
// through it at index 1. The 5 is lost and the cell becomes {0, 8}.
TEST_F(RefArrayTest, TwoDimensionalWriteReplacesANumberByAnArray) {
    ArrayOwnerScope scope(&contextA);
    RValue a = MakeArray({5});
    RValue cell = Undefined();
    ASSERT_TRUE(RValue_GetElementOrProperty(&cell, &a, nullptr, 0, true, true));
    ASSERT_EQ(cell.Kind(), VALUE_PTR);
    // The pointer leads into the array's own storage, so it is good only until that array grows or
    // is replaced.
    RValue* inner = static_cast<RValue*>(cell.ptr);
    EXPECT_EQ(inner, &a.arr->elements[0]);
    RValue value = Number(8);
    RValue_SetElementOrProperty(inner, &value, nullptr, 1);
    ASSERT_EQ(a.arr->elements[0].Kind(), VALUE_ARRAY);
    EXPECT_EQ(Numbers(a.arr->elements[0].arr), (std::vector<double>{0, 8}));
}

// A growing write fetch works on a value that is no array yet: index 3 gives length 4. The fetched
// cell is itself made an array, ready for a second index.
TEST_F(RefArrayTest, WriteModeFetchGrowsAnEmptyValue) {
    RValue v = Undefined();
    RValue cell = Undefined();
    ASSERT_TRUE(RValue_GetElementOrProperty(&cell, &v, nullptr, 3, true, true));
    ASSERT_EQ(v.Kind(), VALUE_ARRAY);
    EXPECT_EQ(v.arr->length, 4);
    EXPECT_EQ(cell.ptr, &v.arr->elements[3]);
    EXPECT_EQ(v.arr->elements[3].Kind(), VALUE_ARRAY);
}

// --- the index error state ---

struct IndexCase {
    const char* name;
    std::function<bool(RValue* array, int32_t index)> run;  // false: refused
};

TEST_F(RefArrayTest, BadIndicesLeaveTheErrorPendingAndTheArrayUnchanged) {
    const IndexCase cases[] = {
        {"RefArray_SetElement",
         [](RValue* a, int32_t i) {
             RValue s = Number(1);
             EXPECT_EQ(RefArray_SetElement(a, &s, nullptr, i), 3);  // the length
             return false;
         }},
        {"SetElementOrProperty",
         [](RValue* a, int32_t i) {
             RValue s = Number(1);
             RValue_SetElementOrProperty(a, &s, nullptr, i);
             return false;
         }},
        {"GetElementOrProperty read",
         [](RValue* a, int32_t i) {
             // Starts at 5 so that the 0 left by a refused read can be told from an untouched
             // result.
             RValue r = Number(5);
             bool ok = RValue_GetElementOrProperty(&r, a, nullptr, i, false, false);
             EXPECT_EQ(r.Kind(), VALUE_REAL);
             EXPECT_EQ(r.real, 0);
             return ok;
         }},
        {"GetElementOrProperty write",
         [](RValue* a, int32_t i) {
             RValue r = Undefined();
             return RValue_GetElementOrProperty(&r, a, nullptr, i, true, true);
         }},
    };
    // INT_MAX cannot grow (the length would not fit): refused like a negative index.
    for (int32_t index : {-1, -7, INT32_MAX}) {
        for (const IndexCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " index " << index);
            // Reset for every case; otherwise the error left by the previous one would satisfy the
            // checks even if this access reported nothing.
            g_ArrayIndexError = {false, 0, 0, 0, -1};
            ArrayOwnerScope scope(&contextA);
            RValue a = MakeArray({1, 2, 3});
            EXPECT_FALSE(c.run(&a, index));
            EXPECT_EQ(Numbers(a.arr), (std::vector<double>{1, 2, 3}));
            EXPECT_TRUE(g_ArrayIndexError.pending);
            EXPECT_EQ(g_ArrayIndexError.index, index);
            EXPECT_EQ(g_ArrayIndexError.index2, 0);
            EXPECT_EQ(g_ArrayIndexError.length, 3);
            EXPECT_EQ(g_ArrayIndexError.extra, -1);
        }
    }
}

// A read beyond the end fails without raising a script error: the caller gets false, and the error
// state holds the index asked for, 4, and the length, 1.
TEST_F(RefArrayTest, ReadingPastTheEndDoesNotGrow) {
    RValue a = MakeArray({1});
    RValue r = Undefined();
    EXPECT_FALSE(RValue_GetElementOrProperty(&r, &a, nullptr, 4, false, false));
    EXPECT_EQ(a.arr->length, 1);
    EXPECT_EQ(g_ArrayIndexError.index, 4);
    EXPECT_EQ(g_ArrayIndexError.length, 1);
}

// Both functions answer a bad index with null instead of raising an error, so their callers must
// test the pointer before storing through it.
TEST_F(RefArrayTest, CompiledWritesRefuseIndicesWithoutAnElement) {
    for (int32_t index : {-1, INT32_MAX}) {
        SCOPED_TRACE(index);
        RValue a = MakeArray({1, 2});
        EXPECT_EQ(RValue_MakeArrayWritable(&a, index), nullptr);
        EXPECT_EQ(a.arr->length, 2);
        EXPECT_EQ(a.ArrayElementForWrite(index), nullptr);
        EXPECT_EQ(GCOwnerStack_Top(), a.arr->holder);  // still pushed: the caller pops once
        GCOwnerStack_Pop(1);
    }
}

// RValue_GetArrayElement answers null for an index outside the array and for a value that is no
// array. ArrayElement is the stricter read, and raises an error in those cases.
TEST_F(RefArrayTest, RuntimeElementLookup) {
    RValue a = MakeArray({4, 5});
    RValue n = Number(1);
    EXPECT_EQ(RValue_GetArrayElement(&a, 1), &a.arr->elements[1]);
    EXPECT_EQ(RValue_GetArrayElement(&a, 2), nullptr);
    EXPECT_EQ(RValue_GetArrayElement(&a, -1), nullptr);
    EXPECT_EQ(RValue_GetArrayElement(&n, 0), nullptr);
    EXPECT_EQ(a.ArrayElement(1)->real, 5);
}

// --- script errors ---

RValue& GetterReturningSeven(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) {
    result.InitReal(7);
    return result;
}

struct ErrorCase {
    const char* name;
    std::function<void(RValue* array)> run;
    const char* message;
};

TEST_F(RefArrayTest, ErrorsAreRaisedWithTheirTexts) {
    // The flag sits on the array, not on the value, so it holds for every value that shares the
    // array.
    auto makeImmutable = [](RValue* a) { a->arr->flags |= RefArray::FLAG_IMMUTABLE; };
    const ErrorCase cases[] = {
        {"immutable, MakeArrayWritable",
         [&](RValue* a) { makeImmutable(a); RValue_MakeArrayWritable(a, 0); },
         "Unable to write to immutable array"},
        {"immutable, SetElementOrProperty",
         [&](RValue* a) { makeImmutable(a); RValue n = Number(0); RValue_SetElementOrProperty(a, &n, nullptr, 5); },
         "Unable to write to immutable array"},
        {"immutable, RefArray_SetElement",
         [&](RValue* a) { makeImmutable(a); RValue n = Number(0); RefArray_SetElement(a, &n, nullptr, 0); },
         "Unable to write to immutable array"},
        {"read past the end", [](RValue* a) { a->ArrayElement(2); },
         "index out of bounds request 2 maximum size is 2"},
        {"read at a negative index", [](RValue* a) { a->ArrayElement(-1); },
         "index out of bounds request -1 maximum size is 2"},
        {"compiled read of a number", [](RValue*) { RValue n = Number(1); n.ArrayElement(0); },
         "trying to index variable that is not an array"},
        {"element of a struct",
         [](RValue*) {
             RValue s;
             s.InitObject(QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT));
             RValue r = Undefined();
             RValue_GetElementOrProperty(&r, &s, nullptr, 0, false, false);
         },
         "trying to index a variable which is not an array"},
        {"unset argument",
         [](RValue*) { RValue u; u.InitUnset(); RValue_GetArrayElement(&u, 0); },
         "ARRAY argument is unset"},
        {"accessor without getter",
         [](RValue* a) {
             RValue p;
             // Bound to a real object, so that the missing getter is the only thing left to fail
             // on.
             p.InitObject(PropertyObject_New(a->arr->holder, nullptr, nullptr));
             RValue r = Undefined();
             RValue_GetElementOrProperty(&r, &p, nullptr, 0, false, false);
         },
         "Unable to get property"},
        {"accessor without setter",
         [](RValue* a) {
             RValue p;
             p.InitObject(PropertyObject_New(a->arr->holder, GetterReturningSeven, nullptr));
             RValue n = Number(1);
             RValue_AssignToCell(&p, &n, nullptr, 0);
         },
         "Unable to set property"},
        {"unbound accessor without self",
         [](RValue*) {
             RValue p;
             // Has a getter but no bound object, and the call below passes no self either, which
             // leaves the getter nothing to run on.
             p.InitObject(PropertyObject_New(nullptr, GetterReturningSeven, nullptr));
             RValue r = Undefined();
             RValue_GetThroughAccessor(&r, &p, nullptr, 0);
         },
         "Dynamically bound property called with NULL self"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        RValue a = MakeArray({1, 2});
        try {
            c.run(&a);
            // Reached only when the call returned normally, which means that the expected error
            // was not raised.
            ADD_FAILURE() << "no error raised";
        } catch (const QZZVSException& e) {
            EXPECT_STREQ(e.Message(), c.message);
        }
        // Checked after the error as well: a raised error must not leave a half-done write or a
        // changed length behind.
        EXPECT_EQ(Numbers(a.arr), (std::vector<double>{1, 2}));
    }
}

TEST_F(RefArrayTest, ReturningErrorsLeaveUsableResults) {
    // While this object lives, a script error returns to the function that raised it instead of
    // being thrown, so the code after each raise runs and its result matters.
    ScriptErrorSuppressor suppress;
    RValue a = MakeArray({1, 2});
    a.arr->flags |= RefArray::FLAG_IMMUTABLE;
    EXPECT_EQ(RValue_MakeArrayWritable(&a, 5), nullptr);
    EXPECT_EQ(a.arr->length, 2);

    // An indexed read of a struct hands back the whole value.
    QZObjectBase* object = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    RValue s;
    s.InitObject(object);
    RValue r = Number(3);
    EXPECT_TRUE(RValue_GetElementOrProperty(&r, &s, nullptr, 0, false, false));
    EXPECT_STREQ(Script_LastErrorText(), "trying to index a variable which is not an array");
    ASSERT_EQ(r.Kind(), VALUE_OBJECT);
    EXPECT_EQ(r.obj, object);

    RValue n = Number(1);
    // The result is a pointer to an undefined value, not null, so code that reads through it at
    // once still works.
    EXPECT_EQ(n.ArrayElement(0)->Kind(), VALUE_UNDEFINED);
}

// --- accessors ---

struct AccessorCall {
    QZObjectBase* self = nullptr;
    int32_t argc = -1;
    std::vector<RValue> args;
};
AccessorCall g_getterCall, g_setterCall;

RValue& RecordingGetter(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    g_getterCall = {self, argc, {}};
    // The arguments are copied out because the test looks at them after the call has ended, when
    // the pointers may lead nowhere.
    for (int32_t i = 0; i < argc; ++i) g_getterCall.args.push_back(*args[i]);
    result.InitReal(42);
    return result;
}

RValue& RecordingSetter(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    g_setterCall = {self, argc, {}};
    for (int32_t i = 0; i < argc; ++i) g_setterCall.args.push_back(*args[i]);  // bitwise: numbers only
    return result;
}

TEST_F(RefArrayTest, AccessorsInElementsAreCalledWithTheIndex) {
    QZObjectBase* target = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    QZObjectBase* caller = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    // A bound accessor runs on its own object whoever uses it; an unbound one runs on the caller
    // passed to the read or write. Target and caller are different objects, so a mix-up shows.
    struct Case {
        const char* name;
        QZObjectBase* bound;
        QZObjectBase* expectSelf;
    } cases[] = {{"bound", target, target}, {"unbound", nullptr, caller}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_getterCall = {};
        g_setterCall = {};
        QZObjectBase* accessor = PropertyObject_New(c.bound, RecordingGetter, RecordingSetter);
        RValue a = MakeArray({0, 0, 0});
        RValue p;
        p.InitObject(accessor);
        RValue_SetElementOrProperty(&a, &p, caller, 2);  // a plain cell takes the accessor itself

        RValue r = Undefined();
        // The getter is called with one argument, the index as a 64-bit integer, and what it
        // returns becomes the result of the read.
        EXPECT_TRUE(RValue_GetElementOrProperty(&r, &a, caller, 2, false, false));
        EXPECT_EQ(r.real, 42);
        EXPECT_EQ(g_getterCall.self, c.expectSelf);
        ASSERT_EQ(g_getterCall.argc, 1);
        EXPECT_EQ(g_getterCall.args[0].Kind(), VALUE_INT64);
        EXPECT_EQ(g_getterCall.args[0].i64, 2);

        RValue stored = Number(5);
        // The same call that stored the accessor now runs its setter, because the cell holds an
        // accessor by this time. The setter gets the value first and the index second.
        RValue_SetElementOrProperty(&a, &stored, caller, 2);
        EXPECT_EQ(g_setterCall.self, c.expectSelf);
        ASSERT_EQ(g_setterCall.argc, 2);
        EXPECT_EQ(g_setterCall.args[0].real, 5);
        EXPECT_EQ(g_setterCall.args[1].Kind(), VALUE_INT64);
        EXPECT_EQ(g_setterCall.args[1].i64, 2);
        EXPECT_EQ(a.arr->elements[2].obj, accessor);  // the cell keeps the accessor
    }
}

// An accessor held directly in a value is used for reads and writes without an index too. A write
// calls the setter and leaves the accessor in place, where an ordinary value would have been
// overwritten.
TEST_F(RefArrayTest, WholeValueReadsAndWritesGoThroughAnAccessor) {
    QZObjectBase* target = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    RValue p;
    p.InitObject(PropertyObject_New(target, RecordingGetter, RecordingSetter));
    g_getterCall = {};
    RValue r = Undefined();
    EXPECT_TRUE(RValue_GetElementOrProperty(&r, &p, nullptr, ARRAY_NO_INDEX, false, false));
    EXPECT_EQ(r.real, 42);
    EXPECT_EQ(g_getterCall.self, target);

    g_setterCall = {};
    RValue v = Number(3);
    RValue_SetElementOrProperty(&p, &v, nullptr, ARRAY_NO_INDEX);
    EXPECT_EQ(g_setterCall.args[0].real, 3);
    EXPECT_EQ(p.obj->objectKind, OBJECT_KIND_ACCESSOR);
}

TEST_F(RefArrayTest, WholeValueStoreSharesTheArray) {
    RValue a = MakeArray({1});
    RValue target = MakeArray({2, 3});
    RefArray* old = target.arr;
    int32_t countBefore = a.arr->count;
    RValue_SetElementOrProperty(&target, &a, nullptr, ARRAY_NO_INDEX);
    EXPECT_EQ(target.arr, a.arr);
    EXPECT_EQ(a.arr->count, countBefore + 1);
    // The replaced array loses the reference that target held, its only one.
    EXPECT_EQ(old->count, 0);
    // Storing an array onto itself must come out even: the reference added and the one dropped
    // belong to the same array, so its count stays where it was.
    RValue_SetElementOrProperty(&target, &target, nullptr, ARRAY_NO_INDEX);  // onto itself
    EXPECT_EQ(target.arr, a.arr);
    EXPECT_EQ(a.arr->count, countBefore + 1);
}

}  // namespace
