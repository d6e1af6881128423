// User vertex buffers called as compiled code calls them: writing by format, growth, freezing,
// submitting through the batch and on their own, the copies from byte buffers and between
// vertex buffers, and the texts of their errors.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "runner/buffer/buffer_services.h"
#include "runner/buffer/buffer_table.h"
#include "runner/graphics/vertex_buffer.h"
#include "runner/graphics/vertex_buffer_builtins.h"
#include "runner/graphics/vertex_format.h"
#include "runner/graphics/vertex_format_builtins.h"
#include "runner/script/error/error.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"

namespace vertex_buffer_test {

// Calls the vertex buffer built-ins by name through Call and Error, then looks at the results in
// three places: the built-ins' own answers, the VertexBuffer behind the handle, and the draws
// logged by the recording device. A buffer goes through create, begin, element writes, end, then
// submit or freeze; Format and Filled build the common starting points. Buffers, formats and the
// choice of checked or unchecked writers are global, so the tables are emptied around each test
// and a test that changes the writers sets them back.
class VertexBufferTest : public GraphicsTest, public BuiltinCaller {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        runtime.emplace(&clock);
        // Both tables are global and are emptied first, so handles start from a known state. The
        // built-ins are registered after that, formats before vertex buffers, and the registration
        // test finds the latter by counting back from the end of the function table.
        VertexFormat_DeleteAll();
        VertexBuffer_DeleteAll();
        VertexFormat_RegisterFunctions();
        VertexBuffer_RegisterFunctions();
        VertexBuffer_Install();
    }
    void TearDown() override {
        Release();
        // Tables are emptied while the runtime still exists; the runtime then goes before the
        // graphics, the reverse of SetUp.
        VertexBuffer_DeleteAll();
        VertexFormat_DeleteAll();
        Buffer_DestroyAll();
        runtime.reset();
        GraphicsTest::TearDown();
    }
    // A format from the add built-ins, in order.
    RValue Format(const std::vector<const char*>& adds) {
        // The order of the adds fixes each element's byte offset. An empty list gives a format
        // without elements, which the error tests need because vertex_begin refuses it.
        Call("vertex_format_begin", {});
        for (const char* add : adds) Call(add, {});
        return Call("vertex_format_end", {});
    }
    // 2D position and colour: 12 bytes.
    RValue PositionColour() { return Format({"vertex_format_add_position", "vertex_format_add_colour"}); }
    // Position, colour, texture coordinate: 20 bytes.
    RValue Textured() {
        return Format({"vertex_format_add_position", "vertex_format_add_colour", "vertex_format_add_texcoord"});
    }
    // A buffer written with n position-colour vertices (x = i, y = 2i, opaque white).
    RValue Filled(const RValue& format, int n) {
        RValue vb = Call("vertex_create_buffer", {});
        Call("vertex_begin", {vb, format});
        for (int i = 0; i < n; ++i) {
            Call("vertex_position", {vb, Num(i), Num(2 * i)});
            Call("vertex_colour", {vb, Num(0xFFFFFF), Num(1)});
        }
        Call("vertex_end", {vb});
        return vb;
    }
    // A byte buffer whose used part is the bytes 0, 1, 2 ... (mod 256).
    RValue Bytes(int32_t used, int32_t size = 0, int32_t kind = BUFFER_GROW) {
        // A size of 0 means as large as the used part, and at least one byte, so an empty used
        // part still gets a buffer.
        const int32_t index = Buffer_Create(size ? size : (used ? used : 1), kind, 1);
        ByteBuffer* b = Buffer_Get(index);
        for (int32_t i = 0; i < b->size; ++i) b->data[i] = uint8_t(i);
        b->usedSize = used;
        RValue r;
        r.InitRef(REFTYPE_BUFFER, uint32_t(index));
        return r;
    }
    static VertexBuffer* Vb(const RValue& handle) { return VertexBuffer_FromIndex(int32_t(handle.bits)); }
    // The index sits in bits for a reference but in real for a number, so the kind decides which
    // field is read.
    static int32_t Number(const RValue& r) { return int32_t(r.Kind() == VALUE_REF ? int64_t(r.bits) : int64_t(r.real)); }

    // Declared before runtime, which is given its address: members are destroyed in reverse order,
    // so the clock outlives the runtime.
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
};

