#include "runner/host/room_change.h"

#include <gtest/gtest.h>

#include "runner/script/error/error.h"
#include "tests/instance/frame_fixture.h"

namespace frame_test {
namespace {

constexpr int32_t kPlayer = 100001;  // oPlayer, persistent, placed in rFirst
constexpr int32_t kRock = 100002;    // oRock in rFirst
constexpr int32_t kSecondRock = 100003;
constexpr int32_t kVaultRock = 100004;

// rFirst (player, rock), rSecond (rock), rVault (persistent, rock, creation code); in that order.
class RoomChangeTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        const std::initializer_list<std::pair<int32_t, int32_t>> events = {
            {EVENT_CREATE, 0},        {EVENT_PRE_CREATE, 0},  {EVENT_CLEANUP, 0},
            {EVENT_OTHER, OTHER_GAME_START}, {EVENT_OTHER, OTHER_GAME_END},
            {EVENT_OTHER, OTHER_ROOM_START}, {EVENT_OTHER, OTHER_ROOM_END}};
        Object(0, "oPlayer", events, -1, true);
        Object(1, "oRock", events);
        CRoom* first = Room(0, "rFirst", {{0, kPlayer}, {1, kRock}});
        first->records[0].preCreateCode = new CCode(preCode, 0);
        first->records[0].creationCode = new CCode(instanceCode, 0);
        SetRoomCode(first);
        Room(1, "rSecond", {{1, kSecondRock}});
        SetRoomCode(Room(2, "rVault", {{1, kVaultRock}}, true));
        Room_SetOrder({0, 1, 2});
    }
    // A room switch through the loop's handler; every structure agrees afterwards.
    static void GoTo(int32_t room) {
        PendingRoom = room;
        ASSERT_FALSE(Run_HandleRoomChange());
        ASSERT_EQ(Room_CurrentIndex(), room);
        ExpectAudit();
    }
    static int32_t InstancesOf(int32_t object) {
        int32_t n = 0;
        for (CInstance* instance : Instance_All()) n += instance->objectIndex == object;
        return n;
    }
};

TEST_F(RoomChangeTest, TheFirstRoomRunsItsCreationStepsInOrder) {
    Run_Start();
    EXPECT_TRUE(g_Running);
    EXPECT_EQ(Room_CurrentIndex(), 0);
    const std::vector<std::string> expected = {
        "precreate oPlayer 100001", "code pre type 0", "create oPlayer 100001", "code instance type 0",
        "precreate oRock 100002", "create oRock 100002", "gamestart oPlayer 100001", "gamestart oRock 100002",
        "code room type -2", "roomstart oPlayer 100001", "roomstart oRock 100002"};
    EXPECT_EQ(Events(), expected);
    EXPECT_TRUE(CInstance::FindById(kPlayer)->instanceFlags & INSTANCE_CREATED);
    EXPECT_EQ(g_CurrentEvent.type, 0);  // the creation code's -2 did not stay
    EXPECT_NE(ConsoleText().find("**********************************.\nEntering main loop.\n"), std::string::npos);
}

TEST_F(RoomChangeTest, APersistentInstanceTravelsWithItsLayerName) {
    Run_Start();
    CRoom* first = Room_Current();
    CLayer* actors = first->CreateLayer(-100, "Actors", false);
    CInstance* player = CInstance::FindById(kPlayer);
    player->layerId = actors->id;
    player->x = 77;
    Log().clear();

    GoTo(1);
    EXPECT_EQ(CInstance::FindById(kPlayer), player);
    EXPECT_EQ(player->x, 77);
    EXPECT_EQ(CInstance::FindById(kRock), nullptr);
    EXPECT_EQ(RoomIds(), (std::vector<int32_t>{kPlayer, kSecondRock}));
    const CLayer* layer = Room_Current()->FindLayer(player->layerId);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->name, "Actors");
    EXPECT_FALSE(layer->automatic);
    EXPECT_EQ(layer->depth, player->depth);
    EXPECT_EQ(Lines("roomend"), (std::vector<std::string>{"roomend oPlayer 100001", "roomend oRock 100002"}));
    EXPECT_EQ(Lines("create"), (std::vector<std::string>{"create oRock 100003"}));
    EXPECT_TRUE(Logged("roomstart oPlayer 100001"));

    // Back in its own room the player is not made a second time; the rock is.
    Log().clear();
    GoTo(0);
    EXPECT_EQ(InstancesOf(0), 1);
    EXPECT_EQ(Lines("create"), (std::vector<std::string>{"create oRock 100002"}));
    EXPECT_EQ(Room_Current()->active.front(), player);
}

