// Saved games through the save area: round trips that bring back the running room, its
// instances with their ids and the game's state; the load queue; and hostile files, which change
// nothing and say why.
#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/room/save_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "runner/host/host_state.h"
#include "runner/file/platform_paths.h"
#include "runner/host/room_change.h"
#include "runner/file/save_location.h"
#include "runner/input/virtual_keys.h"
#include "runner/room/camera.h"
#include "runner/room/layer.h"
#include "runner/room/save_io.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ibuffer.h"
#include "runner/script/value/ref_string.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/platform_test_support.h"

namespace save_game_test {
namespace {

using namespace frame_test;

// The ids the room records in SetUp place: the first two in room 0, the third in room 1. Tests
// also search the saved bytes for the first two to find where an instance record starts.
constexpr int32_t kPlayer = 100001;
constexpr int32_t kRock = 100002;
constexpr int32_t kVaultRock = 100003;

// Gives each test a save area inside a temporary folder, one global variable and two rooms, with
// room 0 running and the persistent room 1 parked. Saves therefore carry a running room and a
// parked one.
class SaveGameTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        env = std::make_unique<platform_test::ScopedEnv>("XDG_DATA_HOME", temp.Dir() + "xdg");
        g_GameFilePath = temp.Dir() + "bundle/data.win";
        std::filesystem::create_directories(temp.Dir() + "bundle");
        // The reset follows the changes to the environment and the game file path, so paths worked
        // out earlier are not carried over. With the game name "demo" the save area becomes
        // xdg/demo/ in the temporary folder.
        PlatformPaths_Reset();
        PlatformPaths_SetGameName("demo");
        LoadSave_Reset();
        LoadSave_SetCurrentDirectory(temp.Dir() + "bundle/");
        SaveGame_ClearQueue();
        g_SaveGameHooks = SaveGameHooks{};
        globals = std::make_unique<VariableTablesScope>();
        Variable_InitTables(1, 16, 0);
        // The only global name, so it takes slot 0, which SetGold and Gold use directly.
        Variable_AddGlobalName("gold");
        Object(0, "oPlayer", {}, -1, true);
        Object(1, "oRock", {});
        LinkObjects();
        Room(0, "rFirst", {{0, kPlayer}, {1, kRock}});
        Room(1, "rVault", {{1, kVaultRock}}, true);
        Room_SetOrder({0, 1});
        // Into the vault (it stays, persistent) and back to the first room.
        GoTo(1);
        // Without this detour slot 1 of the room array would hold no live room, and the tests that
        // look into the parked vault would find nothing there.
        GoTo(0);
    }
    void TearDown() override {
        Camera_ClearAll();
        SaveGame_ClearQueue();
        g_SaveGameHooks = SaveGameHooks{};
        LoadSave_Reset();
        PlatformPaths_Reset();
        g_GameFilePath.clear();
        FrameWorld::TearDown();
        // Dropped by hand after the base teardown, so that the variable tables stay in place while
        // the world is taken down.
        globals.reset();
    }
    // Changes room by the same route as the running game: a pending room, then the handler. An
    // ASSERT that fails in here leaves only this helper, not the calling test, though the test is
    // still marked as failed.
    static void GoTo(int32_t room) {
        PendingRoom = room;
        ASSERT_FALSE(Run_HandleRoomChange());
        ASSERT_EQ(Room_CurrentIndex(), room);
    }
    static std::vector<uint8_t> Saved() {
        MemoryBuffer buffer;
        SaveGame_Write(&buffer);
        // The position after writing is the length of the save. The copy outlives the local
        // buffer.
        return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Position());
    }
    // Where the room section starts: the room count, then the next instance id.
    static size_t RoomsAt(const std::vector<uint8_t>& save) {
        // Asking for the next id also uses it up, so the counter is set back at once. Otherwise
        // looking for the section would change the game, and the next save would differ.
        const int32_t next = Instance_NextId();
        Instance_SetLastId(next - 1);
        uint8_t pattern[8];
        for (int i = 0; i < 4; ++i) {
            // Both numbers are laid out low byte first. Two rooms and a next id of 100004
            // (0x186A4) give 02 00 00 00 A4 86 01 00. The pair is searched for because a small
            // count alone could easily match earlier bytes.
            pattern[i] = uint8_t(uint32_t(RoomArray_Length()) >> (8 * i));
            pattern[4 + i] = uint8_t(uint32_t(next) >> (8 * i));
        }
        // With no match this is the size of the save, which callers rule out before using it as an
        // offset.
        return size_t(std::search(save.begin(), save.end(), pattern, pattern + 8) - save.begin());
    }
    // What a load must not change: a fingerprint of the running game.
    static std::string Fingerprint() {
        // Instances are added in list order, so a reordering shows up as well. Cameras and the
        // next instance id are not part of this, and the hostile saves test checks those
        // separately.
        std::string out = std::to_string(Room_CurrentIndex()) + "/" + std::to_string(g_GameVariables.score) + "/" +
                          std::to_string(PendingRoom) + ":";
        for (CInstance* i : Instance_All())
            out += std::to_string(i->id) + "@" + std::to_string(i->x) + "," + std::to_string(i->objectIndex) + ";";
        for (int32_t r = 0; r < RoomArray_Length(); ++r) out += RoomArray_Get(r) ? "R" : "-";
        return out;
    }
    static void SetCaption(const char* text) {
        // The variable holds a reference to its text, which has to be given up before the pointer
        // is overwritten or the old string would leak.
        if (g_GameVariables.captionScore) RefString::Release(g_GameVariables.captionScore);
        g_GameVariables.captionScore = RefString::New(text);
    }
    // The data file's one global variable, "gold" in slot 0.
    static void SetGold(double value) { g_GlobalObject->GetVariableForWrite(0)->SetReal(value); }
    static double Gold() {
        const RValue* v = g_GlobalObject->FindVariable(0);
        // A missing variable reads as -999, a value no test stores, so a comparison fails cleanly
        // instead of following a null pointer.
        return v ? v->AsReal() : -999;
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the
    // environment setting that points into it.
    platform_test::TempFolder temp;
    std::unique_ptr<platform_test::ScopedEnv> env;
    std::unique_ptr<VariableTablesScope> globals;
};

