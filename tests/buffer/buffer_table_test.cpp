// The buffer table and the built-ins around it: slots, argument errors, files and the
// asynchronous saves and loads with their events.
#include "tests/buffer/buffer_fixture.h"

namespace buffer_table_test {

namespace fs = std::filesystem;

class BufferTable : public BufferTest {};

// A deleted slot is handed out again before the table grows, so an old reference and a new one can
// carry the same index.
TEST_F(BufferTable, SlotsAreReusedAndTheTableDoubles) {
    const RValue first = Call("buffer_create", {Num(1), Num(0), Num(1)});
    // A buffer reference packs two halves into its bits: the slot index in the low 32,
    // REFTYPE_BUFFER in the high 32.
    EXPECT_EQ(uint32_t(first.bits), 0u);
    EXPECT_EQ(uint32_t(first.bits >> 32), uint32_t(REFTYPE_BUFFER));
    Call("buffer_delete", {first});
    EXPECT_EQ(uint32_t(Call("buffer_create", {Num(1), Num(0), Num(1)}).bits), 0u);
    // Slot 0 is taken again, so these 31 creations fill slots 1 to 31. The length stays 32 with
    // every slot in use, and only the 33rd live buffer doubles it to 64.
    for (int i = 1; i < 32; ++i) Call("buffer_create", {Num(1), Num(0), Num(1)});
    EXPECT_EQ(Buffer_TableLength(), 32);
    Call("buffer_create", {Num(1), Num(0), Num(1)});
    EXPECT_EQ(Buffer_TableLength(), 64);
}

TEST_F(BufferTable, CreationChecksItsArgumentsAndFreesAFailedSlot) {
    EXPECT_EQ(Error("buffer_create", {Num(16), Num(7), Num(1)}),
              "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer");
    // Index 0 shows that the refused creation above left no slot occupied; a leaked slot would
    // push this buffer to index 1.
    EXPECT_EQ(uint32_t(Call("buffer_create", {Num(1), Num(0), Num(1)}).bits), 0u);
    EXPECT_EQ(Error("buffer_create", {Num(16), Num(0), Num(0)}), "buffer_create: Illegal alignment size 0");
    EXPECT_EQ(Error("buffer_create", {Num(16), Num(0), Num(1025)}), "buffer_create: Illegal alignment size 1025");
    EXPECT_EQ(Error("buffer_create", {Num(-1), Num(0), Num(1)}), "buffer_create: Illegal size -1");
    // An alignment of 3 is accepted, unlike 0 or 1025, but the buffer keeps 4.
    EXPECT_EQ(Of(Call("buffer_create", {Num(1), Num(0), Num(3)}))->alignment, 4);
}

TEST_F(BufferTable, DeletedBuffersAnswerQuietlyOrWithTheIndexError) {
    const RValue b = Call("buffer_create", {Num(1), Num(0), Num(1)});
    // This one lands in slot 1, so the plain number 1 names it below: the built-ins take a bare
    // index as well as a reference.
    Call("buffer_create", {Num(1), Num(2), Num(8)});
    Call("buffer_delete", {b});
    RValue undefined;
    undefined.InitUndefined();
    EXPECT_FALSE(Call("buffer_exists", {b}).real);
    EXPECT_FALSE(Call("buffer_exists", {undefined}).real);
    EXPECT_TRUE(Call("buffer_exists", {Num(1)}).real);
    // Asking a deleted buffer for its type answers -1, while asking for its size raises an error
    // that names the slot. Scripts can probe with the first but not with the second.
    EXPECT_EQ(Number("buffer_get_type", {b}), -1);
    EXPECT_EQ(Number("buffer_get_type", {Num(1)}), 2);
    EXPECT_EQ(Number("buffer_get_alignment", {Num(1)}), 8);
    EXPECT_EQ(Error("buffer_get_size", {b}), "Illegal Buffer Index 0");
    // The argument here is a type code and not a buffer; code 11 answers 0 instead of raising an
    // error.
    EXPECT_EQ(Number("buffer_sizeof", {Num(12)}), 8);
    EXPECT_EQ(Number("buffer_sizeof", {Num(11)}), 0);
}

TEST_F(BufferTable, UsedSizeIsRaisedNeverLowered) {
    const RValue b = Call("buffer_create", {Num(10), Num(0), Num(1)});
    // One byte poked at offset 4 makes the used size 4 + 1 = 5. Asking for 2 then changes nothing,
    // and asking for 50 stops at the buffer's size of 10.
    Call("buffer_poke", {b, Num(4), Num(1), Num(1)});
    Call("buffer_set_used_size", {b, Num(2)});
    EXPECT_EQ(Of(b)->usedSize, 5);
    Call("buffer_set_used_size", {b, Num(50)});
    EXPECT_EQ(Of(b)->usedSize, 10);
    EXPECT_EQ(Error("buffer_set_used_size", {b, Num(-1)}), "Illegal size passed to buffer_set_used_size -1");
}

TEST_F(BufferTable, FilesSaveTheUsedPartAndLoadWhereAsked) {
    const RValue b = Call("buffer_create", {Num(100), Num(0), Num(1)});
    // Ten one-byte writes with the values 0 to 9 use 10 of the 100 bytes, and that used part alone
    // reaches the file.
    for (int i = 0; i < 10; ++i) Call("buffer_write", {b, Num(1), Num(i)});
    EXPECT_EQ(Number("buffer_save", {b, Str("out.bin")}), 0);
    EXPECT_EQ(fs::file_size(buffer_fixture::SaveArea() / "out.bin"), 10u);
    // A name a folder holds cannot be saved over: the old folder stays and the call says so.
    fs::create_directories(buffer_fixture::SaveArea() / "taken.bin");
    EXPECT_EQ(Number("buffer_save", {b, Str("taken.bin")}), -1);
    EXPECT_TRUE(fs::is_directory(buffer_fixture::SaveArea() / "taken.bin"));

    const RValue loaded = Call("buffer_load", {Str("out.bin")});
    // Success gives a reference and failure the plain number -1, so the kind is checked before the
    // value is used to look up a buffer.
    ASSERT_EQ(loaded.Kind(), uint32_t(VALUE_REF));
    EXPECT_EQ(Of(loaded)->size, 10);
    EXPECT_EQ(Of(loaded)->kind, BUFFER_GROW);

    const RValue part = Call("buffer_create", {Num(16), Num(0), Num(1)});
    // Reading starts at file offset 4 and asks for 100 bytes, but the file has 10, so six arrive:
    // 04 to 09. The seventh byte of the buffer is still zero.
    Call("buffer_load_partial", {part, Str("out.bin"), Num(4), Num(100), Num(0)});
    EXPECT_EQ(Of(part)->usedSize, 6);
    EXPECT_EQ(Bytes(Of(part), 0, 7), "04050607080900");

    // Only the bundle holds this name, so the load has to fall back from the save area.
    PutFile(buffer_fixture::Bundle() / "shipped.bin", "xyz");
    const RValue shipped = Call("buffer_load", {Str("shipped.bin")});
    EXPECT_EQ(Bytes(Of(shipped), 0, 3), "78797A");

    EXPECT_EQ(Number("buffer_load", {Str("https://example.invalid/x")}), -1);
    EXPECT_TRUE(Logged("ERROR!!! :: Failed to open file: https://example.invalid/x for buffer_load()"));
    EXPECT_EQ(Number("buffer_load", {Str("missing.bin")}), -1);
}

class BufferAsync : public BufferTest {};

TEST_F(BufferAsync, ASaveLandsInTheDefaultFolderAndItsEventFollows) {
    const RValue b = Call("buffer_create", {Num(8), Num(0), Num(1)});
    Call("buffer_write", {b, Num(6), Num(42)});
    // The save takes its bytes at the call: 4 are used now, and the size -1 stands for that used
    // part. The second write would make it 8, yet the file ends up with 4.
    const double id = Number("buffer_save_async", {b, Str("slot.sav"), Num(0), Num(-1)});
    Call("buffer_write", {b, Num(6), Num(43)});  // later changes do not reach the file
    // One call is enough for both the file and its event to be there afterwards.
    BufferAsync_ProcessRequests();
    ASSERT_EQ(buffer_fixture::Events().size(), 1u);
    const buffer_fixture::Event e = buffer_fixture::Events()[0];
    EXPECT_EQ(e.subtype, 72);
    EXPECT_EQ(e.id, id);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.error, 0);
    // With no group open, the file goes under "default" and not into the save area itself.
    EXPECT_EQ(fs::file_size(buffer_fixture::SaveArea() / "default" / "slot.sav"), 4u);
    EXPECT_EQ(DsMap_CountLive(nullptr, nullptr), 0);  // the event map is gone
}