TEST_F(VertexBufferTest, RegisteredInTheirOrderWithTheirArgumentCounts) {
    const std::vector<std::pair<std::string, int32_t>> buffers = {
        {"vertex_create_buffer", 0}, {"vertex_create_buffer_ext", 1}, {"vertex_delete_buffer", 1},
        {"vertex_begin", 2},         {"vertex_end", 1},               {"vertex_position", 3},
        {"vertex_position_3d", 4},   {"vertex_colour", 3},            {"vertex_color", 3},
        {"vertex_argb", 2},          {"vertex_texcoord", 3},          {"vertex_normal", 4},
        {"vertex_float1", 2},        {"vertex_float2", 3},            {"vertex_float3", 4},
        {"vertex_float4", 5},        {"vertex_ubyte4", 5},            {"vertex_submit", 3},
        {"vertex_freeze", 1},        {"vertex_get_number", 1},        {"vertex_get_buffer_size", 1},
        {"vertex_create_buffer_from_buffer", 2}, {"vertex_create_buffer_from_buffer_ext", 4},
        {"vertex_update_buffer_from_buffer", -1}, {"vertex_update_buffer_from_vertex", -1},
    };
    // Other built-ins come first in the table, so the expected list is matched against its end. A
    // built-in added or moved must change in both places. A count of -1 means a variable number,
    // checked by the built-in itself.
    const int32_t first = Function_Count() - int32_t(buffers.size());
    ASSERT_GE(first, 0);
    for (size_t i = 0; i < buffers.size(); ++i) {
        const BuiltinFunctionEntry* e = Function_Entry(first + int32_t(i));
        EXPECT_EQ(e->name, buffers[i].first);
        EXPECT_EQ(e->argumentCount, buffers[i].second) << buffers[i].first;
    }
}

TEST_F(VertexBufferTest, WritersFillTheFormatsLayoutAndMemoryGrowsByHalfPlusAVertex) {
    RValue format = Textured();
    RValue vb = Call("vertex_create_buffer_ext", {Num(0)});
    EXPECT_EQ(Call("vertex_get_buffer_size", {vb}).real, 256);
    Call("vertex_begin", {vb, format});
    for (int i = 0; i < 13; ++i) {
        Call("vertex_position", {vb, Num(i), Num(-i)});
        Call("vertex_colour", {vb, Num(0x123456), Num(0.5)});
        Call("vertex_texcoord", {vb, Num(0.25), Num(1)});
        // A vertex takes 20 bytes: 12 of them fill 240 of 256, and the 13th would end at 260. The
        // memory then grows by half its size plus one vertex, 256 + 128 + 20 = 404.
        EXPECT_EQ(Call("vertex_get_buffer_size", {vb}).real, i < 12 ? 256 : 256 + 128 + 20) << i;
    }
    Call("vertex_end", {vb});
    EXPECT_EQ(Call("vertex_get_number", {vb}).real, 13);
    // The vertex that forced the growth is read, at byte 240, so its elements must have landed in
    // the new memory. memcpy is used because the memory is plain bytes.
    const uint8_t* v = Vb(vb)->memory + 20 * 12;
    float f[2];
    uint32_t colour;
    std::memcpy(f, v, 8);
    std::memcpy(&colour, v + 8, 4);
    EXPECT_EQ(f[0], 12.0f);
    EXPECT_EQ(f[1], -12.0f);
    EXPECT_EQ(colour, 0x7F123456u);
    std::memcpy(f, v + 12, 8);
    EXPECT_EQ(f[0], 0.25f);
    EXPECT_EQ(f[1], 1.0f);
}

TEST_F(VertexBufferTest, ColourAlphaIsScaledAndLimitedToAByte) {
    const struct {
        double alpha;
        uint32_t top;
    } cases[] = {{1.0, 0xFF}, {2.0, 0xFF}, {-1.0, 0x00}, {0.5, 0x7F}, {0.0, 0x00}};
    RValue format = PositionColour();
    for (const auto& c : cases) {
        RValue vb = Call("vertex_create_buffer", {});
        Call("vertex_begin", {vb, format});
        Call("vertex_position", {vb, Num(0), Num(0)});
        // The top byte of the colour argument, 0xFF, is thrown away and replaced by the alpha: 0.5
        // x 255 = 127.5 is cut to 0x7F, 2.0 stops at 0xFF and -1.0 at 0.
        Call("vertex_colour", {vb, Num(double(0xFF00AABBu)), Num(c.alpha)});
        uint32_t colour;
        std::memcpy(&colour, Vb(vb)->memory + 8, 4);
        EXPECT_EQ(colour, (c.top << 24) | 0xAABBu) << c.alpha;
    }
}

