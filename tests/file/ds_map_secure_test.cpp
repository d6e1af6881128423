// Device-bound maps: saved and loaded on the same machine, refused from another machine, and
// truncated or edited bodies refused cleanly.
#include "runner/ds/ds_core.h"
#include "runner/buffer/buffer_table.h"
#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_map.h"
#include "runner/file/ds_map_secure.h"
#include "runner/file/json_convert.h"
#include "tests/file/file_fixture.h"

namespace ds_map_secure_test {

// The tests share this string and some change it, so SetUp puts the starting value back before
// each one.
std::string g_machine = "4c1f2a9e8b7d6c5f4e3d2c1b0a998877";
// Reads g_machine at each call: a test moves to another machine by assigning the string, without
// setting the source again.
std::string Machine() { return g_machine; }

class DsMapSecureTest : public FileAreaTest {
protected:
    void SetUp() override {
        // The base goes first because it starts the runtime and fills in `save`, which the last
        // step uses.
        FileAreaTest::SetUp();
        DsMapSecure_Install();
        DataStructures_RegisterFunctions();
        g_machine = "4c1f2a9e8b7d6c5f4e3d2c1b0a998877";
        DsMapSecure_SetMachineIdSource(Machine);
        // The base makes only the bundle folder, and the plain std::ofstream in RefusedInputs
        // creates no folders.
        std::filesystem::create_directories(save);
    }
    // Buffers and structures are destroyed while the runtime still stands, since the base resets
    // it. Clearing the source keeps Machine from reaching tests outside this fixture.
    void TearDown() override {
        DsMapSecure_SetMachineIdSource(nullptr);
        Buffer_DestroyAll();
        Ds_DestroyAll();
        FileAreaTest::TearDown();
    }

