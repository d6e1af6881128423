// Typed reads and writes: byte-exact encodings, alignment, the wrap phase, growth, the end of
// the buffer, texts, peeks and pokes, fast buffers and half-precision floats.
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "tests/support/address_space.h"

#include "runner/platform/sanitizers.h"
#include "tests/buffer/buffer_fixture.h"

namespace buffer_io_test {

class BufferIO : public BufferTest {};

TEST_F(BufferIO, EveryTypeWritesItsLittleEndianBytesAndReadsThemBack) {
    struct Case {
        int32_t type;
        RValue value;
        const char* bytes;
        uint32_t readKind;
        double readBack;
    } cases[] = {
        {1, Num(0x1FF), "FF", VALUE_INT32, 255},
        {2, Num(-2), "FE", VALUE_INT32, -2},
        {3, Num(0x12345), "4523", VALUE_INT32, 0x2345},
        {4, Num(-2), "FEFF", VALUE_INT32, -2},
        {5, Num(4294967295.0), "FFFFFFFF", VALUE_INT64, 4294967295.0},
        {6, Num(-1), "FFFFFFFF", VALUE_INT32, -1},
        {7, Num(1.5), "003E", VALUE_REAL, 1.5},
        {8, Num(0.25), "0000803E", VALUE_REAL, 0.25},
        {9, Num(1), "000000000000F03F", VALUE_REAL, 1},
        {10, Num(7), "01", VALUE_INT32, 1},
        {12, Num(-2), "FEFFFFFFFFFFFFFF", VALUE_INT64, -2},
    };
    for (const Case& c : cases) {
        const RValue b = Call("buffer_create", {Num(16), Num(BUFFER_FIXED), Num(1)});
        EXPECT_EQ(Number("buffer_write", {b, Num(c.type), c.value}), 0) << c.type;
        const int32_t n = int32_t(std::strlen(c.bytes) / 2);
        EXPECT_EQ(Bytes(Of(b), 0, n), c.bytes) << c.type;
        EXPECT_EQ(Of(b)->position, n);
        Call("buffer_seek", {b, Num(0), Num(0)});
        const RValue r = Call("buffer_read", {b, Num(c.type)});
        EXPECT_EQ(r.Kind(), c.readKind) << c.type;
        EXPECT_EQ(r.AsReal(), c.readBack) << c.type;
    }
}

TEST_F(BufferIO, AlignmentMovesThePositionBeforeEveryValue) {
    const RValue b = Call("buffer_create", {Num(8), Num(BUFFER_FIXED), Num(4)});
    Call("buffer_write", {b, Num(1), Num(9)});
    Call("buffer_write", {b, Num(6), Num(0x01020304)});
    EXPECT_EQ(Bytes(Of(b), 0, 8), "0900000004030201");
    EXPECT_EQ(Of(b)->usedSize, 8);
    EXPECT_EQ(Number("buffer_write", {b, Num(1), Num(1)}), -2);
    EXPECT_EQ(Of(b)->position, 8);

    const RValue t = Call("buffer_create", {Num(8), Num(BUFFER_FIXED), Num(4)});
    Call("buffer_seek", {t, Num(0), Num(1)});
    Call("buffer_write", {t, Num(11), Str("hi")});
    EXPECT_EQ(Bytes(Of(t), 4, 3), "686900");
    EXPECT_EQ(Of(t)->position, 7);
}

TEST_F(BufferIO, AWrapBufferKeepsValuesAlignedInTheStreamOfBytes) {
    const RValue b = Call("buffer_create", {Num(6), Num(BUFFER_WRAP), Num(4)});
    ByteBuffer* w = Of(b);
    Call("buffer_write", {b, Num(6), Num(0x11111111)});
    Call("buffer_write", {b, Num(6), Num(0x22222222)});
    EXPECT_EQ(Bytes(w, 0, 6), "222211112222");
    EXPECT_EQ(w->wrapPhase, 2);
    EXPECT_EQ(w->position, 2);
    EXPECT_EQ(w->usedSize, 4);
    Call("buffer_write", {b, Num(6), Num(0x33333333)});
    EXPECT_EQ(Bytes(w, 0, 6), "222233333333");
    EXPECT_EQ(w->usedSize, 6);
    // Reading goes round the same way.
    Call("buffer_seek", {b, Num(0), Num(4)});
    EXPECT_EQ(Call("buffer_read", {b, Num(6)}).i32, 0x22223333);
}

TEST_F(BufferIO, GrowBuffersDoubleUntilTheValueFits) {
    const RValue b = Call("buffer_create", {Num(0), Num(BUFFER_GROW), Num(1)});
    Call("buffer_write", {b, Num(1), Num(1)});
    EXPECT_EQ(Of(b)->size, 4);
    Call("buffer_seek", {b, Num(0), Num(4)});
    Call("buffer_write", {b, Num(9), Num(1)});
    EXPECT_EQ(Of(b)->size, 16);
    // Poke never grows.
    Call("buffer_poke", {b, Num(20), Num(1), Num(1)});
    EXPECT_EQ(Of(b)->size, 16);
}

TEST_F(BufferIO, ReadsPastTheEndFailWithAnError) {
    const RValue b = Call("buffer_create", {Num(10), Num(BUFFER_FIXED), Num(1)});
    EXPECT_EQ(Number("buffer_seek", {b, Num(0), Num(20)}), 20);
    RValue out;
    out.InitUndefined();
    EXPECT_EQ(Of(b)->Read(1, &out), -1);
    EXPECT_EQ(out.real, -3);
    EXPECT_EQ(Number("buffer_write", {b, Num(1), Num(1)}), -2);
    EXPECT_EQ(Error("buffer_read", {b, Num(1)}), "Attempting to read from outside the buffer, returning 0");
    EXPECT_EQ(Number("buffer_seek", {b, Num(2), Num(3)}), 7);
    EXPECT_EQ(Number("buffer_seek", {b, Num(1), Num(-100)}), 0);
}

TEST_F(BufferIO, TextsEndAtTheirZeroOrTheBufferEnd) {
    const RValue b = Call("buffer_create", {Num(5), Num(BUFFER_FIXED), Num(1)});
    Call("buffer_write", {b, Num(13), Str("abc")});
    Call("buffer_seek", {b, Num(0), Num(0)});
    EXPECT_EQ(Text("buffer_read", {b, Num(13)}), "abc");
    EXPECT_EQ(Of(b)->position, 4);
    Call("buffer_poke", {b, Num(4), Num(1), Num('z')});
    Call("buffer_seek", {b, Num(0), Num(4)});
    EXPECT_EQ(Text("buffer_read", {b, Num(11)}), "z");
    EXPECT_EQ(Of(b)->position, 6);
    EXPECT_EQ(Text("buffer_peek", {b, Num(0), Num(11)}), "abc");
}

TEST_F(BufferIO, PeeksAndPokesStayInsideOrWrap) {
    const RValue f = Call("buffer_create", {Num(4), Num(BUFFER_FIXED), Num(1)});
    EXPECT_EQ(Call("buffer_peek", {f, Num(3), Num(3)}).Kind(), uint32_t(VALUE_UNDEFINED));
    const RValue w = Call("buffer_create", {Num(4), Num(BUFFER_WRAP), Num(1)});
    Call("buffer_poke", {w, Num(3), Num(3), Num(0x0201)});
    EXPECT_EQ(Bytes(Of(w), 0, 4), "02000001");
    EXPECT_EQ(Call("buffer_peek", {w, Num(7), Num(3)}).i32, 0x0201);
    EXPECT_EQ(Of(w)->position, 0);
}

TEST_F(BufferIO, FastBuffersTakeSingleBytesAndGiveNumbers) {
    const RValue b = Call("buffer_create", {Num(2), Num(BUFFER_FAST), Num(1)});
    EXPECT_EQ(Number("buffer_write", {b, Num(2), Num(1)}), -4);
    EXPECT_EQ(Number("buffer_write", {b, Num(1), Num(200)}), 0);
    Call("buffer_seek", {b, Num(0), Num(0)});
    const RValue r = Call("buffer_read", {b, Num(1)});
    EXPECT_EQ(r.kind, uint32_t(VALUE_REAL));
    EXPECT_EQ(r.real, 200);
    Call("buffer_seek", {b, Num(0), Num(2)});
    RValue out;
    out.InitUndefined();
    EXPECT_EQ(Of(b)->Read(1, &out), -2);
    EXPECT_EQ(out.real, 0);
}

TEST_F(BufferIO, HalfFloatsRoundTiesAwayFromZeroAndSaturate) {
    const struct {
        double value;
        uint16_t bits;
    } cases[] = {
        {1.00048828125, 0x3C01}, {65519, 0x7BFF}, {65520, 0x7C00}, {70000, 0x7C00}, {-0.0, 0x8000},
        {std::numeric_limits<double>::quiet_NaN(), 0x7E00}, {6e-05, 0x03EE}, {1e-9, 0x0000}, {-2, 0xC000},
        {std::numeric_limits<double>::infinity(), 0x7C00},
    };
    for (const auto& c : cases) EXPECT_EQ(Buffer_FloatToHalf(c.value), c.bits) << c.value;
    EXPECT_EQ(Buffer_HalfToFloat(0x7BFF), 65504.0f);
    EXPECT_EQ(Buffer_HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_TRUE(std::isinf(Buffer_HalfToFloat(0xFC00)));
}

TEST_F(BufferIO, ResizeKeepsBytesAndPullsThePositionBack) {
    const RValue b = Call("buffer_create", {Num(8), Num(BUFFER_FIXED), Num(1)});
    Call("buffer_write", {b, Num(9), Num(1)});
    Call("buffer_resize", {b, Num(4)});
    EXPECT_EQ(Of(b)->position, 0);
    EXPECT_EQ(Of(b)->usedSize, 4);
    EXPECT_EQ(Bytes(Of(b), 0, 4), "00000000");
    Call("buffer_resize", {b, Num(6)});
    EXPECT_EQ(Bytes(Of(b), 4, 2), "0000");
    EXPECT_EQ(Error("buffer_resize", {b, Num(-1)}), "Illegal size passed to buffer_resize -1");
}

TEST_F(BufferIO, UntypedBlocksMoveAtThePosition) {
    ByteBuffer w(4, BUFFER_WRAP, 1);
    const uint8_t in[6] = {1, 2, 3, 4, 5, 6};
    w.position = 2;
    EXPECT_EQ(w.WriteData(in, 1, 6), 6);
    EXPECT_EQ(Bytes(&w, 0, 4), "03040506");
    uint8_t out[5] = {};
    w.position = 3;
    EXPECT_EQ(w.ReadData(out, 1, 5), 5);
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(out[1], 3);
    ByteBuffer f(4, BUFFER_FIXED, 1);
    f.position = 3;
    EXPECT_EQ(f.WriteData(in, 2, 3), 1);
    ByteBuffer g(0, BUFFER_GROW, 1);
    EXPECT_EQ(g.WriteData(in, 1, 6), 6);
    EXPECT_EQ(g.size, 6);
}

// A buffer whose storage cannot be had (64 MiB made, grown to, or loaded from a file whose bytes
// were had, under a limit of 1 MiB past what this process holds) throws std::bad_alloc for the
// end for want of memory: the buffer was left with no storage and the size asked for, and the
// first byte written into it went to address 0 (SIGSEGV). In a fresh copy of this program.
TEST_F(BufferIO, ABufferWhoseStorageCannotBeHadThrowsForTheEndForWantOfMemory) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no limit on the data to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int32_t kLarge = 64 << 20;
    const struct {
        const char* what;
        void (*make)(BufferIO& test);
    } cases[] = {
        {"made", [](BufferIO& t) {
             const RValue b = t.Call("buffer_create", {Num(kLarge), Num(BUFFER_FIXED), Num(1)});
             t.Call("buffer_poke", {b, Num(kLarge - 1), Num(1), Num(7)});
         }},
        {"grown to", [](BufferIO& t) {
             const RValue b = t.Call("buffer_create", {Num(1), Num(BUFFER_GROW), Num(1)});
             t.Call("buffer_poke", {b, Num(0), Num(1), Num(7)});
             t.Call("buffer_resize", {b, Num(kLarge)});
             t.Call("buffer_poke", {b, Num(kLarge - 1), Num(1), Num(7)});
         }},
        {"loaded", [](BufferIO& t) {
             t.Call("buffer_load", {t.Str("large.bin")});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                // The file's bytes are had before the limit: only the buffer's storage is refused.
                static uint8_t* bytes = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(kLarge) + 1, __FILE__, __LINE__, true));
                g_BufferFiles.saveFileExists = [](const char*) { return true; };
                g_BufferFiles.readSaveFile = [](const char*, size_t* size) {
                    *size = size_t(kLarge);
                    return std::exchange(bytes, nullptr);
                };
                test_support::LimitData(1 << 20);
                try {
                    c.make(*this);
                } catch (const std::bad_alloc&) {
                    std::_Exit(0);
                }
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

}  // namespace buffer_io_test