TEST_F(VertexBufferTest, OutOfOrderWritesWarnOnceAndARepeatedElementIsRefused) {
    RValue format = PositionColour();
    RValue vb = Call("vertex_create_buffer", {});
    Call("vertex_begin", {vb, format});
    {
        platform_test::ConsoleCapture console;
        // Colour comes before position, against the format. The captured text is compared as a
        // whole, so a second warning from the position call would fail the test.
        Call("vertex_colour", {vb, Num(0), Num(1)});
        Call("vertex_position", {vb, Num(1), Num(2)});
        EXPECT_EQ(console.Text(),
                  "warning - vertex_colour - vertex buffer is being filled out of order, should be filled in same order "
                  "as format declaration\n");
    }
    // The order does not matter for completeness: the vertex counts once all its elements are
    // written.
    EXPECT_EQ(Call("vertex_get_number", {vb}).real, 1);
    // Starts a second vertex with its position only. Another position would overwrite it, so it is
    // refused, and vertex_end refuses to leave the vertex half written.
    Call("vertex_position", {vb, Num(1), Num(2)});
    EXPECT_NE(Error("vertex_position", {vb, Num(1), Num(2)})
                  .find("VERTEX BUILDER: element already written, must write the whole vertex first"),
              std::string::npos);
    EXPECT_NE(Error("vertex_end", {vb}).find("Must finish writing vertex before end."), std::string::npos);
}

TEST_F(VertexBufferTest, ErrorsOfTheBuiltInsNameTheirFault) {
    RValue format = PositionColour();
    RValue empty = Format({});
    // One buffer for each state that a built-in can refuse: open is begun but not ended, fresh has
    // never been begun, frozen has given up its memory, and unbegun was ended without a begin,
    // which vertex_submit still treats as not finished. Num(40) names no buffer.
    RValue open = Call("vertex_create_buffer", {});
    Call("vertex_begin", {open, format});
    RValue fresh = Call("vertex_create_buffer", {});
    RValue frozen = Filled(format, 3);
    ASSERT_EQ(Call("vertex_freeze", {frozen}).real, 0);
    RValue unbegun = Call("vertex_create_buffer", {});
    Call("vertex_end", {unbegun});
    RValue nothing = Num(40);
    // Frozen buffers refuse primitive kind 6, which an unfrozen one accepts: the batch can turn a
    // fan into a list, but a frozen buffer is drawn without the batch.
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    } cases[] = {
        {"vertex_create_buffer", {Num(1)}, "vertex_create_buffer: Illegal argument count"},
        {"vertex_delete_buffer", {nothing}, "vertex_delete_buffer: Invalid vertex buffer specified"},
        {"vertex_begin", {nothing, format}, "Illegal vertex buffer specified"},
        {"vertex_begin", {frozen, format}, "Illegal vertex buffer specified"},
        {"vertex_begin", {fresh, Num(0x1000040)}, "Illegal vertex format specified"},
        {"vertex_begin", {fresh, empty}, "Illegal vertex format specified"},
        {"vertex_end", {frozen}, "Illegal vertex buffer specified."},
        {"vertex_position", {nothing, Num(0), Num(0)}, "VERTEX BUILDER: Illegal vertex buffer specified."},
        {"vertex_position", {frozen, Num(0), Num(0)}, "VERTEX BUILDER: Illegal vertex buffer specified."},
        {"vertex_position", {fresh, Num(0), Num(0)}, "VERTEX BUILDER: Must use vertex_begin() before writing to buffer"},
        {"vertex_normal", {open, Num(0), Num(0), Num(1)}, "VERTEX BUILDER: Vertex format does not contain selected type."},
        {"vertex_float3", {open, Num(0), Num(0), Num(1)}, "VERTEX BUILDER: Vertex format does not contain selected type."},
        {"vertex_submit", {nothing, Num(4), Num(-1)}, "vertex_submit: Illegal vertex buffer specified."},
        {"vertex_submit", {open, Num(4), Num(-1)}, "vertex_submit: Must finish with vertex_end() before submitting."},
        {"vertex_submit", {unbegun, Num(4), Num(-1)}, "vertex_submit: Must finish with vertex_end() before submitting."},
        {"vertex_submit", {frozen, Num(6), Num(-1)}, "vertex_submit: Primitive type error."},
        {"vertex_submit", {frozen, Num(0), Num(-1)}, "vertex_submit: Primitive type error."},
        {"vertex_submit", {frozen, Num(4), Num(7777)}, "vertex_submit: trying to use a texture that does not exist"},
        {"vertex_freeze", {nothing}, "vertex_freeze: Illegal vertex buffer specified."},
        {"vertex_freeze", {frozen}, "vertex_freeze: Illegal vertex buffer specified."},
        {"vertex_freeze", {open}, "vertex_freeze: must end the vertex builder first"},
        {"vertex_get_number", {nothing}, "vertex_get_number: specified vertex buffer doesn't exists"},
        {"vertex_get_buffer_size", {nothing}, "Vertex Buffer index is out of range"},
    };
    for (const auto& c : cases) {
        std::vector<RValue> args = c.args;
        EXPECT_NE(Error(c.name, args).find(c.error), std::string::npos) << c.name << " -> " << c.error;
    }
    // A frozen buffer still reports the memory it had.
    EXPECT_EQ(Call("vertex_get_buffer_size", {frozen}).real, 32768);
}

