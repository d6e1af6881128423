// Copies between buffers and fills: the range rules of fixed, grow and wrap buffers.
#include "tests/buffer/buffer_fixture.h"

namespace buffer_copy_test {

class BufferCopy : public BufferTest {
protected:
    RValue Make(int32_t size, int32_t kind, int32_t alignment = 1) {
        return Call("buffer_create", {Num(size), Num(kind), Num(alignment)});
    }
    // A buffer whose byte i is i + 1.
    RValue Counting(int32_t size, int32_t kind) {
        const RValue b = Make(size, kind);
        for (int32_t i = 0; i < size; ++i) Call("buffer_write", {b, Num(1), Num(i + 1)});
        return b;
    }
};

TEST_F(BufferCopy, TheUsedSizeDecidesWhetherACopyHappensNotHowMuch) {
    const RValue src = Make(16, BUFFER_FIXED);
    const RValue dest = Make(16, BUFFER_FIXED);
    Call("buffer_copy", {src, Num(0), Num(10), dest, Num(0)});
    EXPECT_EQ(Of(dest)->usedSize, 0);
    Call("buffer_poke", {src, Num(3), Num(1), Num(9)});  // used size 4
    Call("buffer_copy", {src, Num(0), Num(10), dest, Num(0)});
    EXPECT_EQ(Of(dest)->usedSize, 10);
    EXPECT_EQ(Error("buffer_copy", {src, Num(0), Num(1), src, Num(0)}), "Source and Destination buffers can't be the same");
}

TEST_F(BufferCopy, DestinationsClampGrowOrWrap) {
    struct Case {
        int32_t kind;
        int32_t size;
        const char* bytes;
    } cases[] = {
        {BUFFER_FIXED, 10, "00000000000001020304"},
        {BUFFER_GROW, 14, "0000000000000102030405060708"},
        {BUFFER_WRAP, 10, "05060708000001020304"},
    };
    for (const Case& c : cases) {
        const RValue src = Counting(8, BUFFER_FIXED);
        const RValue dest = Make(10, c.kind);
        Call("buffer_copy", {src, Num(0), Num(8), dest, Num(6)});
        EXPECT_EQ(Of(dest)->size, c.size) << c.kind;
        EXPECT_EQ(Bytes(Of(dest), 0, c.size), c.bytes) << c.kind;
    }
    const RValue wrapSource = Counting(10, BUFFER_WRAP);
    const RValue dest = Make(6, BUFFER_FIXED);
    Call("buffer_copy", {wrapSource, Num(8), Num(6), dest, Num(0)});
    EXPECT_EQ(Bytes(Of(dest), 0, 6), "090A01020304");
}

TEST_F(BufferCopy, StridedRecordsStopAtTheEndOfAFixedBuffer) {
    const RValue src = Counting(10, BUFFER_FIXED);
    const RValue dest = Make(12, BUFFER_FIXED);
    const auto index = [](const RValue& b) { return Num(double(uint32_t(b.bits))); };
    Call("buffer_copy_stride", {index(src), Num(0), Num(4), Num(4), Num(3), index(dest), Num(0), Num(4)});
    EXPECT_EQ(Bytes(Of(dest), 0, 12), "0102030405060708090A0000");
    const RValue one = Make(4, BUFFER_FIXED);
    Call("buffer_copy_stride", {index(src), Num(-1), Num(1), Num(1), Num(1), index(one), Num(0), Num(1)});
    EXPECT_EQ(Bytes(Of(one), 0, 1), "0A");
    EXPECT_EQ(Error("buffer_copy_stride", {index(src), Num(0), Num(-1), Num(1), Num(1), index(one), Num(0), Num(1)}),
              "Size cannot be a negative number");
    EXPECT_EQ(Error("buffer_copy_stride", {index(src), Num(0), Num(1), Num(1), Num(1), Num(77), Num(0), Num(1)}),
              "Illegal Destination Buffer Index 77");
}

TEST_F(BufferCopy, FillsPlaceValuesOnTheAlignmentGrid) {
    struct Case {
        int32_t size, kind, alignment, type;
        double value;
        int32_t offset, count;
        std::string before, after;
    } cases[] = {
        {16, BUFFER_FIXED, 4, 1, 7, 0, 16, std::string(32, 'F'), "07000000070000000700000007000000"},
        {10, BUFFER_FIXED, 1, 6, -1, 0, 10, std::string(20, 'A'), "FFFFFFFFFFFFFFFFAAAA"},
        {8, BUFFER_FIXED, 4, 1, 7, 2, 6, std::string(16, 'A'), "AAAA000007000000"},
        {6, BUFFER_WRAP, 1, 6, -1, 4, 8, std::string(12, 'A'), "FFFFFFFFFFFF"},
    };
    for (const Case& c : cases) {
        const RValue b = Make(c.size, c.kind, c.alignment);
        ByteBuffer* buffer = Of(b);
        for (int32_t i = 0; i < c.size; ++i) buffer->data[i] = uint8_t(std::stoi(c.before.substr(size_t(2 * i), 2), nullptr, 16));
        Call("buffer_fill", {b, Num(c.offset), Num(c.type), Num(c.value), Num(c.count)});
        EXPECT_EQ(Bytes(buffer, 0, c.size), c.after) << c.size << " " << c.alignment << " " << c.offset;
    }
}

TEST_F(BufferCopy, MemoryCopiesReportWhereTheyEnded) {
    uint8_t src[4] = {1, 2, 3, 4};
    uint8_t dest[6] = {};
    EXPECT_EQ(Buffer_CopyToMemory(dest, 6, src, 4, 0, -1, 4, true, false), 2);
    EXPECT_EQ(dest[5], 2);
    EXPECT_EQ(dest[0], 3);
    EXPECT_EQ(Buffer_CopyToMemory(dest, 6, src, 4, 0, 4, 6, false, false), -1);
    EXPECT_EQ(Buffer_CopyToMemory(nullptr, 6, src, 4, 0, 4, 0, false, false), -1);
}

}  // namespace buffer_copy_test