TEST_F(BufferAsync, ALoadHoldsItsBufferUntilItsEvent) {
    PutFile(buffer_fixture::SaveArea() / "default" / "slot.sav", "12345");
    const RValue b = Call("buffer_create", {Num(1), Num(BUFFER_GROW), Num(1)});
    Call("buffer_load_async", {b, Str("slot.sav"), Num(0), Num(-1)});
    // A pending load counts as a user of its buffer, so deletion is refused until the event has
    // been delivered. Without that hold the load could finish into a buffer that is gone.
    EXPECT_EQ(Error("buffer_delete", {b}), "Cannot delete buffer, it's in use by 1 others");
    BufferAsync_ProcessRequests();
    // The grow buffer started with 1 byte and was enlarged to the file's 5.
    EXPECT_EQ(Of(b)->size, 5);
    EXPECT_EQ(buffer_fixture::Events().at(0).status, 1);
    EXPECT_EQ(Error("buffer_delete", {b}), "");

    const RValue c = Call("buffer_create", {Num(4), Num(0), Num(1)});
    // A missing file raises no script error at the call; it shows up as status 0 in the event, and
    // the buffer's bytes stay as they were.
    Call("buffer_load_async", {c, Str("none.sav"), Num(0), Num(-1)});
    BufferAsync_ProcessRequests();
    EXPECT_EQ(buffer_fixture::Events().at(1).status, 0);
    EXPECT_EQ(Bytes(Of(c), 0, 4), "00000000");
}