TEST_F(VertexBufferTest, SubmitCopiesTheVerticesIntoTheBatchAndAFrozenBufferDrawsOnItsOwn) {
    RValue format = PositionColour();
    RValue vb = Filled(format, 3);
    // Copied now because the freeze drops the memory, and the same 3 x 12 bytes are compared with
    // the frozen draw later.
    const std::vector<uint8_t> written(Vb(vb)->memory, Vb(vb)->memory + 36);
    Call("vertex_submit", {vb, Num(4), Num(-1)});
    Call("vertex_submit", {vb, Num(4), Num(-1)});
    VertexBuilder_Flush();
    ASSERT_EQ(device.draws.size(), 1u) << "two submits of one key merge";
    EXPECT_EQ(device.draws[0].count, 6);
    EXPECT_EQ(std::vector<uint8_t>(device.draws[0].vertices.begin(), device.draws[0].vertices.begin() + 36), written);

    device.ClearLog();
    ASSERT_EQ(Call("vertex_freeze", {vb}).real, 0);
    EXPECT_EQ(Vb(vb)->memory, nullptr);
    // No flush follows these two submits: a frozen buffer goes straight to the device, from the
    // copy made at the freeze.
    Call("vertex_submit", {vb, Num(4), Num(-1)});
    Call("vertex_submit", {vb, Num(4), Num(-1)});
    ASSERT_EQ(device.draws.size(), 2u) << "a frozen buffer is always its own draw";
    EXPECT_EQ(device.draws[1].vertices, written);
    EXPECT_EQ(device.draws[1].type, kPrimTriangleList);

    // An unfrozen fan is accepted (the batch draws it as a list).
    device.ClearLog();
    RValue fan = Filled(format, 4);
    Call("vertex_submit", {fan, Num(6), Num(-1)});
    VertexBuilder_Flush();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].count, 6);
}

TEST_F(VertexBufferTest, LargeListsGoInPiecesAndOtherKindsAreRefused) {
    RValue format = Textured();
    RValue vb = Call("vertex_create_buffer", {});
    Call("vertex_begin", {vb, format});
    for (int i = 0; i < 20000; ++i) {
        Call("vertex_position", {vb, Num(i % 640), Num(1)});
        Call("vertex_colour", {vb, Num(0xFFFFFF), Num(1)});
        Call("vertex_texcoord", {vb, Num(0), Num(0)});
    }
    Call("vertex_end", {vb});
    {
        platform_test::ConsoleCapture console;
        // allocCalls counts requests to the batch: no change shows that the refusal came before
        // any room was taken.
        const int64_t before = VertexBuilder_Stats().allocCalls;
        // Kind 5 is refused as a whole, where kind 4 below is cut up: a list can be split between
        // triangles, and 16383 = 3 x 5461 keeps each one whole.
        Call("vertex_submit", {vb, Num(5), Num(-1)});
        VertexBuilder_Flush();
        EXPECT_EQ(console.Text(), "vertex_submit()::size exceeds maximum allowable size\n");
        EXPECT_EQ(VertexBuilder_Stats().allocCalls, before);
        EXPECT_TRUE(device.draws.empty());
    }
    const int64_t before = VertexBuilder_Stats().allocCalls;
    Call("vertex_submit", {vb, Num(4), Num(-1)});
    VertexBuilder_Flush();
    EXPECT_EQ(VertexBuilder_Stats().allocCalls - before, 2) << "16383 vertices, then the other 3617";
    // The batch may split or join the pieces, so the draws are added up instead of counted.
    int32_t drawn = 0;
    for (const auto& d : device.draws) drawn += d.count;
    EXPECT_EQ(drawn, 20000);
}