TEST_F(SaveGameTest, SaveThenLoadBringsBackTheGame) {
    CInstance* player = CInstance::FindById(kPlayer);
    ASSERT_NE(player, nullptr);
    player->SetPosition(40, 50);
    RValue hp;
    hp.InitReal(7);
    player->AddNamedValue("hp", hp, 0);
    g_GameVariables.score = 1234;
    g_GameVariables.lives = 3;
    // 55.5 has an exact binary form, so the test can compare it for equality after the round trip.
    g_GameVariables.health = 55.5;
    SetCaption("Points: ");
    SetGold(99);
    ASSERT_TRUE(SaveGame_SaveFile("slot1.sav"));
    // Written through a temporary file: only the save is left in the folder.
    const std::string area = temp.Dir() + "xdg/demo/";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(area)) files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"slot1.sav"});

    // Everything changes after the save.
    g_GameVariables.score = 1;
    g_GameVariables.lives = 0;
    SetCaption("x");
    SetGold(1);
    player->SetPosition(0, 0);
    CInstance* late = CInstance::Create(1, 5, 5);
    Room_Current()->AddInstance(late);
    // The id is kept because the instance itself will be gone. It is the first id handed out after
    // the save, so the save does not know it, and it is also the next id the loaded game must
    // continue with.
    const int32_t lateId = late->id;
    // Loading from the other room means that the load has to bring the current room back too, not
    // just fill in the values of the one that is running.
    GoTo(1);

    SaveGame_QueueLoadFile("slot1.sav");
    EXPECT_EQ(Room_CurrentIndex(), 1) << "a load waits for the next frame";
    ASSERT_TRUE(SaveGame_ProcessPending()) << ConsoleText();
    ExpectAudit();
    EXPECT_EQ(Room_CurrentIndex(), 0);
    EXPECT_EQ(g_GameVariables.score, 1234);
    EXPECT_EQ(g_GameVariables.lives, 3);
    EXPECT_EQ(g_GameVariables.health, 55.5);
    EXPECT_STREQ(g_GameVariables.captionScore->Text(), "Points: ");
    EXPECT_EQ(Gold(), 99);
    // Ids survive a load but pointers do not have to, so the player is looked up again instead of
    // using the earlier pointer.
    CInstance* back = CInstance::FindById(kPlayer);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, 40);
    EXPECT_EQ(back->y, 50);
    EXPECT_EQ(back->objectIndex, 0);
    ASSERT_NE(back->GetKnownNamedVariable("hp"), nullptr);
    EXPECT_EQ(back->GetKnownNamedVariable("hp")->AsReal(), 7);
    EXPECT_NE(CInstance::FindById(kRock), nullptr);
    EXPECT_EQ(CInstance::FindById(lateId), nullptr);
    // The player and the rock. The instance created after the save would make it three.
    EXPECT_EQ(Room_Current()->active.size(), 2u);
    // The persistent vault came back with its rock, parked until it runs again.
    ASSERT_NE(RoomArray_Get(1), nullptr);
    EXPECT_EQ(RoomArray_Get(1)->active.size(), 1u);
    // New instances continue from the saved next id.
    EXPECT_EQ(Instance_NextId(), lateId);
    GoTo(1);
    EXPECT_NE(CInstance::FindById(kVaultRock), nullptr);
    ExpectAudit();
}