TEST_F(RoomChangeTest, APersistentRoomComesBackWithoutCreationEvents) {
    Run_Start();
    GoTo(2);
    CInstance* rock = CInstance::FindById(kVaultRock);
    ASSERT_NE(rock, nullptr);
    rock->x = 50;
    GoTo(1);
    EXPECT_EQ(CInstance::FindById(kVaultRock), nullptr);  // parked, out of the id map
    Log().clear();

    GoTo(2);
    EXPECT_EQ(CInstance::FindById(kVaultRock), rock);
    EXPECT_EQ(rock->x, 50);
    EXPECT_TRUE(Lines("create").empty());
    EXPECT_TRUE(Lines("code").empty());
    EXPECT_TRUE(Logged("roomstart oRock 100004"));
    EXPECT_EQ(RoomIds(), (std::vector<int32_t>{kPlayer, kVaultRock}));
}

TEST_F(RoomChangeTest, RestartEndsTheGameAndStartsOverWithoutCarriedInstances) {
    Run_Start();
    GoTo(1);
    CInstance* player = CInstance::FindById(kPlayer);
    player->x = 300;
    Log().clear();

    PendingRoom = kPendingRestart;
    EXPECT_FALSE(Run_HandleRoomChange());
    EXPECT_TRUE(g_Running);
    EXPECT_EQ(Room_CurrentIndex(), 0);
    EXPECT_EQ(Lines("gameend"), (std::vector<std::string>{"gameend oPlayer 100001", "gameend oRock 100003"}));
    // The persistent instance is cleaned up with the game and made afresh in the first room.
    EXPECT_EQ(Lines("cleanup"), (std::vector<std::string>{"cleanup oPlayer 100001", "cleanup oRock 100003"}));
    EXPECT_EQ(Lines("create oPlayer"), (std::vector<std::string>{"create oPlayer 100001"}));
    EXPECT_EQ(InstancesOf(0), 1);
    EXPECT_EQ(CInstance::FindById(kPlayer)->x, 0);
    EXPECT_EQ(Run_CarriedCount(), 0);
    EXPECT_TRUE(Logged("gamestart oPlayer 100001"));
}

TEST_F(RoomChangeTest, EndingTheGameStopsTheLoopAndTheGameEndFreesEveryRoom) {
    for (int32_t request : {kPendingGameEnd, kPendingFailureEnd}) {
        Run_Start();
        GoTo(2);
        GoTo(1);  // the vault stays parked
        Log().clear();
        PendingRoom = request;
        EXPECT_TRUE(Run_HandleRoomChange());
        EXPECT_FALSE(g_Running);
        Run_GameEnd();
        EXPECT_EQ(Room_Current(), nullptr);
        EXPECT_EQ(RoomArray_Length(), 0);
        EXPECT_EQ(Lines("gameend"), (std::vector<std::string>{"gameend oPlayer 100001", "gameend oRock 100003"}));
        // Every instance left gets its clean-up, the parked room's too.
        for (const char* line : {"cleanup oPlayer 100001", "cleanup oRock 100003", "cleanup oRock 100004"})
            EXPECT_TRUE(Logged(line)) << line;
        Run_ReleaseCarried();
        PendingRoom = kPendingNone;
    }
}

TEST_F(RoomChangeTest, ARoomGotoFromTheFirstCreateEventsIsHonouredAfterTheStart) {
    EventActions()[{1, EVENT_CREATE, 0}] = [](CInstance* self) {
        if (self->id == kRock) Command_RoomGoto(2);
    };
    Run_Start();
    EXPECT_EQ(Room_CurrentIndex(), 2);
    EXPECT_EQ(PendingRoom, kPendingNone);
    EXPECT_TRUE(Logged("create oRock 100004"));
    // Events sent to every instance wait for no pending change: the first room's game start and
    // room start were passed over.
    EXPECT_TRUE(Lines("gamestart").empty());
    EXPECT_EQ(Lines("roomstart"), (std::vector<std::string>{"roomstart oPlayer 100001", "roomstart oRock 100004"}));
    EXPECT_EQ(RoomIds(), (std::vector<int32_t>{kPlayer, kVaultRock}));
}