TEST_F(VertexBufferTest, NothingPastTheWrittenBytesIsReadAndFreedMemoryIsNeverUploaded) {
    RValue format = PositionColour();
    // Unchecked writers count a vertex per element: two single floats make a "vertex" of 8 of
    // its 12 bytes, which the submit must not read on past.
    VertexBuffer_SelectWriters(false);
    RValue vb = Call("vertex_create_buffer", {});
    Call("vertex_begin", {vb, format});
    Call("vertex_float1", {vb, Num(1)});
    Call("vertex_float1", {vb, Num(2)});
    Call("vertex_end", {vb});
    VertexBuffer_SelectWriters(true);
    EXPECT_EQ(Call("vertex_get_number", {vb}).real, 1);
    // The count is 1 but 8 bytes hold no whole vertex of 12, so the submit draws nothing. The
    // figure in g_BufferVertexBuffers goes by bytes as well, and reads 0 where vertex_get_number
    // reads 1.
    Call("vertex_submit", {vb, Num(1), Num(-1)});
    VertexBuilder_Flush();
    EXPECT_TRUE(device.draws.empty());
    BufferVertexData seen;
    ASSERT_TRUE(g_BufferVertexBuffers.find(Number(vb), &seen));
    EXPECT_EQ(seen.vertexCount, 0);

    // Frozen, then the device copies are released before a relaunch: the memory went at the
    // freeze, so the buffer draws nothing (and reads nothing freed).
    RValue frozen = Filled(format, 3);
    ASSERT_EQ(Call("vertex_freeze", {frozen}).real, 0);
    VertexBuffer_ReleaseDeviceBuffers();
    // Neither memory nor a device copy is left, so the submit must return quietly; the vertex
    // count is kept apart and still reads 3.
    Call("vertex_submit", {frozen, Num(4), Num(-1)});
    VertexBuilder_Flush();
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(Call("vertex_get_number", {frozen}).real, 3);
}

TEST_F(VertexBufferTest, AFreezeWithoutADeviceFailsAndKeepsTheVertices) {
    RValue vb = Filled(PositionColour(), 3);
    Graphics_SetDevice(nullptr);
    // Failure is reported as -1, not as an error, and must leave the buffer as it was: the memory
    // may go only after the device has taken a copy, or the vertices would be lost.
    EXPECT_EQ(Call("vertex_freeze", {vb}).real, -1);
    Graphics_SetDevice(&device);
    EXPECT_FALSE(Vb(vb)->frozen);
    ASSERT_NE(Vb(vb)->memory, nullptr);
    Call("vertex_submit", {vb, Num(4), Num(-1)});
    VertexBuilder_Flush();
    EXPECT_EQ(device.draws.size(), 1u);
}

TEST_F(VertexBufferTest, UncheckedWritersStoreTheSameVerticesAsCheckedOnes) {
    RValue fmt = Format({"vertex_format_add_position_3d", "vertex_format_add_colour", "vertex_format_add_normal",
                         "vertex_format_add_texcoord"});
    std::vector<uint8_t> bytes[2];
    for (int checks = 0; checks < 2; ++checks) {
        VertexBuffer_SelectWriters(checks == 1);
        // The 16 bytes asked for are far below the 20 x 36 = 720 needed, so both kinds of writer
        // have to grow the memory too. The vertex is 12 position + 4 colour + 12 normal + 8
        // texture coordinate bytes.
        RValue vb = Call("vertex_create_buffer_ext", {Num(16)});
        Call("vertex_begin", {vb, fmt});
        for (int i = 0; i < 20; ++i) {
            Call("vertex_position_3d", {vb, Num(i), Num(2), Num(3)});
            Call("vertex_argb", {vb, Num(double(0x80112233u))});
            Call("vertex_normal", {vb, Num(0), Num(0), Num(1)});
            Call("vertex_texcoord", {vb, Num(0.5), Num(i)});
        }
        Call("vertex_end", {vb});
        EXPECT_EQ(Call("vertex_get_number", {vb}).real, 20);
        // Takes length bytes, not capacity: what lies past the written part is not vertex data and
        // could differ.
        bytes[checks].assign(Vb(vb)->memory, Vb(vb)->memory + Vb(vb)->length);
    }
    VertexBuffer_SelectWriters(true);
    EXPECT_EQ(bytes[0].size(), 20u * 36u);
    EXPECT_EQ(bytes[0], bytes[1]);
}