TEST_F(SaveGameTest, DeactivatedInstancesAndPathFollowersComeBackAsTheyWere) {
    CInstance* rock = CInstance::FindById(kRock);
    CInstance* player = CInstance::FindById(kPlayer);
    rock->SetDeactivated(true);
    // Setting the flag does not by itself settle which list the rock is in. The lists are brought
    // up to date here, and the save must be taken after that to hold the rock as deactivated.
    Room_Current()->ApplyActivationChanges();
    ASSERT_EQ(Room_Current()->deactivated.size(), 1u);
    player->SetPathIndex(3);
    player->SetPathPosition(0.25f);
    player->SetPathSpeed(-2);
    player->alarm[4] = 17;
    const std::vector<uint8_t> saved = Saved();
    // The rock goes back to active and the path position moves, so the checks below can only pass
    // if the load restores both.
    rock->SetDeactivated(false);
    Room_Current()->ApplyActivationChanges();
    player->SetPathPosition(0.9f);

    std::string why;
    ASSERT_TRUE(SaveGame_Load(saved.data(), saved.size(), &why)) << why;
    ExpectAudit();
    CRoom* room = Room_Current();
    ASSERT_EQ(room->deactivated.size(), 1u);
    EXPECT_EQ(room->deactivated[0]->id, kRock);
    EXPECT_TRUE(room->deactivated[0]->instanceFlags & INSTANCE_DEACTIVATED);
    // Only the player is left here: the rock must not turn up in both lists.
    ASSERT_EQ(room->active.size(), 1u);
    CInstance* back = room->active[0];
    EXPECT_EQ(back->id, kPlayer);
    ASSERT_NE(back->pathRecord, nullptr);
    EXPECT_EQ(back->pathRecord->pathIndex, 3);
    EXPECT_EQ(back->pathRecord->pathPosition, 0.25f);
    EXPECT_EQ(back->pathRecord->pathSpeed, -2);
    EXPECT_EQ(back->alarm[4], 17);
    // Back to active, it joins its object's lists again.
    room->deactivated[0]->SetDeactivated(false);
    room->ApplyActivationChanges();
    ExpectAudit();
}

