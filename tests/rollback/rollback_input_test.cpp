// Input definitions, the packed layout, and a player's input unpacked with pressed and released.
#include <gtest/gtest.h>

#include "runner/input/input_state.h"
#include "tests/rollback/rollback_world.h"

namespace rollback_test {
namespace {

// Checks how input definitions turn into packed bits and how those bits come back as members of a
// player's input struct. Definition builds the struct, SyncFrame plays one frame by packing the
// global key table and storing the bytes as synced input, and Member reads the result. A test
// defines the input and then allocates the buffers before SyncFrame, which copies into them. The
// key table outlives a test, so SyncFrame and TearDown both clear it.
class RollbackInputTest : public RollbackWorld {
protected:
    // A definition struct from (label, code) pairs; a code list becomes an array.
    RValue Definition(std::initializer_list<std::pair<const char*, std::vector<double>>> members) {
        RValue def = NewStruct();
        for (const auto& [label, codes] : members) {
            // A single code goes in as a plain real and a longer list as an array, so both
            // accepted forms are used: {32} is stored as 32, {37, 65} as a two-element array.
            if (codes.size() == 1) {
                Set(def.obj, label, Num(codes[0]));
                continue;
            }
            RefArray* array = RefArray_New();
            RefArray_Resize(array, int32_t(codes.size()));
            for (size_t i = 0; i < codes.size(); ++i) array->elements[i].real = codes[i];
            RValue value;
            RValue_InitArray(&value, array);
            Set(def.obj, label, value);
        }
        return caller.Keep(def);
    }
    // Packs the held keys as the local input, hands them over as player 0's synced frame.
    void SyncFrame(std::initializer_list<int32_t> held) {
        // Clearing first makes held the full set for this frame: a key from the previous call that
        // is not listed counts as let go.
        std::memset(g_IOState.keyDown, 0, sizeof g_IOState.keyDown);
        for (int32_t key : held) g_IOState.keyDown[key] = 1;
        const InputBuffer& local = Rollback_GatherLocalInput();
        std::copy_n(local.Data(), local.Size(), Rollback_GetSyncedInput().Data());
        Rollback_StoreSyncedInput();
    }
    double Member(QZObjectBase* input, const char* name) {
        const RValue* cell = Get(input, name);
        // No test expects -99, so a missing member fails its comparison instead of dereferencing
        // null.
        return cell ? cell->AsReal() : -99;
    }
    void TearDown() override {
        std::memset(g_IOState.keyDown, 0, sizeof g_IOState.keyDown);
        RollbackWorld::TearDown();
    }
};

TEST_F(RollbackInputTest, TheDefaultDefinitionPacksTwelveKeysInCodeOrder) {
    Rollback_DefineDefaultInput();
    EXPECT_EQ(Rollback_GetInputSize(), 2);
    Rollback_AllocInputBuffers(1);
    struct Case {
        int32_t key;
        int32_t byte, bit;
    };
    const Case cases[] = {{32, 0, 0}, {37, 0, 1}, {38, 0, 2}, {39, 0, 3}, {40, 0, 4}, {65, 0, 5},
                          {67, 0, 6}, {68, 0, 7}, {83, 1, 0}, {87, 1, 1}, {88, 1, 2}, {90, 1, 3}};
    // Bits follow ascending key code, eight to a byte: 87 is the tenth code, index 9, so it sits
    // in byte 9 / 8 = 1 at bit 9 % 8 = 1.
    for (const Case& c : cases) {
        SyncFrame({c.key});
        const InputBuffer& synced = Rollback_GetSyncedInput();
        EXPECT_EQ(synced.Data()[c.byte], 1 << c.bit) << c.key;
        EXPECT_EQ(synced.Data()[1 - c.byte], 0) << c.key;
    }
    // A game's own definition is never replaced by the defaults.
    Rollback_DefineInput(Definition({{"jump", {32}}}).obj);
    Rollback_DefineDefaultInput();
    EXPECT_EQ(Rollback_GetInputDefinitions().size(), 1u);
}

TEST_F(RollbackInputTest, PressedAndReleasedFollowTheSyncedFrames) {
    Rollback_DefineInput(Definition({{"left", {37, 65}}, {"fire", {32}}}).obj);
    EXPECT_EQ(Rollback_GetInputSize(), 1);
    Rollback_AllocInputBuffers(1);
    struct Step {
        std::initializer_list<int32_t> held;
        double left, pressed, released, fire;
    };
    // Each code keeps its own bit: a second key of the same label pressed later is a press too.
    const Step steps[] = {
        {{}, 0, 0, 0, 0},    {{65}, 1, 1, 0, 0}, {{65}, 1, 0, 0, 0},
        {{37, 65}, 1, 1, 0, 0}, {{32}, 0, 0, 1, 1}, {{}, 0, 0, 0, 0},
    };
    // For "left": holding 65 gives a press, holding it on gives none, adding 37 gives a second
    // press while left stays 1, and dropping both gives one release. The last frame shows no
    // further release, because left was already up.
    for (const Step& s : steps) {
        SyncFrame(s.held);
        QZObjectBase* input = Rollback_GetInput(0, false);
        EXPECT_EQ(Member(input, "left"), s.left);
        EXPECT_EQ(Member(input, "left_pressed"), s.pressed);
        EXPECT_EQ(Member(input, "left_released"), s.released);
        EXPECT_EQ(Member(input, "fire"), s.fire);
    }
    // Buffers exist for one player, so these ids are the nearest ones on either side of the valid
    // 0.
    for (int32_t player : {-1, 1})
        EXPECT_EQ(ErrorOf([&] { Rollback_GetInput(player, false); }),
                  "Input player_id " + std::to_string(player) + " is out of range.");
}

TEST_F(RollbackInputTest, AnaloguesAndCoordinatesKeepTheirWidths) {
    struct Case {
        int32_t code;
        int32_t width;
        uint32_t packed;
        double unpacked;
    };
    const Case cases[] = {
        {32785, 9, 250, 0},   {32785, 9, 0, -1},      {32785, 9, 500, 1},     {32775, 8, 250, 1},
        {32775, 8, 125, 0.5}, {40962, 14, 16383, 16383}, {40960, 32, 0xFFFFFFFFu, -1},
    };
    // With one code defined, its field starts at bit 0. Code 32785 unpacks as packed / 250 - 1
    // (500 gives 1) and 32775 as packed / 250 (125 gives 0.5). The 32-bit field reads as signed,
    // so all ones give -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Rollback_InputWidth(c.code), c.width);
        Rollback_DefineInput(Definition({{"v", {double(c.code)}}}).obj);
        Rollback_AllocInputBuffers(1);
        InputBuffer& synced = Rollback_GetSyncedInput();
        synced.Zero();
        Rollback_WriteInputBits(synced.Data(), synced.Size(), 0, c.width, c.packed);
        Rollback_StoreSyncedInput();
        EXPECT_DOUBLE_EQ(Member(Rollback_GetInput(0, false), "v"), c.unpacked);
    }
    // Seventeen bits take three bytes, the high bits of the last one clear.
    Rollback_DefineInput(Definition({{"a", {32775}}, {"b", {32776}}, {"c", {1}}}).obj);
    EXPECT_EQ(Rollback_GetInputSize(), 3);
}

TEST_F(RollbackInputTest, BadDefinitionsAreRefusedWithTheirMessage) {
    struct Case {
        const char* what;
        RValue definition;
        std::string message;
    };
    RValue empty = caller.Keep(NewStruct());
    RValue text = NewStruct();
    Set(text.obj, "jump", Text("space"));
    caller.Keep(text);
    const Case cases[] = {
        {"no members", empty, "Empty input definition."},
        {"a code twice", Definition({{"a", {65}}, {"b", {65}}}), "Input definition contains constant 65 twice which is not allowed."},
        {"a text", text, "Input definition with label jump is not a real value or array of reals."},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf([&] { Rollback_DefineInput(c.definition.obj); }), c.message) << c.what;
    EXPECT_EQ(ErrorOf([&] { Rollback_DefineMockInput(3, empty.obj); }), "Empty mock input definition for player_id 3.");
}

TEST_F(RollbackInputTest, AMockDefinitionReadsLiveKeysInASyncTest) {
    Rollback_DefineInput(Definition({{"left", {37}}, {"up", {38}}}).obj);
    Rollback_DefineMockInput(1, Definition({{"left", {90}}}).obj);
    Rollback_AllocInputBuffers(2);
    SyncFrame({38});
    // Both keys fit in one byte per player, so this copies player 0's frame into player 1's slot,
    // and it must be stored again to count.
    std::copy_n(Rollback_GetSyncedInput().Data(), 1, Rollback_GetSyncedInput().Data() + 1);
    Rollback_StoreSyncedInput();
    // Set after SyncFrame, which would have cleared it. Key 90 is not in the main definition, so
    // it can reach "left" through the mock alone.
    g_IOState.keyDown[90] = 1;
    QZObjectBase* mocked = Rollback_GetInput(1, true);
    EXPECT_EQ(Get(mocked, "left")->Kind(), uint32_t(VALUE_BOOL));
    EXPECT_EQ(Member(mocked, "left"), 1);
    EXPECT_EQ(Member(mocked, "up"), 1);  // synced, not mocked
    EXPECT_EQ(Member(Rollback_GetInput(1, false), "left"), 0);
}

}  // namespace
}  // namespace rollback_test