TEST_F(VertexBufferTest, UncheckedWritersLeaveBuffersTheyCannotWriteAlone) {
    RValue format = PositionColour();
    RValue frozen = Filled(format, 2);
    ASSERT_EQ(Call("vertex_freeze", {frozen}).real, 0);
    RValue unbegun = Call("vertex_create_buffer_ext", {Num(0)});
    VertexBuffer_SelectWriters(false);
    // A frozen buffer, one never begun and two numbers that name no buffer. The checked writers
    // raise errors for such handles; unchecked, the calls return without a word and must leave the
    // buffers alone.
    for (const RValue& vb : {frozen, unbegun, Num(70), Num(-3)}) {
        EXPECT_EQ(Error("vertex_position", {vb, Num(1), Num(2)}), "");
        EXPECT_EQ(Error("vertex_float4", {vb, Num(1), Num(2), Num(3), Num(4)}), "");
        EXPECT_EQ(Error("vertex_freeze", {vb}), "");
    }
    // A value larger than the format's vertex still fits: the memory grows for it.
    RValue small = Call("vertex_create_buffer_ext", {Num(0)});
    Call("vertex_begin", {small, format});
    // Each write is 16 bytes into a format of 12, and 40 of them need 640 against the initial 256,
    // so room has to be measured by the value written, not by the format's vertex.
    for (int i = 0; i < 40; ++i) Call("vertex_float4", {small, Num(i), Num(i), Num(i), Num(i)});
    VertexBuffer_SelectWriters(true);
    EXPECT_EQ(Vb(frozen)->vertexCount, 2);
    EXPECT_EQ(Vb(unbegun)->length, 0u);
    EXPECT_EQ(Vb(small)->length, 40u * 16u);
    EXPECT_GE(Vb(small)->capacity, Vb(small)->length);
}

TEST_F(VertexBufferTest, CreatingFromAByteBufferTakesItsUsedPart) {
    RValue format = Textured();
    const struct {
        int32_t used;
        int32_t vertices;
    } cases[] = {{100, 5}, {110, 5}, {0, 0}};
    for (const auto& c : cases) {
        // The used size is kept in full: 110 bytes stay 110 but count as 110 / 20 = 5 vertices,
        // with 10 bytes left over. An empty used part gives a buffer with no vertices, not an
        // error.
        RValue vb = Call("vertex_create_buffer_from_buffer", {Bytes(c.used), format});
        ASSERT_EQ(vb.Kind(), VALUE_REF) << c.used;
        EXPECT_EQ(Call("vertex_get_number", {vb}).real, c.vertices) << c.used;
        EXPECT_EQ(Call("vertex_get_buffer_size", {vb}).real, c.used) << c.used;
        EXPECT_EQ(Vb(vb)->formatId, int32_t(format.bits));
        EXPECT_EQ(Vb(vb)->writingFormatId, -1);
    }
    // From an offset: a wrap buffer continues at its start, any other stops at its end.
    const struct {
        int32_t kind;
        uint8_t at20, at39;
    } ext[] = {{BUFFER_WRAP, 0, 19}, {BUFFER_GROW, 0, 0}};
    for (const auto& c : ext) {
        // Two vertices of 20 bytes from byte 30 need 40, but the source has only 20 left. A wrap
        // buffer goes on at byte 0, so m[39] is 19; a grow buffer leaves the rest zero. m[20] is 0
        // either way and m[39] tells them apart.
        RValue vb = Call("vertex_create_buffer_from_buffer_ext", {Bytes(50, 50, c.kind), format, Num(30), Num(2)});
        ASSERT_EQ(vb.Kind(), VALUE_REF);
        const uint8_t* m = Vb(vb)->memory;
        EXPECT_EQ(Vb(vb)->capacity, 40u);
        EXPECT_EQ(m[0], 30);
        EXPECT_EQ(m[19], 49);
        EXPECT_EQ(m[20], c.at20) << c.kind;
        EXPECT_EQ(m[39], c.at39) << c.kind;
    }
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    } errors[] = {
        {"vertex_create_buffer_from_buffer", {Num(60), format}, "vertex_create_buffer_from_buffer: specified buffer doesn't exists"},
        {"vertex_create_buffer_from_buffer", {Bytes(8), Num(0x1000040)},
         "vertex_create_buffer_from_buffer: specified vertex format doesn't exist"},
        {"vertex_create_buffer_from_buffer", {Bytes(8), Format({})},
         "vertex_create_buffer_from_buffer: could not create vertex buffer"},
        {"vertex_create_buffer_from_buffer_ext", {Bytes(8), format, Num(0), Num(-2)},
         "vertex_create_buffer_from_buffer_ext: could not create vertex buffer"},
        {"vertex_create_buffer_from_buffer_ext", {Num(60), format, Num(0), Num(1)},
         "vertex_create_buffer_from_buffer_ext: specified buffer doesn't exists"},
    };
    for (const auto& c : errors) {
        std::vector<RValue> args = c.args;
        EXPECT_NE(Error(c.name, args).find(c.error), std::string::npos) << c.error;
    }
}