TEST_F(SaveGameTest, LayersAndCamerasComeBackWithTheRooms) {
    Camera_ClearAll();
    CCamera* camera = Camera_New();
    camera->viewX = 64;
    // Kept apart from the pointer, which is of no use once the camera is destroyed below.
    const int32_t cameraId = camera->id;
    CRoom* room = Room_Current();
    CLayer* backdrop = room->CreateLayer(100, "Backdrop", false);
    auto* background = ElementPool_TakeAs<CLayerBackgroundElement>(kElementBackground);
    background->data = std::make_unique<CLayerBackgroundData>();
    background->data->sprite = 4;
    background->data->htiled = true;
    Layer_AddElement(room, backdrop, background, true);
    CLayer* ground = room->CreateLayer(50, "Ground", false);
    auto* map = ElementPool_TakeAs<CLayerTilemapElement>(kElementTilemap);
    map->tileset = 2;
    map->width = 3;
    map->height = 2;
    // Six cells for the 3 x 2 map. The last is tile 6 with bit 28, the mirror bit, set as well, so
    // a save that kept only the tile index would bring back a plain 6.
    map->cells = {1, 2, 3, 4, 5, 0x10000006u};
    map->name = "Tiles";
    Layer_AddElement(room, ground, map, true);
    // The parked vault keeps a layer of its own.
    RoomArray_Get(1)->CreateLayer(10, "VaultBack", false);
    // Taken while the room runs, so it counts the elements of the two instances along with the
    // background and the tilemap added above.
    const int32_t elements = room->layerSet.elementMap.Count();
    const std::vector<uint8_t> saved = Saved();

    // Away from the room (it is not persistent: it goes), and the cameras change.
    Camera_Destroy(cameraId);
    Camera_New();
    // The first new camera may take the slot just freed. The id of this second one belongs to no
    // saved camera, so it must be gone after the load.
    const int32_t extraId = Camera_New()->id;
    GoTo(1);

    std::string why;
    ASSERT_TRUE(SaveGame_Load(saved.data(), saved.size(), &why)) << why;
    ExpectAudit();
    // The old pointers led into the room that was dropped on entering the vault, so the room and
    // both layers are fetched again.
    room = Room_Current();
    ASSERT_EQ(Room_CurrentIndex(), 0);
    backdrop = room->FindLayerByName("Backdrop");
    ground = room->FindLayerByName("Ground");
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(backdrop->depth, 100);
    ASSERT_EQ(backdrop->elementCount, 1);
    // The casts below are valid only for this element type, so a mismatch has to end the test
    // here.
    ASSERT_EQ(backdrop->firstElement->type, kElementBackground);
    EXPECT_EQ(static_cast<const CLayerBackgroundElement*>(backdrop->firstElement)->data->sprite, 4);
    EXPECT_TRUE(static_cast<const CLayerBackgroundElement*>(backdrop->firstElement)->data->htiled);
    ASSERT_EQ(ground->elementCount, 1);
    ASSERT_EQ(ground->firstElement->type, kElementTilemap);
    const auto* loadedMap = static_cast<const CLayerTilemapElement*>(ground->firstElement);
    EXPECT_EQ(loadedMap->name, "Tiles");
    EXPECT_EQ(loadedMap->tileset, 2);
    EXPECT_EQ(loadedMap->width, 3);
    EXPECT_EQ(loadedMap->cells, (std::vector<uint32_t>{1, 2, 3, 4, 5, 0x10000006u}));
    // Every element is known to the running room again, the instances' own among them.
    EXPECT_EQ(room->layerSet.elementMap.Count(), elements);
    EXPECT_NE(RoomArray_Get(1)->FindLayerByName("VaultBack"), nullptr);
    ASSERT_NE(Camera_FindById(cameraId), nullptr);
    EXPECT_EQ(Camera_FindById(cameraId)->viewX, 64);
    EXPECT_EQ(Camera_FindById(extraId), nullptr);
    // Saved again, the loaded game is the same bytes.
    EXPECT_EQ(Saved(), saved);
    // The parked vault still runs with its layer and its rock.
    GoTo(1);
    EXPECT_NE(Room_Current()->FindLayerByName("VaultBack"), nullptr);
    EXPECT_NE(CInstance::FindById(kVaultRock), nullptr);
    ExpectAudit();
}