    // A load answers a plain real or a handle with the index in its low 32 bits. Low bits of
    // 0xFFFFFFFF become -1, the same as for a real, so a test that must tell the two refusals
    // apart checks Kind as well.
    static int32_t MapIndex(const RValue& handle) {
        return handle.Kind() == VALUE_REAL ? -1 : int32_t(uint32_t(handle.bits & 0xFFFFFFFF));
    }
    static std::string Json(int32_t map) {
        std::string text;
        Json_MapToText(map, &text);
        return text;
    }
    // The three arrays run in parallel: "a" has no text and takes the real 1, while "name" takes
    // "knight". Each call makes a new map, left for TearDown to destroy.
    static int32_t Sample() {
        const char* keys[2] = {"a", "name"};
        const double reals[2] = {1, 0};
        const char* texts[2] = {nullptr, "knight"};
        return DsMap_CreateFromPairs(2, keys, reals, texts);
    }
    void Save(int32_t map, const char* file) {
        EXPECT_EQ(Number("ds_map_secure_save", {Num(map), Str(file)}), 0);
    }
};

TEST_F(DsMapSecureTest, HeaderIsEightyHexDigitsThatDependOnlyOnTheMachine) {
    const std::string header = DsMap_DeviceHeader();
    ASSERT_EQ(header.size(), 80u);
    EXPECT_EQ(header.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(DsMap_DeviceHeader(), header);
    EXPECT_TRUE(DsMap_HeaderMatches(header.c_str()));
    g_machine = "another-machine";
    EXPECT_NE(DsMap_DeviceHeader(), header);
    EXPECT_FALSE(DsMap_HeaderMatches(header.c_str()));
}

TEST_F(DsMapSecureTest, SavedFileIsHeaderThenBase64OfTheJsonAndAZero) {
    const int32_t map = Sample();
    Save(map, "bound.dat");
    const std::string stored = Read(save + "bound.dat");
    ASSERT_GT(stored.size(), 80u);
    EXPECT_EQ(stored.substr(0, 80), DsMap_DeviceHeader());
    // The body holds no clear text of the map, nor of the machine's identifier.
    EXPECT_EQ(stored.find("knight"), std::string::npos);
    // The identifier is itself made of hex digits, so a header that copied it would still pass the
    // digit check; this search covers the header too.
    EXPECT_EQ(stored.find(g_machine), std::string::npos);
}

TEST_F(DsMapSecureTest, LoadOnTheSameMachineGivesANewEqualMap) {
    const int32_t map = Sample();
    const int32_t inner = Sample();
    Call("ds_map_add_map", {Num(map), Str("inner"), Num(inner)});
    Save(map, "bound.dat");
    const RValue loaded = Call("ds_map_secure_load", {Str("bound.dat")});
    const int32_t index = MapIndex(loaded);
    ASSERT_GE(index, 0);
    // The first map is still alive, so an equal index would mean the load had handed back or
    // overwritten the original.
    EXPECT_NE(index, map);
    EXPECT_EQ(Json(index), Json(map));
    // Equal JSON alone would not show that the inner value came back marked as a map.
    EXPECT_TRUE(Call("ds_map_is_map", {loaded, Str("inner")}).real != 0);
}

// Refusal takes two forms. A header that is short or does not match gives the real -1, while a
// matching header with a bad body gives a map handle of index -1. So 79 bytes give the real, and
// exactly 80, a whole header with an empty body, give the handle.
TEST_F(DsMapSecureTest, RefusedInputs) {
    Save(Sample(), "bound.dat");
    const std::string good = Read(save + "bound.dat");
    struct Case {
        const char* what;
        std::string bytes;
        bool mapHandle;  // the header matched: a map handle whose index is -1
    } cases[] = {
        {"short", good.substr(0, 79), false},
        {"header changed", std::string(1, good[0] == 'a' ? 'b' : 'a') + good.substr(1), false},
        {"body cut inside a group", good.substr(0, good.size() - 3), true},
        {"body cut by whole groups", good.substr(0, good.size() - 4), true},
        {"body not base64", good.substr(0, 80) + "!!!!", true},
        {"body of a text without its zero", good.substr(0, 80) + "eyB9", true},
        {"body that is no object", good.substr(0, 80) + "WzFdAA==", true},
        {"header only", good.substr(0, 80), true},
    };
    // Base64 goes in groups of four characters. Dropping three leaves a broken group; dropping
    // four leaves valid base64 whose text has lost its closing zero, so the two cuts test
    // different checks.
    for (const Case& c : cases) {
        // The stream is a temporary: it replaces the previous case's bytes and is closed at the
        // end of this statement, before the load reads the file.
        std::ofstream(save + "bad.dat", std::ios::binary) << c.bytes;
        const RValue r = Call("ds_map_secure_load", {Str("bad.dat")});
        if (c.mapHandle) {
            EXPECT_NE(r.Kind(), uint32_t(VALUE_REAL)) << c.what;
            EXPECT_EQ(MapIndex(r), -1) << c.what;
        } else {
            EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL)) << c.what;
            EXPECT_EQ(r.real, -1) << c.what;
        }
    }
    EXPECT_EQ(Number("ds_map_secure_load", {Str("no-such.dat")}), -1);
}

TEST_F(DsMapSecureTest, FileFromAnotherMachineIsRefused) {
    Save(Sample(), "bound.dat");
    // The file keeps the first machine's header, which no longer matches, so the answer is the
    // plain real and not a handle.
    g_machine = "ffffffff-other";
    EXPECT_EQ(Number("ds_map_secure_load", {Str("bound.dat")}), -1);
}

TEST_F(DsMapSecureTest, BufferRoundTripReadsFromThePosition) {
    const int32_t buffer = Buffer_Create(0, BUFFER_GROW, 1);
    RValue lead;
    lead.InitReal(7);
    Buffer_Write(buffer, 1, &lead);  // one byte before the stored form
    Call("ds_map_secure_save_buffer", {Num(Sample()), Num(buffer)});
    ByteBuffer* b = Buffer_Get(buffer);
    // Loading starts at the buffer's position. From 0 the lead byte would shift the header by one
    // and it would not match.
    b->position = 1;
    const RValue loaded = Call("ds_map_secure_load_buffer", {Num(buffer)});
    const int32_t index = MapIndex(loaded);
    ASSERT_GE(index, 0);
    // The saved map's index was not kept, so a fresh sample with the same pairs stands in for it.
    EXPECT_EQ(Json(index), Json(Sample()));
    EXPECT_EQ(Number("ds_map_secure_load_buffer", {Num(9999)}), -1);
}

}  // namespace ds_map_secure_test