TEST_F(VertexBufferTest, UpdatingFromAByteBufferChecksAlignmentAndGrows) {
    RValue format = PositionColour();
    RValue vb = Filled(format, 2);
    RValue bytes = Bytes(24);
    // Offset past the end: the memory grows to the end exactly and the count follows.
    RValue small = Call("vertex_create_buffer_from_buffer", {Bytes(24), format});
    // The write covers bytes 36 to 59 of a buffer with 24. Capacity becomes 60 exactly, without
    // the extra that the writers add, and the count 60 / 12 = 5 takes in the vertex in the gap
    // that this call did not write.
    Call("vertex_update_buffer_from_buffer", {small, Num(36), bytes});
    EXPECT_EQ(Vb(small)->capacity, 60u);
    EXPECT_EQ(Call("vertex_get_number", {small}).real, 5);
    EXPECT_EQ(Vb(small)->memory[36], 0);
    EXPECT_EQ(Vb(small)->memory[59], 23);

    // Source offset and size: 4 bytes from byte 8 land on the first vertex's colour.
    Call("vertex_update_buffer_from_buffer", {vb, Num(8), bytes, Num(8), Num(4)});
    // Arguments run destination, offset, source, source offset, size. Offset 8 plus 4 bytes ends
    // inside the buffer, so the count stays at 2. Part of a vertex may be replaced this way.
    EXPECT_EQ(Vb(vb)->memory[8], 8);
    EXPECT_EQ(Vb(vb)->memory[11], 11);
    EXPECT_EQ(Call("vertex_get_number", {vb}).real, 2);

    RValue frozen = Filled(format, 1);
    Call("vertex_freeze", {frozen});
    // Alignment goes in steps of 4 bytes, not of the 12-byte vertex: offset 8 and size 4 passed
    // above, offset 2 and size 6 fail. A frozen buffer is refused because it has no memory left to
    // write into.
    const struct {
        std::vector<RValue> args;
        const char* error;
    } cases[] = {
        {{vb, Num(0)}, "vertex_update_buffer_from_buffer: Illegal argument count"},
        {{Num(50), Num(0), bytes}, "vertex_update_buffer_from_buffer: Vertex Buffer index is out of range"},
        {{vb, Num(-4), bytes}, "vertex_update_buffer_from_buffer: destination offset must be a positive number"},
        {{vb, Num(0), Num(70)}, "vertex_update_buffer_from_buffer: specified buffer doesn't exists"},
        {{vb, Num(0), bytes, Num(-1)}, "vertex_update_buffer_from_buffer: source offset must be a positive number"},
        {{frozen, Num(0), bytes}, "vertex_update_buffer_from_buffer: cannot update a frozen vertex buffer"},
        {{Call("vertex_create_buffer", {}), Num(0), bytes}, "vertex_update_buffer_from_buffer: unknown vertex buffer format"},
        {{vb, Num(2), bytes}, "vertex_update_buffer_from_buffer: destination offset must be aligned to a vertex element"},
        {{vb, Num(0), bytes, Num(0), Num(6)}, "vertex_update_buffer_from_buffer: destination size must be aligned to a vertex element"},
    };
    // The call after this loop uses the misaligned offset 2 as well, yet raises nothing: source
    // offset 24 leaves nothing to copy, and that is settled before alignment is checked.
    for (const auto& c : cases) {
        std::vector<RValue> args = c.args;
        EXPECT_NE(Error("vertex_update_buffer_from_buffer", args).find(c.error), std::string::npos) << c.error;
    }
    // A source offset at or past the used part copies nothing and raises nothing.
    EXPECT_EQ(Error("vertex_update_buffer_from_buffer", {vb, Num(2), bytes, Num(24)}), "");
}