TEST_F(BufferAsync, AGroupBecomesOneRequestInItsOwnFolder) {
    const RValue b = Call("buffer_create", {Num(4), Num(0), Num(1)});
    Call("buffer_write", {b, Num(6), Num(1)});
    Call("buffer_async_group_begin", {Str("g")});
    EXPECT_EQ(Error("buffer_async_group_begin", {Str("h")}), "only one buffer group at a time");
    // Inside a group the single calls answer -1; the one id that the event will carry comes from
    // buffer_async_group_end.
    EXPECT_EQ(Number("buffer_save_async", {b, Str("one"), Num(0), Num(-1)}), -1);
    EXPECT_EQ(Number("buffer_save_async", {b, Str("two"), Num(0), Num(-1)}), -1);
    // The first request fixes the group's direction. The refused load does not spoil the group:
    // both saves still go out under one id.
    EXPECT_EQ(Error("buffer_load_async", {b, Str("x"), Num(0), Num(-1)}), "mixing async save and loads in the same group");
    const double id = Number("buffer_async_group_end", {});
    EXPECT_GE(id, 0);
    BufferAsync_ProcessRequests();
    ASSERT_EQ(buffer_fixture::Events().size(), 1u);
    EXPECT_EQ(buffer_fixture::Events()[0].id, id);
    EXPECT_TRUE(fs::exists(buffer_fixture::SaveArea() / "g" / "one"));
    EXPECT_TRUE(fs::exists(buffer_fixture::SaveArea() / "g" / "two"));

    EXPECT_EQ(Error("buffer_async_group_end", {}), "no matching buffer_group_begin");
    EXPECT_EQ(Error("buffer_async_group_begin", {Str("a b")}), "Group name should not contain whitespace or slash characters.");
    Call("buffer_async_group_begin", {Str("empty")});
    EXPECT_EQ(Error("buffer_async_group_end", {}), "no content in group to save");
}

TEST_F(BufferAsync, RequestsOfOneFrameArriveNewestFirst) {
    const RValue b = Call("buffer_create", {Num(4), Num(0), Num(1)});
    const double first = Number("buffer_save_async", {b, Str("a"), Num(0), Num(-1)});
    const double second = Number("buffer_save_async", {b, Str("b"), Num(0), Num(-1)});
    BufferAsync_ProcessRequests();
    ASSERT_EQ(buffer_fixture::Events().size(), 2u);
    // A script that queues several requests in one frame cannot count on events in call order and
    // has to match them by id.
    EXPECT_EQ(buffer_fixture::Events()[0].id, second);
    EXPECT_EQ(buffer_fixture::Events()[1].id, first);
}

TEST_F(BufferAsync, LoadGroupsMayNotMixTheBundleAndTheSaveArea) {
    PutFile(buffer_fixture::Bundle() / "g" / "a", "1");
    PutFile(buffer_fixture::SaveArea() / "g" / "b", "2");
    const RValue b = Call("buffer_create", {Num(4), Num(BUFFER_GROW), Num(1)});
    Call("buffer_async_group_begin", {Str("g")});
    Call("buffer_load_async", {b, Str("g/a"), Num(0), Num(-1)});
    Call("buffer_load_async", {b, Str("g/b"), Num(0), Num(-1)});
    // The two sources are compared when the group ends, so each load on its own is accepted. The
    // failed end must also drop the holds both loads took on the buffer, or it could never be
    // deleted.
    EXPECT_EQ(Error("buffer_async_group_end", {}), "Do not mix buffer loads from bundle and savedata in one group.");
    EXPECT_EQ(Of(b)->userCount, 0);
    EXPECT_EQ(Number("buffer_async_group_option", {Str("showdialog"), Num(1)}), 1);
    EXPECT_EQ(Number("buffer_async_group_option", {Str("nonsense"), Num(1)}), 0);
    EXPECT_TRUE(Logged("unknown option nonsense passed to F_BUFFER_Async_Group_Option"));
}

}  // namespace buffer_table_test