// Saves written before rooms carried their layers held a short room record (settings and
// instances) and an empty camera block under the same version word: they are refused whole.
TEST_F(SaveGameTest, ASaveWithTheOlderShortRoomRecordIsRefused) {
    Camera_ClearAll();
    const std::vector<uint8_t> current = Saved();
    const size_t roomsAt = RoomsAt(current);
    ASSERT_LT(roomsAt, current.size());
    // With no cameras the block is its capacity word and one zero word per slot. A capacity of 8,
    // for example, would make it 4 + 32 = 36 bytes, ending where the rooms begin.
    const size_t camerasAt = roomsAt - 4 - 4 * size_t(Camera_Capacity());
    MemoryBuffer older;
    // Everything before the cameras is the same in both forms and is copied byte for byte, so the
    // header and globals cannot be the reason for the refusal.
    for (size_t i = 0; i < camerasAt; ++i) save_io::Write(&older, BUFFER_U8, current[i]);
    save_io::S32(&older, 0);  // the empty camera section
    // Twelve bytes: the room count and the two instance ids that come before the first room.
    for (size_t i = roomsAt; i < roomsAt + 12; ++i) save_io::Write(&older, BUFFER_U8, current[i]);
    for (int32_t r = 0; r < RoomArray_Length(); ++r) {
        CRoom* room = RoomArray_Get(r);
        // The presence word is written for an empty slot too, so the slots keep their indices.
        save_io::S32(&older, room ? 1 : 0);
        if (!room) continue;
        save_io::Text(&older, room->caption);
        for (int32_t v : {room->width, room->height, room->speed, int32_t(room->persistent)}) save_io::S32(&older, v);
        save_io::U32(&older, room->colour);
        save_io::S32(&older, room->showColour);
        // Active instances first, then deactivated ones, each list after its own count. No layers
        // follow, which is where this record differs from the current one.
        for (const std::vector<CInstance*>* list : {&room->active, &room->deactivated}) {
            save_io::S32(&older, int32_t(list->size()));
            for (CInstance* instance : *list) instance->Serialise(&older);
        }
    }
    // The virtual-key table closes the save. With no keys it is two words, the version and a count
    // of 0.
    for (size_t i = current.size() - 8; i < current.size(); ++i) save_io::Write(&older, BUFFER_U8, current[i]);
    const std::string before = Fingerprint();
    std::string why;
    EXPECT_FALSE(SaveGame_Load(older.Data(), older.Position(), &why));
    // Only the presence of a reason is checked. Its wording depends on which check the shifted
    // bytes run into first.
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(Fingerprint(), before);
    ExpectAudit();
}

TEST_F(SaveGameTest, TheVirtualKeyTableComesBack) {
    VirtualKeys_Init();
    // The id is one more than the table index: the first key is 1 and sits in entry 0.
    ASSERT_EQ(VirtualKeys_Add(10, 20, 30, 40, 65), 1);
    VirtualKeys_Table()[0].flags |= kVirtualKeyVisible;
    const std::vector<uint8_t> saved = Saved();
    VirtualKeys_ClearAll();
    ASSERT_TRUE(SaveGame_Load(saved.data(), saved.size(), nullptr));
    const VirtualKey& k = VirtualKeys_Table()[0];
    EXPECT_EQ(k.flags, kVirtualKeyInUse | kVirtualKeyVisible);
    // The table keeps corners, while the key was added with a size: 10 + 30 gives x2 = 40 and 20 +
    // 40 gives y2 = 60.
    EXPECT_EQ((std::vector<int32_t>{k.x1, k.y1, k.x2, k.y2, k.key}), (std::vector<int32_t>{10, 20, 40, 60, 65}));
    EXPECT_EQ(VirtualKeys_Table()[1].flags, 0);
    // With the keys gone, the next save ends in an empty table of known length.
    VirtualKeys_Shutdown();
    // A save from before the table was saved holds a lone 0 there, and loads.
    std::vector<uint8_t> older = Saved();
    // The eight bytes of version and count make way for a single zero word, so this save is four
    // bytes shorter than a current one.
    older.resize(older.size() - 8);
    older.insert(older.end(), 4, 0);
    EXPECT_TRUE(SaveGame_Load(older.data(), older.size(), nullptr));
    ExpectAudit();
}

