// Values in byte buffers: the exact layout, the round trip, and hostile input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/script/value/gc.h"
#include "runner/script/value/ibuffer.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace {

// A byte stream built by hand, little-endian as the buffer writes it.
struct Stream {
    std::vector<uint8_t> bytes;
    template <typename T>
    Stream& Put(T v) {
        uint8_t raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        bytes.insert(bytes.end(), raw, raw + sizeof v);
        return *this;
    }
    Stream& U32(uint32_t v) { return Put(v); }
    Stream& S32(int32_t v) { return Put(v); }
    Stream& F64(double v) { return Put(v); }
    Stream& U64(uint64_t v) { return Put(v); }
    Stream& Text(const char* s) {
        bytes.insert(bytes.end(), s, s + std::strlen(s) + 1);
        return *this;
    }
};

std::vector<uint8_t> Serialised(const RValue& v) {
    MemoryBuffer b;
    RValue_Serialise(v, &b);
    return std::vector<uint8_t>(b.Data(), b.Data() + b.Size());
}

// An array value of n elements, each the number 0.
RValue NewArray(int32_t n) {
    RValue v;
    RValue_InitArray(&v, RefArray_NewSized(n));
    return v;
}

class ValueSerialise : public ::testing::Test {
protected:
    void TearDown() override { GC_FreeAllObjects(); }
};