TEST_F(VertexBufferTest, CopyingBetweenVertexBuffersNeedsTheSameFormat) {
    RValue format = PositionColour();
    // Declared the same way a second time. The copy into a twin buffer below must be accepted, so
    // equal declarations count as one format.
    RValue twin = PositionColour();
    RValue other = Textured();
    RValue source = Filled(format, 10);

    // Into a buffer without a format: it takes the source's.
    RValue empty = Call("vertex_create_buffer", {});
    Call("vertex_update_buffer_from_vertex", {empty, Num(0), source});
    EXPECT_EQ(Vb(empty)->formatId, int32_t(format.bits));
    EXPECT_EQ(Call("vertex_get_number", {empty}).real, 10);

    // 3 vertices from vertex 8 of 10: only 2 exist.
    RValue same = Filled(twin, 1);
    // Offsets and counts are in vertices here, not bytes. Vertices 8 and 9 land at 1 and 2, bytes
    // 12 and 24, and the count becomes 1 + 2 = 3.
    Call("vertex_update_buffer_from_vertex", {same, Num(1), source, Num(8), Num(3)});
    EXPECT_EQ(Call("vertex_get_number", {same}).real, 3);
    float x;
    std::memcpy(&x, Vb(same)->memory + 12, 4);
    EXPECT_EQ(x, 8.0f);
    std::memcpy(&x, Vb(same)->memory + 24, 4);
    EXPECT_EQ(x, 9.0f);

    RValue frozen = Filled(format, 1);
    Call("vertex_freeze", {frozen});
    // Frozen is refused on both sides, as there is no memory to read from or write to. The source
    // must have a format because a destination without one would take it from there.
    const struct {
        std::vector<RValue> args;
        const char* error;
    } cases[] = {
        {{same, Num(0)}, "vertex_update_buffer_from_vertex: Illegal argument count"},
        {{Num(60), Num(0), source}, "vertex_update_buffer_from_vertex: destination vertex buffer index is out of range"},
        {{same, Num(0), Num(60)}, "vertex_update_buffer_from_vertex: source vertex buffer index is out of range"},
        {{same, Num(0), same}, "vertex_update_buffer_from_vertex: source and destination cannot be the same vertex buffer"},
        {{frozen, Num(0), source}, "vertex_update_buffer_from_vertex: destination vertex buffer cannot be frozen"},
        {{same, Num(0), frozen}, "vertex_update_buffer_from_vertex: source vertex buffer cannot be frozen"},
        {{same, Num(0), Call("vertex_create_buffer", {})}, "vertex_update_buffer_from_vertex: unknown source vertex buffer format"},
        {{Call("vertex_create_buffer_from_buffer", {Bytes(20), other}), Num(0), source},
         "vertex_update_buffer_from_vertex: source and destination vertex buffers must use the same vertex format"},
    };
    for (const auto& c : cases) {
        std::vector<RValue> args = c.args;
        EXPECT_NE(Error("vertex_update_buffer_from_vertex", args).find(c.error), std::string::npos) << c.error;
    }
    // Negative offsets must raise an error; its wording is left open.
    EXPECT_FALSE(Error("vertex_update_buffer_from_vertex", {same, Num(-1), source}).empty());
    EXPECT_FALSE(Error("vertex_update_buffer_from_vertex", {same, Num(0), source, Num(-1)}).empty());
}

TEST_F(VertexBufferTest, HandlesAreReusedLowestFirst) {
    RValue a = Call("vertex_create_buffer", {});
    RValue b = Call("vertex_create_buffer", {});
    EXPECT_EQ(Number(b), Number(a) + 1);
    // Deleting a opens the lowest slot, and the next buffer takes it although b is higher up; a
    // handle kept after the delete would then name the new buffer.
    Call("vertex_delete_buffer", {a});
    EXPECT_EQ(Number(Call("vertex_create_buffer", {})), Number(a));
    // The table size counts slots, not buffers: 32 with only two in use.
    EXPECT_EQ(VertexBuffer_TableSize(), 32);
}

}  // namespace vertex_buffer_test