TEST_F(SaveGameTest, HostileSavesChangeNothing) {
    Camera_ClearAll();
    const int32_t cameraId = Camera_New()->id;
    Camera_FindById(cameraId)->viewX = 77;
    const std::vector<uint8_t> good = Saved();
    // Takes the bytes by value and returns the changed copy, so each case starts from the good
    // save and differs from it in one word. The value goes in low byte first.
    auto word = [](std::vector<uint8_t> bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
        return bytes;
    };
    // Records are found by their ids: the player's record opens room 0's active list, which
    // follows the room count, the two ids, the presence word and the room's settings.
    auto find = [&](int32_t id) {
        // The id as it is stored, low byte first: 100001 (0x186A1) is A1 86 01 00. The first match
        // counts.
        const uint8_t pattern[4] = {uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)};
        return size_t(std::search(good.begin(), good.end(), pattern, pattern + 4) - good.begin());
    };
    const size_t firstInstanceAt = find(kPlayer);
    const size_t secondInstanceAt = find(kRock);
    // A search without a match returns the size of the save, and writing a word there would run
    // past its end.
    ASSERT_LT(secondInstanceAt, good.size());
    const size_t roomsAt = RoomsAt(good);
    ASSERT_LT(roomsAt, good.size());
    // The camera block ends where the rooms start: the capacity, a presence word per slot and
    // the fixed record of the one camera, which follows its word (the slots before it are empty).
    const size_t camerasAt = roomsAt - 4 - 4 * size_t(Camera_Capacity()) - kCameraRecordBytes;
    // Skips the capacity word and one word for each empty slot before the camera. The camera's own
    // id is the next word, which is where one of the cases below puts a wrong id.
    const size_t cameraWordAt = camerasAt + 4 + 4 * size_t(cameraId);
    // The globals follow the header: 18 fields, three of them texts and one a double.
    size_t globalsAt = 0;
    {
        // Texts vary in length, so the end of the header cannot be computed from the field count.
        // The fields are read in turn and the position after them is taken. The texts come back as
        // allocated copies, which are freed straight away.
        MemoryBuffer b(good.data(), good.size());
        RValue v;
        for (int field = 0; field < 18; ++field) {
            if (field == 8 || field == 11 || field == 14) Mem_Free(b.ReadString());
            else b.Read(field == 12 ? BUFFER_F64 : BUFFER_S32, &v);
        }
        globalsAt = b.Position();
    }
    // The expected reason is a part of the message, not the whole of it. An empty one is found in
    // any text, so the truncated cases accept whichever message their cut leads to.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* why;
    };
    // In an instance record the id is at 0, the flags at 4 and the object index at 8. The
    // deactivated flag is 0x2, so setting it on a record in the active list makes the two
    // disagree.
    std::vector<Case> cases = {
        {"another version", word(good, 0, 851), "the format version is 851"},
        {"another game", word(good, 4, 77), "it belongs to another game"},
        {"a pending room that does not exist", word(good, 12, 40), "the pending room 40 does not exist"},
        {"another global count", word(good, globalsAt, 2), "Save game format has changed"},
        {"a negative camera capacity", word(good, camerasAt, 0xffffffff), "its cameras cannot be read"},
        {"a camera presence word of 2", word(good, cameraWordAt, 2), "its cameras cannot be read"},
        {"a camera under another slot's id", word(good, cameraWordAt + 4, uint32_t(cameraId + 1)),
         "its cameras cannot be read"},
        {"an impossible room count", word(good, roomsAt, 0x7fffffff), "the room count is impossible"},
        {"a negative room count", word(good, roomsAt, 0xffffffff), "the room count is impossible"},
        {"an object that does not exist", word(good, firstInstanceAt + 8, 40), "which does not exist"},
        {"an id used twice", word(good, secondInstanceAt, kPlayer), "used twice"},
        {"an id below the first", word(good, firstInstanceAt, 5), "out of range"},
        {"a deactivated record in the active list", word(good, firstInstanceAt + 4, 0x2), "the wrong list"},
        {"bytes after the end", [&] { auto b = good; b.push_back(0); return b; }(), "bytes follow"},
        // The virtual-key table ends the save: its version, then a count of no entries.
        {"virtual keys of another version", word(good, good.size() - 8, 851), "virtual keys have version 851"},
        {"more virtual keys than the table holds", word(good, good.size() - 4, 129), "virtual key count is impossible"},
        {"virtual keys the file cannot hold", word(good, good.size() - 4, 2), "virtual key count is impossible"},
        {"empty", {}, "the file ends early"},
    };
    // The steps grow with the offset: 1, 2, 3, 4, 6, 8, 11, 14 and so on. The start of the save is
    // cut almost byte by byte and the long remainder only here and there, which keeps the number
    // of loads small.
    for (size_t cut = 1; cut < good.size(); cut += 1 + cut / 4)
        cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(cut)), ""});
    const std::string before = Fingerprint();
    // If the untouched save did not load, the refusals below would prove nothing about the changed
    // words.
    ASSERT_TRUE(SaveGame_Load(good.data(), good.size(), nullptr)) << "the unchanged save loads";
    EXPECT_EQ(Camera_FindById(cameraId)->viewX, 77);
    ASSERT_EQ(Fingerprint(), before);
    // Reads the next id for comparison and puts the counter back, as the check inside the loop
    // must also do after each case.
    const int32_t nextId = Instance_NextId();
    Instance_SetLastId(nextId - 1);
    for (const Case& c : cases) {
        // The save holds 77 here, so a refused load that had already restored its cameras would
        // show 77 instead of 5.
        Camera_FindById(cameraId)->viewX = 5;
        std::string why;
        EXPECT_FALSE(SaveGame_Load(c.bytes.data(), c.bytes.size(), &why)) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        EXPECT_EQ(Fingerprint(), before) << c.what;
        // The next line follows this pointer, so a vanished camera has to end the test here.
        ASSERT_NE(Camera_FindById(cameraId), nullptr) << c.what;
        EXPECT_EQ(Camera_FindById(cameraId)->viewX, 5) << c.what;
        EXPECT_EQ(Instance_NextId(), nextId) << c.what;
        Instance_SetLastId(nextId - 1);
    }
    ExpectAudit();

    // Through the queue the failure is a warning and the game goes on.
    std::ofstream(temp.Dir() + "bundle/bad.sav", std::ios::binary) << "not a save";
    ConsoleText().clear();
    SaveGame_QueueLoadFile("bad.sav");
    EXPECT_FALSE(SaveGame_ProcessPending());
    EXPECT_NE(ConsoleText().find("WARNING: Game load failed, "), std::string::npos) << ConsoleText();
    EXPECT_EQ(Fingerprint(), before);
}