// An end asked for keeps the game's exit code; an end after an error (one raised while the data
// file was read) is a failed start.
TEST_F(RoomChangeTest, AGameEndedBeforeTheFirstRoomNeverStarts) {
    struct Case {
        int32_t pending, exitCode, exitCodeAfter;
    };
    const Case cases[] = {{kPendingGameEnd, 0, 0}, {kPendingGameEnd, 3, 3}, {kPendingFailureEnd, 0, 1}, {kPendingFailureEnd, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pending) + " " + std::to_string(c.exitCode));
        g_Running = false;
        g_ExitCode = c.exitCode;
        PendingRoom = c.pending;
        Run_Start();
        EXPECT_FALSE(g_Running);
        EXPECT_EQ(Room_Current(), nullptr);
        EXPECT_NE(ConsoleText().find("Game ended before loading first room"), std::string::npos);
        EXPECT_EQ(g_ExitCode, c.exitCodeAfter);
    }
    g_ExitCode = 0;
    PendingRoom = kPendingNone;
}

// A room order whose first room the file does not hold (none, -1, past the rooms) is a failed
// start: the error is shown (its form in a window), no frame runs, and the exit code is 1.
TEST_F(RoomChangeTest, AFirstRoomThatDoesNotExistIsAFailedStart) {
    static std::vector<std::string> shown;
    g_ErrorHooks.showDialog = [](const char* text, bool) {
        shown.push_back(text);
        return true;
    };
    struct Case {
        std::vector<int32_t> order;
        bool headless;
        const char* line;
    };
    const Case cases[] = {
        {{7}, false, "Unexisting room number: 7"},
        {{-1, -1, -1}, false, "Unexisting room number: -1"},
        {{}, true, "Unexisting room number: -1"},
        {{INT32_MAX, 0}, true, "Unexisting room number: 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        shown.clear();
        ConsoleText().clear();
        Error_ResetState();
        g_ErrorSettings.headless = c.headless;
        g_Running = false;
        g_ExitCode = 0;
        PendingRoom = kPendingNone;
        Room_SetOrder(c.order);
        Run_Start();
        EXPECT_FALSE(g_Running);
        EXPECT_EQ(g_ExitCode, 1);
        EXPECT_EQ(Room_Current(), nullptr);
        const std::string& text = ConsoleText();
        const size_t first = text.find(c.line);
        EXPECT_NE(first, std::string::npos) << text;
        EXPECT_EQ(text.find(c.line, first + 1), std::string::npos) << text;
        ASSERT_EQ(shown.size(), c.headless ? 0u : 1u);
        if (!c.headless) {
            EXPECT_NE(shown[0].find(c.line), std::string::npos) << shown[0];
        }
    }
    g_ErrorHooks.showDialog = nullptr;
    g_ErrorSettings.headless = false;
    Error_ResetState();
    g_ExitCode = 0;
    PendingRoom = kPendingNone;
}

TEST_F(RoomChangeTest, AParkedCopyOfACarriedInstanceTakesItsStateOver) {
    Run_Start();
    GoTo(2);
    CInstance* parked = CInstance::FindById(kVaultRock);
    GoTo(1);
    // While the vault is parked its rock's id is free: a persistent instance takes it and travels.
    CInstance* traveller = CInstance::Create(1, 123, 6, kVaultRock);
    traveller->instanceFlags |= INSTANCE_PERSISTENT;
    RValue hp;
    hp.InitReal(9);
    Store(traveller, "hp", hp);
    Room_Current()->AddInstance(traveller);
    Log().clear();

    GoTo(2);
    EXPECT_EQ(CInstance::FindById(kVaultRock), parked);
    EXPECT_EQ(parked->x, 123);
    ASSERT_NE(parked->FindVariable(Id("hp")), nullptr);
    EXPECT_EQ(parked->FindVariable(Id("hp"))->AsReal(), 9);
    EXPECT_TRUE(parked->instanceFlags & INSTANCE_PERSISTENT);
    EXPECT_TRUE(parked->instanceFlags & INSTANCE_CARRIED_IN);
    EXPECT_TRUE(traveller->instanceFlags & INSTANCE_DESTROYED);
    EXPECT_EQ(RoomIds(), (std::vector<int32_t>{kPlayer, kVaultRock}));
    EXPECT_TRUE(Lines("create").empty());
}

}  // namespace
}  // namespace frame_test