TEST_F(ValueSerialise, WritesTheKindWordThenTheKindsData) {
    struct Case {
        const char* name;
        void (*make)(RValue&);
        Stream want;
    };
    const Case cases[] = {
        {"number", [](RValue& v) { v.InitReal(2.5); }, Stream().U32(0).F64(2.5)},
        {"bool", [](RValue& v) { v.InitBool(true); }, Stream().U32(13).F64(1.0)},
        {"string", [](RValue& v) { RValue_InitString(&v, "hi"); }, Stream().U32(1).Text("hi")},
        {"string without text", [](RValue& v) { RValue_InitString(&v, nullptr); }, Stream().U32(1).Text("")},
        {"pointer", [](RValue& v) { v.InitPointer(reinterpret_cast<void*>(uintptr_t(0x1234))); }, Stream().U32(3).U64(0x1234)},
        {"int32", [](RValue& v) { v.InitInt32(-2); }, Stream().U32(7).S32(-2)},
        {"int64", [](RValue& v) { v.InitInt64(-3); }, Stream().U32(10).U64(uint64_t(-3))},
        {"ref", [](RValue& v) { v.InitRef(REFTYPE_DS_MAP, 9); }, Stream().U32(15).U64(0x0200000200000009ull)},
        {"undefined", [](RValue& v) { v.InitUndefined(); }, Stream().U32(5)},
        {"null", [](RValue& v) { v.InitNull(); }, Stream().U32(12)},
        {"unset", [](RValue& v) { v.InitUnset(); }, Stream().U32(0xffffff)},
        {"struct", [](RValue& v) { v.InitObject(RefArray_New()->holder); }, Stream().U32(6)},
        {"array value without a record", [](RValue& v) { RValue_InitArray(&v, nullptr); }, Stream().U32(2).S32(0)},
        {"array", [](RValue& v) {
             v = NewArray(2);
             v.arr->elements[0].InitInt32(4);
             RValue_SetString(&v.arr->elements[1], "x");
         },
         Stream().U32(2).S32(2).U32(7).S32(4).U32(1).Text("x")},
        {"flags are not written", [](RValue& v) { v.InitReal(1); v.flags = 7; }, Stream().U32(0).F64(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RValue v;
        c.make(v);
        EXPECT_EQ(Serialised(v), c.want.bytes);
        v.Free();
    }
}

TEST_F(ValueSerialise, AnArrayOfStringsAndAnEmptyArrayReadsBackEqual) {
    RValue original = NewArray(4);
    RValue_SetString(&original.arr->elements[0], "one");
    RValue_SetString(&original.arr->elements[1], "");
    RValue_SetString(&original.arr->elements[2], "three");
    original.arr->elements[3] = NewArray(0);
    MemoryBuffer buffer;
    RValue_Serialise(original, &buffer);
    buffer.Seek(0);

    RValue back;
    back.InitUndefined();
    ASSERT_TRUE(RValue_Deserialise(&back, &buffer));
    EXPECT_EQ(buffer.Position(), buffer.Size());
    ASSERT_EQ(back.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_NE(back.arr, original.arr);
    ASSERT_EQ(back.arr->length, 4);
    const char* texts[] = {"one", "", "three"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(back.arr->elements[i].Kind(), uint32_t(VALUE_STRING));
        EXPECT_STREQ(RValue_StringText(back.arr->elements[i]), texts[i]);
        EXPECT_EQ(back.arr->elements[i].str->Length(), int32_t(std::strlen(texts[i])));
    }
    const RValue& inner = back.arr->elements[3];
    ASSERT_EQ(inner.Kind(), uint32_t(VALUE_ARRAY));
    EXPECT_EQ(inner.arr->length, 0);
    back.Free();
    original.Free();
}

TEST_F(ValueSerialise, ReadsBackEveryKind) {
    struct Case {
        const char* name;
        Stream in;
        uint32_t kind;
        uint64_t bits;  // the payload read back
    };
    double two = 2.0;
    uint64_t twoBits;
    std::memcpy(&twoBits, &two, 8);
    const Case cases[] = {
        {"number", Stream().U32(0).F64(2.0), VALUE_REAL, twoBits},
        {"bool", Stream().U32(13).F64(2.0), VALUE_BOOL, twoBits},
        {"int32", Stream().U32(7).S32(-1), VALUE_INT32, 0xffffffffull},
        {"int64", Stream().U32(10).U64(1ull << 40), VALUE_INT64, 1ull << 40},
        {"ref", Stream().U32(15).U64(0x0100000200000003ull), VALUE_REF, 0x0100000200000003ull},
        {"a pointer from outside comes back null", Stream().U32(3).U64(0xdeadbeef), VALUE_PTR, 0},
        {"a struct comes back without its object", Stream().U32(6), VALUE_OBJECT, 0},
        {"null", Stream().U32(12), VALUE_NULL, 0},
        {"unset", Stream().U32(0xffffff), VALUE_UNSET, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryBuffer buffer(c.in.bytes.data(), c.in.bytes.size());
        RValue v;
        RValue_InitString(&v, "old");  // released by the read
        v.flags = 5;
        ASSERT_TRUE(RValue_Deserialise(&v, &buffer));
        EXPECT_EQ(v.Kind(), c.kind);
        EXPECT_EQ(v.bits, c.bits);
        EXPECT_EQ(v.flags, 5u) << "flags are kept";
        EXPECT_EQ(buffer.Position(), buffer.Size());
        v.Free();
    }
}

// Reads a hostile stream: it must fail and leave a valid undefined value with its flags.
void ExpectRefused(const std::vector<uint8_t>& bytes) {
    MemoryBuffer buffer(bytes.data(), bytes.size());
    RValue v;
    RValue_InitString(&v, "old");
    v.flags = 3;
    EXPECT_FALSE(RValue_Deserialise(&v, &buffer));
    EXPECT_EQ(v.Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(v.bits, 0u);
    EXPECT_EQ(v.flags, 3u);
    v.Free();
}

TEST_F(ValueSerialise, EveryTruncationOfAValidStreamIsRefused) {
    RValue original = NewArray(3);
    RValue_SetString(&original.arr->elements[0], "text");
    RValue inner = NewArray(2);
    inner.arr->elements[0].InitInt64(7);
    inner.arr->elements[1].InitRef(REFTYPE_SPRITE, 2);
    original.arr->elements[1] = inner;
    original.arr->elements[2].InitInt32(9);
    std::vector<uint8_t> full = Serialised(original);
    original.Free();
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE("first " + std::to_string(n) + " of " + std::to_string(full.size()) + " bytes");
        ExpectRefused(std::vector<uint8_t>(full.begin(), full.begin() + long(n)));
    }
}

TEST_F(ValueSerialise, HostileStreamsAreRefused) {
    struct Case {
        const char* name;
        Stream in;
    };
    const Case cases[] = {
        {"an unknown kind", Stream().U32(99)},
        {"a kind with its top bits set", Stream().U32(0xff000000u)},
        {"a negative count", Stream().U32(2).S32(-1)},
        {"a count far beyond the bytes left", Stream().U32(2).S32(INT32_MAX).U32(5).U32(5)},
        {"a count one beyond the elements present", Stream().U32(2).S32(4).U32(5).U32(5).U32(5)},
        {"a bad element kind inside an array", Stream().U32(2).S32(2).U32(5).U32(1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(c.in.bytes);
    }
}

Stream Nested(int levels) {
    Stream s;
    for (int i = 0; i < levels - 1; ++i) s.U32(2).S32(1);
    return s.U32(2).S32(0);
}

TEST_F(ValueSerialise, NestingIsBoundedAt256Arrays) {
    {
        Stream s = Nested(256);
        MemoryBuffer buffer(s.bytes.data(), s.bytes.size());
        RValue v;
        v.InitUndefined();
        EXPECT_TRUE(RValue_Deserialise(&v, &buffer));
        v.Free();
    }
    ExpectRefused(Nested(257).bytes);
    ExpectRefused(Nested(100000).bytes);
}

TEST_F(ValueSerialise, ArraysThatCannotBeReadBackAreWrittenUndefined) {
    // An array that holds itself.
    RValue self = NewArray(2);
    self.arr->elements[0].CopyInto(self);
    self.arr->elements[1].InitReal(1);
    EXPECT_EQ(Serialised(self), Stream().U32(2).S32(2).U32(5).U32(0).F64(1).bytes);
    self.Free();

    // Arrays deeper than a reader accepts.
    RValue outer = NewArray(1);
    RValue* at = &outer.arr->elements[0];
    for (int i = 1; i < 300; ++i) {
        *at = NewArray(1);
        at = &at->arr->elements[0];
    }
    MemoryBuffer buffer;
    RValue_Serialise(outer, &buffer);
    buffer.Seek(0);
    RValue back;
    back.InitUndefined();
    ASSERT_TRUE(RValue_Deserialise(&back, &buffer));
    int depth = 0;
    for (const RValue* v = &back; v->Kind() == VALUE_ARRAY; v = &v->arr->elements[0]) ++depth;
    EXPECT_EQ(depth, 256);
    back.Free();
    outer.Free();
}

}  // namespace