TEST_F(SaveGameTest, TheQueueTakesOneFileLoadAndTheLatestBuffer) {
    // Different scores mark the states: 3 is in a.sav, 5 in b.sav and 9 only in the running game.
    // The score after processing therefore tells which load took place.
    g_GameVariables.score = 3;
    ASSERT_TRUE(SaveGame_SaveFile("a.sav"));
    g_GameVariables.score = 5;
    ASSERT_TRUE(SaveGame_SaveFile("b.sav"));
    g_GameVariables.score = 9;
    ConsoleText().clear();
    SaveGame_QueueLoadFile("a.sav");
    SaveGame_QueueLoadFile("b.sav");
    EXPECT_EQ(ConsoleText(), "WARNING: Load game being ignored due to load game already queued\n");
    ASSERT_TRUE(SaveGame_ProcessPending());
    EXPECT_EQ(g_GameVariables.score, 3);
    // Processing empties the queue, so the same load does not run again on the next frame.
    EXPECT_FALSE(SaveGame_ProcessPending()) << "nothing queued";

    ConsoleText().clear();
    SaveGame_QueueLoadFile("missing.sav");
    // A missing file is reported when it is queued, not when the queue is processed.
    EXPECT_EQ(ConsoleText(), "WARNING: Game load failed,  not found\n");
    SaveGame_QueueLoadFile(nullptr);
    EXPECT_NE(ConsoleText().find("WARNING: Game load failed, null filename passed\n"), std::string::npos);

    // Buffers, the game's own (game_save_buffer into them): the later load replaces the earlier
    // without a word.
    Buffer_DestroyAll();
    // Sixteen bytes are far fewer than a save needs, so writing one relies on the buffers growing.
    const int32_t first = Buffer_Create(16, BUFFER_GROW, 1), second = Buffer_Create(16, BUFFER_GROW, 1);
    g_GameVariables.score = 11;
    EXPECT_TRUE(SaveGame_SaveBuffer(first));
    g_GameVariables.score = 12;
    EXPECT_TRUE(SaveGame_SaveBuffer(second));
    g_GameVariables.score = 0;
    ConsoleText().clear();
    EXPECT_TRUE(SaveGame_QueueLoadBuffer(first));
    EXPECT_TRUE(SaveGame_QueueLoadBuffer(second));
    // A refused request must leave the queue alone: the second buffer is still the one loaded
    // below, which the score of 12 shows.
    EXPECT_FALSE(SaveGame_QueueLoadBuffer(7));
    EXPECT_EQ(ConsoleText(), "WARNING: No buffer available for 7\n");
    ASSERT_TRUE(SaveGame_ProcessPending());
    EXPECT_EQ(g_GameVariables.score, 12);
    EXPECT_FALSE(SaveGame_SaveBuffer(7)) << "no buffer there";
    Buffer_DestroyAll();
}

}  // namespace
}  // namespace save_game_test
