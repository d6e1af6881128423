// The debugger link end to end: a client of our own on another thread logs in over loopback and
// drives a frame world that the real tick runs on this thread.
#include "runner/debugger/debug_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "runner/buffer/buffer_table.h"
#include "runner/datafile/data_file_header.h"
#include "runner/script/bytecode/vm.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/code/code.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/datafile/debug_info.h"
#include "tools/datafile/bytecode_assembler.h"
#include "tools/datafile/datafile_builder.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/debugger/debug_packet.h"
#include "runner/ds/ds_core.h"
#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_list.h"
#include "runner/debugger/debug_bytecode.h"
#include "runner/debugger/debug_server.h"
#include "runner/file/platform_paths.h"
#include "runner/graphics/device.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/view_table.h"
#include "runner/host/main_loop.h"
#include "runner/input/input_state.h"
#include "runner/instance/bbox.h"
#include "runner/instance/collision_masks.h"
#include "runner/script/code/script.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/script_ref.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/time_scale.h"

namespace frame_test {
namespace {

// Polls until `done` holds, or twenty seconds (scaled) have passed: a bound on a hang, which a
// loaded machine's slow frames never reach, never a measure of how soon.
bool Eventually(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(20 * test_support::TimeScale());
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The debugger's side of the socket, with blocking reads that give up after two seconds (scaled
// for a slower build: only a hang ends there).
class TestDebugger {
public:
    explicit TestDebugger(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{time_t(2 * test_support::TimeScale()), 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~TestDebugger() { Close(); }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int Fd() const { return fd_; }

    // The key a debugger on this machine reads from the file the link wrote.
    static std::string KeyFromFile() {
        std::ifstream in(Debug_KeyPath());
        std::string key;
        std::getline(in, key);
        return key;
    }
    bool Login(const std::string& key = KeyFromFile()) {
        std::vector<uint8_t> hello = Read(sizeof kHandshakeHello);
        if (hello.size() != sizeof kHandshakeHello || std::memcmp(hello.data(), kHandshakeHello, hello.size()) != 0)
            return false;
        SendAnswer(key);
        std::vector<uint8_t> confirm = Read(12);
        uint32_t words[3] = {};
        if (confirm.size() == 12) std::memcpy(words, confirm.data(), 12);
        return connected_ && words[0] == kHandshakeConfirm1 && words[1] == kHandshakeConfirm2 && words[2] == 12;
    }
    // The handshake's answer with the key behind it, its size word counting both.
    void SendAnswer(const std::string& key) {
        const uint32_t answer[4] = {kHandshakeAnswer1, kHandshakeAnswer2, uint32_t(kDebugAnswerSize + key.size()), 0};
        std::string bytes(reinterpret_cast<const char*>(answer), sizeof answer);
        Write((bytes + key).data(), bytes.size() + key.size());
    }
    void Write(const void* bytes, size_t n) { ::send(fd_, bytes, n, MSG_NOSIGNAL); }
    void Write(const std::vector<uint8_t>& bytes) { Write(bytes.data(), bytes.size()); }
    static std::vector<uint8_t> Packet(uint32_t command, const PacketWriter& payload) {
        PacketWriter w;
        w.U32(kDebugMagic);
        w.U32(kDebugRequestWord);
        w.U32(uint32_t(16 + payload.Size()));
        w.U32(command);
        w.Bytes(payload.bytes.data(), payload.Size());
        return std::move(w.bytes);
    }
    void Send(uint32_t command, const PacketWriter& payload) { Write(Packet(command, payload)); }
    std::vector<uint8_t> Read(size_t n) {
        std::vector<uint8_t> out(n);
        size_t got = 0;
        while (got < n) {
            const ssize_t k = ::recv(fd_, out.data() + got, n - got, 0);
            if (k <= 0) break;
            got += size_t(k);
        }
        out.resize(got);
        return out;
    }
    // One reply: its command word and payload (command 0 is an error reply).
    struct Reply {
        uint32_t command = 0xFFFFFFFFu;
        std::vector<uint8_t> payload;
        PacketReader Reader() const { return PacketReader(payload.data(), payload.size()); }
    };
    Reply Receive() {
        Reply reply;
        std::vector<uint8_t> head = Read(12);
        if (head.size() != 12) return reply;
        uint32_t words[3];
        std::memcpy(words, head.data(), 12);
        if (words[0] != kDebugMagic || words[1] < 12) return reply;
        reply.command = words[2];
        reply.payload = Read(words[1] - 12);
        return reply;
    }
    Reply Ask(uint32_t command, const PacketWriter& payload) {
        Send(command, payload);
        return Receive();
    }
    // True when the server closed the connection.
    bool ClosedByServer() {
        uint8_t byte;
        return ::recv(fd_, &byte, 1, 0) == 0;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

PacketWriter Payload(std::initializer_list<uint32_t> words) {
    PacketWriter w;
    for (uint32_t v : words) w.U32(v);
    return w;
}

// The game state's first fields: paused, and when paused the current code entry with self.
struct GameState {
    bool paused = false;
    uint64_t code = 0;
    uint32_t pc = 0;
    uint32_t self = 0;
};
GameState ReadState(TestDebugger& d, int32_t flags) {
    GameState s;
    TestDebugger::Reply reply = d.Ask(11, Payload({uint32_t(flags)}));
    PacketReader r = reply.Reader();
    s.paused = r.U32() != 0;
    if (s.paused) {
        r.U32();  // memory
        r.U64();  // pools
        s.code = r.U64();
        if (s.code != ~uint64_t(0)) {
            s.pc = r.U32();
            s.self = r.U32();
        }
    }
    return s;
}

// The process's resident memory, as the system counts it.
size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

class DebuggerLinkTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        // As the runner has it: watches run bytecode, whose prepared tables go with their buffers.
        Interpreter_Install();
        Object(0, "oWalker", {{EVENT_STEP, STEP_BEGIN}, {EVENT_STEP, STEP_NORMAL}});
        Room(0, "rWalk", {{0, 100001}, {0, 100002}})->speed = 60;
        Room_SetOrder({0});
        Object_BuildEventLists();
        g_Running = true;
        Room_Start(0, true);
        EventActions()[{0, EVENT_STEP, STEP_NORMAL}] = [this](CInstance*) { ++steps; };
        // The first walker carries a number and a struct.
        CInstance* walker = CInstance::FindById(100001);
        walker->x = 12.5f;
        walker->GetOrCreateNamedVariable("hp")->SetReal(42);
        stats = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
        stats->GetOrCreateNamedVariable("level")->SetReal(7);
        RValue* holder = walker->GetOrCreateNamedVariable("stats");
        holder->Free();
        holder->InitObject(stats);
        // The login key goes to a runtime folder of the test's own, where the client reads it.
        runtimeFolder = std::filesystem::temp_directory_path() / ("debugger-runtime-" + std::to_string(::getpid()));
        std::filesystem::create_directories(runtimeFolder);
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        savedRuntime = runtime ? std::optional<std::string>(runtime) : std::nullopt;
        ::setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
        savedGame = PlatformPaths_GameName();
        PlatformPaths_SetGameName("debuggee");
        ASSERT_TRUE(Debug_Start(0));
    }
    void TearDown() override {
        Debug_Stop();
        PlatformPaths_SetGameName(savedGame);
        if (savedRuntime) ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(runtimeFolder);
        FrameWorld::TearDown();
    }
    // Runs ticks on this thread while the client's script runs on another, until it ends.
    void Drive(const std::function<void(TestDebugger&)>& script) {
        std::atomic<bool> done{false};
        std::thread client([&] {
            TestDebugger d(Debug_Port());
            if (!d.Login()) ADD_FAILURE() << "login failed";
            else script(d);
            d.Close();
            done = true;
        });
        // Longer than any one wait of the script's (Eventually's), which the frames served here end.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(60 * test_support::TimeScale());
        while (!done && std::chrono::steady_clock::now() < limit) {
            Runner_Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        client.join();
        // The disconnection reaches the link at its next service.
        for (int i = 0; i < 5000 && Debug_IsConnected(); ++i) {
            Debug_Process();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Debug information of about this many bytes, which every reply to command 21 carries whole.
    static bool LoadDebugInfoOf(size_t bytes) {
        DataFileBuilder b;
        b.BeginChunk("PADD");
        const std::vector<uint8_t> padding(bytes, 0x5A);
        b.Bytes(padding.data(), padding.size());
        b.EndChunk();
        return DebugInfo_Load(b.Build());
    }
    // Logs the client in with the frames that serve it run here, one at a time.
    static bool LogInHere(TestDebugger& d) {
        Runner_Tick();  // accepted, greeted
        const bool greeted = d.Read(sizeof kHandshakeHello).size() == sizeof kHandshakeHello;
        d.SendAnswer(TestDebugger::KeyFromFile());
        Runner_Tick();
        return greeted && d.Read(12).size() == 12 && Debug_IsConnected();
    }
    // Runs a client's script on another thread while this one services the link, until it ends:
    // for clients that do not (or cannot) log in.
    static void Serve(const std::function<void()>& script) {
        std::atomic<bool> done{false};
        std::thread client([&] {
            script();
            done = true;
        });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(20 * test_support::TimeScale());
        while (!done && std::chrono::steady_clock::now() < limit) {
            Debug_Process();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        client.join();
    }
    // What the link says on the console, from now on.
    static std::string& Said() {
        static std::string said;
        return said;
    }
    static void Listen() {
        Said().clear();
        g_DebugLinkServices.print = [](const char* text) { Said() += text; };
    }
    // Polls the game state until it is paused (or Eventually's bound passes).
    static GameState WaitPaused(TestDebugger& d, int32_t flags = 0) {
        GameState s;
        Eventually([&] { return (s = ReadState(d, flags)).paused; });
        return s;
    }
    // The address the game-data reply gives for oWalker's event of this type and subtype.
    static uint64_t EventAddress(TestDebugger& d, uint32_t type, uint32_t subtype) {
        TestDebugger::Reply reply = d.Ask(2, PacketWriter{});
        PacketReader r = reply.Reader();
        EXPECT_EQ(r.U32(), 0x5645525Fu);
        r.U32(), r.U32();
        EXPECT_EQ(r.U32(), 0x434F4445u);
        const uint32_t codes = r.U32();
        for (uint32_t i = 0; i < codes; ++i) r.U32(), r.String();
        EXPECT_EQ(r.U32(), 0x4F424A5Fu);
        const uint32_t objects = r.U32();
        uint64_t found = 0;
        for (uint32_t o = 0; o < objects && !r.Failed(); ++o) {
            r.U32(), r.U32(), r.U32(), r.U32(), r.U32(), r.U32();
            const std::string name = r.String();
            for (uint32_t t = 0; t < 15; ++t) {
                const uint32_t events = r.U32();
                for (uint32_t e = 0; e < events; ++e) {
                    const uint32_t sub = r.U32();
                    r.U32();
                    const uint64_t address = r.U64();
                    r.String();
                    if (name == "oWalker" && t == type && sub == subtype) found = address;
                }
            }
        }
        EXPECT_FALSE(r.Failed());
        return found;
    }
    static PacketWriter BreakpointList(std::initializer_list<std::pair<uint64_t, bool>> items) {
        PacketWriter w;
        w.U32(uint32_t(items.size()));
        for (auto [address, set] : items) {
            w.U64(address);
            w.U32(set ? 1 : 0);
        }
        return w;
    }

    std::atomic<int32_t> steps{0};
    QZObjectBase* stats = nullptr;
    std::filesystem::path runtimeFolder;
    std::optional<std::string> savedRuntime;
    std::string savedGame;
};

TEST_F(DebuggerLinkTest, ABreakpointInCompiledCodeHoldsTheGameForInspectionStepAndResume) {
    std::atomic<int32_t> stepsWhilePaused{-1};
    Drive([&](TestDebugger& d) {
        const uint64_t step = EventAddress(d, EVENT_STEP, STEP_NORMAL);
        ASSERT_NE(step, 0u);
        d.Send(9, BreakpointList({{step, true}}));
        // The first walker's step stops; self is that walker, with its instance record.
        GameState s = WaitPaused(d);
        ASSERT_TRUE(s.paused);
        EXPECT_EQ(s.code, step);
        EXPECT_EQ(s.self, 100001u);
        const int32_t heldAt = steps;

        // Instances: the walker's record ends with its variables; an unknown id is absent.
        TestDebugger::Reply reply = d.Ask(7, Payload({2, 100001, 999}));
        EXPECT_EQ(reply.command, 7u);
        PacketReader r = reply.Reader();
        ASSERT_EQ(r.U32(), 2u);
        EXPECT_EQ(r.U32(), 100001u);
        ASSERT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.U32(), 100001u);  // the record's id
        EXPECT_EQ(r.U32(), 0u);       // object_index
        EXPECT_EQ(r.Get<float>(), 12.5f);
        // Skip to the variables: fields 4 to 81 are fixed widths but for the sequence value.
        r.Skip(4 * 77);
        EXPECT_EQ(r.U32(), 0x00ffffffu);  // sequence_instance: unset
        std::map<std::string, uint64_t> variables;
        const uint32_t count = r.U32();
        for (uint32_t i = 0; i < count && !r.Failed(); ++i) {
            EXPECT_EQ(r.S32(), -1);
            const std::string name = r.String();
            const uint32_t kind = r.U32();
            if (kind == VALUE_REAL) variables[name] = uint64_t(r.F64());
            else if (kind == VALUE_OBJECT) variables[name] = r.U64(), r.S32();
        }
        EXPECT_EQ(variables["hp"], 42u);
        EXPECT_EQ(variables["stats"], uint64_t(reinterpret_cast<uintptr_t>(stats)));
        EXPECT_EQ(r.U32(), 999u);
        EXPECT_EQ(r.U32(), 0u);
        EXPECT_FALSE(r.Failed());

        // Structs: the struct found through the instance; a made-up address is absent.
        PacketWriter structs;
        structs.U32(2);
        structs.U64(variables["stats"]);
        structs.U64(0x1000);
        reply = d.Ask(8, structs);
        r = reply.Reader();
        ASSERT_EQ(r.U32(), 2u);
        r.U64();
        ASSERT_EQ(r.U32(), 1u);
        ASSERT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.String(), "level");
        EXPECT_EQ(r.U32(), uint32_t(VALUE_REAL));
        EXPECT_EQ(r.F64(), 7.0);
        EXPECT_EQ(r.U64(), 0x1000u);
        EXPECT_EQ(r.U32(), 0u);

        // A watch: well formed, but bytecode this runner cannot run.
        PacketWriter watch;
        watch.S32(1);
        watch.U32(5);
        watch.U32(5), watch.Bytes("hp+1", 5);  // name
        watch.U32(8), watch.U64(0);            // code
        watch.U32(1), watch.U32(3), watch.Bytes("hp", 3), watch.U32(1), watch.U32(0), watch.U32(0);
        watch.U32(0), watch.U32(0), watch.U32(0);
        reply = d.Ask(10, watch);
        r = reply.Reader();
        EXPECT_EQ(reply.command, 10u);
        EXPECT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.U32(), 5u);
        EXPECT_EQ(r.U32(), uint32_t(VALUE_STRING));
        EXPECT_EQ(r.String(), "Unable to evaluate");

        // Step into: the next code entry to start is the second walker's step.
        d.Send(6, Payload({0}));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        s = WaitPaused(d);
        ASSERT_TRUE(s.paused);
        EXPECT_EQ(s.self, 100002u);
        EXPECT_EQ(steps, heldAt + 1);

        // Clear the breakpoint and resume: the game runs on.
        d.Send(9, BreakpointList({{step, false}}));
        d.Send(4, PacketWriter{});
        Eventually([&] { return !ReadState(d, 0).paused; });
        const int32_t before = steps;
        Eventually([&] { return steps >= before + 4; });
        EXPECT_GE(steps, before + 4);
        stepsWhilePaused = heldAt;
    });
    EXPECT_GE(stepsWhilePaused, 0);
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_FALSE(Debug_IsPaused());
    EXPECT_EQ(Debug_BreakpointCount(), 0);
}

TEST_F(DebuggerLinkTest, PauseHoldsTheFramesAndDisconnectingResumesThem) {
    Drive([&](TestDebugger& d) {
        d.Send(3, PacketWriter{});
        GameState s = WaitPaused(d);
        ASSERT_TRUE(s.paused);
        EXPECT_EQ(s.code, ~uint64_t(0));  // held between frames, no code running
        const int32_t held = steps;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(steps, held);
        // A batch of two: the count, then each sub-command before its data.
        PacketWriter batch;
        batch.S32(2);
        batch.S32(15);  // not a generic command: its reply is just its number
        batch.S32(11), batch.S32(0);
        TestDebugger::Reply reply = d.Ask(19, batch);
        EXPECT_EQ(reply.command, 19u);
        PacketReader r = reply.Reader();
        EXPECT_EQ(r.U32(), 2u);
        EXPECT_EQ(r.U32(), 15u);
        EXPECT_EQ(r.U32(), 11u);
        EXPECT_EQ(r.U32(), 1u);  // paused
    });
    const int32_t before = steps;
    for (int i = 0; i < 5; ++i) Runner_Tick();
    EXPECT_EQ(steps, before + 10);
}

TEST_F(DebuggerLinkTest, DataStructuresAreReadInWindowsOfFifty) {
    const int32_t list = DsList_Create();
    for (int i = 0; i < 60; ++i) {
        RValue v;
        v.InitReal(i);
        g_DsLists.Get(list)->Add(v);
    }
    const int32_t small = DsGrid_Create(20, 20), large = DsGrid_Create(21, 20);
    Drive([&](TestDebugger& d) {
        struct Case {
            const char* what;
            uint32_t kind;
            int32_t index, start;
            std::vector<uint32_t> head;  // the words after kind, index and start
        };
        const Case cases[] = {
            {"a list of 60 from -1: no items", 0, list, -1, {60, 0}},
            {"a list from 5", 0, list, 5, {60, 50}},
            {"a list from 58", 0, list, 58, {60, 2}},
            {"a list from beyond its end", 0, list, 600, {60, 0}},
            {"a grid of 20 x 20 from -1: every column", 5, small, -1, {20, 20, 20}},
            {"a grid of 21 x 20 from -1: none", 5, large, -1, {21, 20, 0}},
            {"a grid column beyond its width", 5, small, 25, {20, 20, 0}},
            {"no such list", 0, 999, 0, {0xFFFFFFFFu}},
            {"no such kind", 9, 0, 0, {0xFFFFFFFFu}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            TestDebugger::Reply reply = d.Ask(13, Payload({1, c.kind, uint32_t(c.index), uint32_t(c.start)}));
            PacketReader r = reply.Reader();
            ASSERT_EQ(r.U32(), 1u);
            EXPECT_EQ(r.U32(), c.kind);
            EXPECT_EQ(r.U32(), uint32_t(c.index));
            EXPECT_EQ(r.U32(), uint32_t(std::max(c.start, 0)));
            for (uint32_t word : c.head) EXPECT_EQ(r.U32(), word);
            if (c.kind == 0 && c.head.size() == 2 && c.head[1] > 0) {
                EXPECT_EQ(r.U32(), uint32_t(VALUE_REAL));
                EXPECT_EQ(r.F64(), double(c.start));
            }
        }
    });
    Ds_DestroyAll();
}

TEST_F(DebuggerLinkTest, CellsAreWrittenWhereTheWindowsReadThem) {
    const int32_t list = DsList_Create();
    for (int i = 0; i < 3; ++i) {
        RValue v;
        v.InitReal(i);
        g_DsLists.Get(list)->Add(v);
    }
    const int32_t grid = DsGrid_Create(4, 3);
    struct Case {
        const char* what;
        uint32_t kind;
        int32_t index, position, row;
        bool text;
        uint32_t written;
    };
    const Case cases[] = {
        {"a list element as a number", 0, list, 2, 0, false, 1},
        {"a list element as text", 0, list, 0, 0, true, 1},
        {"a grid cell", 5, grid, 3, 2, false, 1},
        {"past the list's end", 0, list, 3, 0, false, 0},
        {"a negative position", 0, list, -1, 0, false, 0},
        {"a grid row past its height", 5, grid, 0, 3, false, 0},
        {"no such list", 0, 999, 0, 0, false, 0},
        {"no such kind", 9, 0, 0, 0, false, 0},
    };
    Drive([&](TestDebugger& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            PacketWriter w;
            w.U32(c.kind), w.S32(c.index), w.S32(c.position), w.S32(c.row);
            if (c.text) {
                w.U32(1);
                w.String("set");
            } else {
                w.U32(0);
                w.F64(99.5);
            }
            TestDebugger::Reply reply = d.Ask(17, w);
            EXPECT_EQ(reply.command, 17u);
            PacketReader r = reply.Reader();
            EXPECT_EQ(r.U32(), c.written);
            EXPECT_EQ(r.Left(), 0u);
        }
        // Cut short: an error reply, nothing written.
        EXPECT_EQ(d.Ask(17, Payload({0, uint32_t(list), 1, 0, 0})).command, 0u);
    });
    EXPECT_EQ(g_DsLists.Get(list)->elements[2].real, 99.5);
    EXPECT_STREQ(RValue_StringText(g_DsLists.Get(list)->elements[0]), "set");
    EXPECT_EQ(g_DsLists.Get(list)->elements[1].real, 1.0);
    EXPECT_EQ(g_DsGrids.Get(grid)->Cell(3, 2)->real, 99.5);
    Ds_DestroyAll();
}

TEST_F(DebuggerLinkTest, ImagesComeBackWholeOrAsMissing) {
    const uint8_t pixels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const auto ask = [](TestDebugger& d, std::vector<std::pair<int32_t, uint32_t>> images) {
        PacketWriter w;
        w.S32(int32_t(images.size()));
        for (auto [id, page] : images) w.S32(id), w.U32(page);
        return d.Ask(18, w);
    };
    // Without graphics nothing can be read.
    Drive([&](TestDebugger& d) {
        TestDebugger::Reply reply = ask(d, {{0, 1}, {0, 0}});
        PacketReader r = reply.Reader();
        EXPECT_EQ(r.U32(), 2u);
        EXPECT_EQ(r.S32(), -1);
        EXPECT_EQ(r.S32(), -1);
        EXPECT_EQ(r.Left(), 0u);
        // A count the packet does not hold: an error reply.
        EXPECT_EQ(d.Ask(18, Payload({40, 0, 1})).command, 0u);
    });
    RecordingDevice device;
    Graphics_SetDevice(&device);
    const int32_t page = Texture_CreateFromPixels(2, 2, pixels, sizeof pixels, kTexFormatRGBA8);
    ASSERT_GE(page, 0);
    Drive([&](TestDebugger& d) {
        TestDebugger::Reply reply = ask(d, {{page, 1}, {page + 50, 1}, {7, 0}});
        PacketReader r = reply.Reader();
        EXPECT_EQ(r.U32(), 3u);
        EXPECT_EQ(r.S32(), page);
        EXPECT_EQ(r.S32(), -1);  // a page, not a surface
        EXPECT_EQ(r.U32(), 2u);
        EXPECT_EQ(r.U32(), 2u);
        ASSERT_EQ(r.U32(), 16u);
        const uint8_t* bytes = r.Take(16);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 16), std::vector<uint8_t>(pixels, pixels + 16));
        EXPECT_EQ(r.S32(), -1);  // no such page
        EXPECT_EQ(r.S32(), -1);  // no such surface
        EXPECT_EQ(r.Left(), 0u);
    });
    Texture_DeleteAll();
    Graphics_SetDevice(nullptr);
}

// The held game's state with the drawing state, the texture pages in use and the surfaces asked
// for (flags bits 1 and 2), and without them.
TEST_F(DebuggerLinkTest, TheHeldStateCarriesTheDrawingStateTexturesAndSurfaces) {
    RecordingDevice device;
    Graphics_SetDevice(&device);
    const uint8_t pixels[4] = {1, 2, 3, 4};
    const int32_t page = Texture_CreateFromPixels(1, 1, pixels, sizeof pixels, kTexFormatRGBA8);
    ASSERT_GE(page, 0);
    const int32_t surface = Surface_Create(8, 8, -1, kTexFormatRGBA8);
    ASSERT_GE(surface, 0);
    RenderStateManager::SetRenderState(3, 7);
    Draw_SetColour(0x112233u);
    Draw_SetAlpha(0.5f);
    // The paused state up to its drawing part: nothing current, then globals, console text, the
    // data-structure counts and the room's instances.
    const auto drawing = [](TestDebugger& d, int32_t flags) {
        TestDebugger::Reply reply = d.Ask(11, Payload({uint32_t(flags)}));
        PacketReader r = reply.Reader();
        EXPECT_EQ(r.U32(), 1u);
        r.U32(), r.U64();
        EXPECT_EQ(r.U64(), ~uint64_t(0));
        r.U32();
        r.String();
        for (int i = 0; i < 6; ++i) r.U32();
        r.U32();
        std::vector<uint8_t> rest(reply.payload.end() - std::ptrdiff_t(r.Left()), reply.payload.end());
        return rest;
    };
    Drive([&](TestDebugger& d) {
        d.Send(3, PacketWriter{});
        std::vector<uint8_t> bytes = drawing(d, 0x6);
        PacketReader r(bytes.data(), bytes.size());
        ASSERT_EQ(r.U32(), 38u);
        std::vector<uint32_t> states;
        for (int i = 0; i < 35; ++i) states.push_back(r.U32());
        EXPECT_EQ(states[2], 7u);  // render state 3
        EXPECT_EQ(r.U32(), 0x112233u);
        EXPECT_NEAR(double(r.U32()), 127.5, 0.5);
        EXPECT_EQ(r.U32(), 0u);
        // The page made here, and the surface's own render-target page.
        const uint32_t pages = r.U32();
        std::vector<int32_t> listed;
        for (uint32_t i = 0; i < pages && !r.Failed(); ++i) listed.push_back(r.S32());
        EXPECT_NE(std::find(listed.begin(), listed.end(), page), listed.end());
        EXPECT_NE(std::find(listed.begin(), listed.end(), Surface_GetTexture(surface)), listed.end());
        ASSERT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.S32(), surface);
        EXPECT_EQ(r.S32(), Surface_GetTexture(surface));
        EXPECT_EQ(r.String(), "");  // no error shown
        EXPECT_EQ(r.Left(), 0u);
        // Not asked: a zero count for each part.
        bytes = drawing(d, 0);
        PacketReader none(bytes.data(), bytes.size());
        EXPECT_EQ(none.U32(), 0u);
        EXPECT_EQ(none.U32(), 0u);
        EXPECT_EQ(none.U32(), 0u);
        EXPECT_EQ(none.String(), "");
        EXPECT_FALSE(none.Failed());
        EXPECT_EQ(none.Left(), 0u);
        d.Send(4, PacketWriter{});
    });
    Draw_ResetColour();
    RenderStateManager::Reset();
    Surface_FreeAll();
    Texture_DeleteAll();
    Graphics_SetDevice(nullptr);
}

TEST_F(DebuggerLinkTest, APressWhileHeldPicksTheInstanceUnderTheMouse) {
    const CollisionMaskServices savedMasks = g_CollisionMasks;
    // Sprite 0: a 16 x 16 box from the origin.
    g_CollisionMasks.spriteInfo = [](int32_t sprite, CollisionSpriteInfo* info) {
        if (sprite != 0) return false;
        *info = CollisionSpriteInfo{};
        info->frameCount = 1;
        info->right = info->bottom = 15;
        info->kind = MASK_KIND_BOX;
        return true;
    };
    int32_t rx = 0, ry = 0;
    Graphics_WindowToRoom(40, 30, &rx, &ry);
    CInstance* target = CInstance::FindById(100002);
    target->SetSpriteIndex(0);
    target->SetPosition(float(rx - 4), float(ry - 4));
    target->instanceFlags |= INSTANCE_BBOX_DIRTY;
    Compute_BoundingBox(target, true);
    const auto press = [](int32_t x, int32_t y) {
        g_IOState.mouseX = x, g_IOState.mouseY = y;
        g_IOState.buttonDown[0][0] = 1;
        Debug_Process();
        g_IOState.buttonDown[0][0] = 0;
        Debug_Process();
    };
    press(40, 30);  // running: no pick
    EXPECT_EQ(Debug_PickedInstance(), -1);
    Debug_SetPaused(true);
    press(40, 30);
    EXPECT_EQ(Debug_PickedInstance(), 100002);
    // Held down and moved away: still the same pick until the next press.
    g_IOState.buttonDown[0][0] = 1;
    Debug_Process();
    g_IOState.mouseX = 2000;
    Debug_Process();
    EXPECT_EQ(Debug_PickedInstance(), 100002);
    g_IOState.buttonDown[0][0] = 0;
    Debug_Process();
    press(2000, 2000);  // nothing there
    EXPECT_EQ(Debug_PickedInstance(), -1);
    Debug_SetPaused(false);
    g_IOState.mouseX = g_IOState.mouseY = 0;
    g_CollisionMasks = savedMasks;
}

TEST_F(DebuggerLinkTest, BuffersAreReadAKilobyteBlockAtATime) {
    const int32_t index = Buffer_Create(5000, BUFFER_FIXED, 1);
    ByteBuffer* buffer = Buffer_Get(index);
    ASSERT_NE(buffer, nullptr);
    for (int32_t i = 0; i < 5000; ++i) buffer->data[i] = uint8_t(i / 1024 + 1);
    Drive([&](TestDebugger& d) {
        struct Case {
            uint32_t block, offset, count;
        };
        const Case cases[] = {{0, 0, 1024}, {4, 4096, 904}, {9, 4096, 904}, {0xFFFFFFFFu, 4096, 904}};
        for (const Case& c : cases) {
            TestDebugger::Reply reply = d.Ask(16, Payload({2, uint32_t(index), c.block, 77, 0}));
            PacketReader r = reply.Reader();
            ASSERT_EQ(r.U32(), 2u);
            EXPECT_EQ(r.U32(), uint32_t(index));
            EXPECT_EQ(r.U32(), 5000u);
            r.U32(), r.U32(), r.U32();  // type, alignment, position
            EXPECT_EQ(r.U32(), c.offset) << c.block;
            ASSERT_EQ(r.U32(), c.count) << c.block;
            const uint8_t* bytes = r.Take(c.count);
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(bytes[0], uint8_t(c.offset / 1024 + 1));
            EXPECT_EQ(r.U32(), 77u);
            EXPECT_EQ(r.U32(), 0xFFFFFFFFu);  // no such buffer
            EXPECT_EQ(r.Left(), 0u);
        }
    });
    Buffer_Free(index);
}

TEST_F(DebuggerLinkTest, HostilePacketsAreAnsweredWithAnErrorAndTheGameRunsOn) {
    Drive([&](TestDebugger& d) {
        struct Case {
            const char* what;
            uint32_t command;
            PacketWriter payload;
        };
        std::vector<Case> cases;
        cases.push_back({"instances, no payload", 7, PacketWriter{}});
        cases.push_back({"instances, a huge count", 7, Payload({0x7FFFFFFF, 100001})});
        cases.push_back({"structs, a count beyond the packet", 8, Payload({3, 0, 0})});
        cases.push_back({"a breakpoint on no code", 9, BreakpointList({{0x12345678, true}})});
        cases.push_back({"a short breakpoint list", 9, Payload({2, 0, 0, 1})});
        cases.push_back({"a step mode out of range", 6, Payload({7})});
        cases.push_back({"a batch with a negative count", 19, Payload({0x80000000u})});
        cases.push_back({"statistics cut short", 1, Payload({5})});
        PacketWriter badWatch;
        badWatch.S32(1), badWatch.U32(1), badWatch.U32(1), badWatch.Bytes("", 1), badWatch.U32(4), badWatch.U32(0);
        badWatch.U32(1), badWatch.U32(1), badWatch.Bytes("", 1), badWatch.U32(1), badWatch.U32(0), badWatch.U32(400);
        cases.push_back({"a watch patching beyond its code", 10, badWatch});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            TestDebugger::Reply reply = d.Ask(c.command, c.payload);
            EXPECT_EQ(reply.command, 0u);
            PacketReader r = reply.Reader();
            EXPECT_EQ(r.U32(), c.command);
            EXPECT_FALSE(r.String().empty());
        }
        EXPECT_EQ(Debug_BreakpointCount(), 0);
        // Still served, still running.
        const int32_t before = steps;
        Eventually([&] { return steps >= before + 2; });
        EXPECT_GE(steps, before + 2);
        EXPECT_FALSE(ReadState(d, 0).paused);
        // A stream that cannot be framed: one error reply, then the link drops it.
        const uint32_t garbage[4] = {0xDEADBEEF, 0x2C, 16, 1};
        d.Write(garbage, sizeof garbage);
        TestDebugger::Reply reply = d.Receive();
        EXPECT_EQ(reply.command, 0u);
        EXPECT_TRUE(d.ClosedByServer());
    });
    EXPECT_FALSE(Debug_IsConnected());
    // A new debugger may log in afterwards.
    Drive([&](TestDebugger& d) { EXPECT_FALSE(ReadState(d, 0).paused); });
}

// The game data ends with the rooms' creation code and the timelines' moments, addressed as
// breakpoints name them.
TEST_F(DebuggerLinkTest, GameDataEndsWithRoomAndTimelineCode) {
    static CCode* roomCode = nullptr;
    static CCode* momentCode = nullptr;
    roomCode = new CCode(0x7ffffff2, 0);
    momentCode = new CCode(0x7ffffff3, 0);
    // The debug information names the second placed instance; the first and third have no name
    // (an entry 0, and no entry).
    DataFileBuilder b;
    b.BeginChunk("INST");
    const DataFileBuilder::Label name = b.NewLabel();
    b.U32(2);
    b.U32(0);
    b.LabelRef(name);
    b.EndChunk();
    b.BeginChunk("NAME");
    b.Place(name);
    b.Bytes("inst_3F2A", 10);
    b.EndChunk();
    const std::vector<uint8_t> debugImage = b.Build();
    ASSERT_TRUE(DebugInfo_Load(debugImage));
    g_DebugLinkServices.gameCode = [](DebugGameCode* out) {
        out->rooms.push_back({"rWalk", roomCode, {{momentCode, 100001, 0}, {momentCode, 100002, 1}, {momentCode, 100003, 2}}});
        out->rooms.push_back({"rEmpty", nullptr, {}});
        out->timelines.push_back({"tlWave", {{0, momentCode}, {30, nullptr}}});
    };
    Drive([&](TestDebugger& d) {
        TestDebugger::Reply reply = d.Ask(2, PacketWriter{});
        PacketReader r = reply.Reader();
        r.U32(), r.U32(), r.U32();
        ASSERT_EQ(r.U32(), 0x434F4445u);
        for (uint32_t i = 0, n = r.U32(); i < n && !r.Failed(); ++i) r.U32(), r.String();
        ASSERT_EQ(r.U32(), 0x4F424A5Fu);
        for (uint32_t o = 0, n = r.U32(); o < n && !r.Failed(); ++o) {
            for (int k = 0; k < 6; ++k) r.U32();
            r.String();
            for (int t = 0; t < 15; ++t)
                for (uint32_t e = 0, events = r.U32(); e < events && !r.Failed(); ++e) r.U32(), r.U32(), r.U64(), r.String();
        }
        ASSERT_EQ(r.U32(), 0x53435254u);
        for (uint32_t i = 0, n = r.U32(); i < n && !r.Failed(); ++i) {
            if (r.U32() != 0xFFFFFFFFu) r.U64(), r.U64();
            r.String();
        }
        ASSERT_EQ(r.U32(), 0x46554E43u);
        for (uint32_t i = 0, n = r.U32(); i < n && !r.Failed(); ++i) r.String();
        for (int32_t i = 0, n = r.S32(); i < n && !r.Failed(); ++i) r.S32(), r.String();
        const auto address = [](const CCode* c) { return uint64_t(reinterpret_cast<uintptr_t>(c)); };
        ASSERT_EQ(r.U32(), 0x43434F44u);
        ASSERT_EQ(r.U32(), 2u);
        EXPECT_EQ(r.String(), "rWalk");
        EXPECT_EQ(r.U32(), 0x7ffffff2u);
        EXPECT_EQ(r.U64(), address(roomCode));
        ASSERT_EQ(r.U32(), 3u);
        for (const char* expected : {"<null>", "inst_3F2A", "<null>"}) {
            EXPECT_EQ(r.U32(), 0x7ffffff3u);
            EXPECT_EQ(r.U64(), address(momentCode));
            EXPECT_EQ(r.String(), expected);
            r.U32();
        }
        EXPECT_EQ(r.String(), "rEmpty");
        EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
        EXPECT_EQ(r.U32(), 0u);
        ASSERT_EQ(r.U32(), 0x544D4C4Eu);
        ASSERT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.String(), "tlWave");
        ASSERT_EQ(r.U32(), 2u);
        EXPECT_EQ(r.U32(), 0u);
        EXPECT_EQ(r.U32(), 0x7ffffff3u);
        EXPECT_EQ(r.U64(), address(momentCode));
        EXPECT_EQ(r.U32(), 30u);
        EXPECT_EQ(r.U32(), 0xFFFFFFFFu);
        EXPECT_EQ(r.U64(), 0u);
        EXPECT_FALSE(r.Failed());
        EXPECT_EQ(r.Left(), 0u);

        // Command 21: the debug information whole, after the marker and the length.
        d.Send(21, PacketWriter{});
        std::vector<uint8_t> head = d.Read(8);
        ASSERT_EQ(head.size(), 8u);
        uint32_t words[2];
        std::memcpy(words, head.data(), 8);
        EXPECT_EQ(words[0], kDebugMagic);
        ASSERT_EQ(words[1], 8 + debugImage.size());
        EXPECT_EQ(d.Read(debugImage.size()), debugImage);
    });
    // Without debug information the reply holds a zero word.
    DebugInfo_Release();
    Drive([&](TestDebugger& d) {
        d.Send(21, PacketWriter{});
        std::vector<uint8_t> reply = d.Read(12);
        ASSERT_EQ(reply.size(), 12u);
        uint32_t words[3];
        std::memcpy(words, reply.data(), 12);
        EXPECT_EQ(words[1], 12u);
        EXPECT_EQ(words[2], 0u);
    });
    g_DebugLinkServices.gameCode = nullptr;
    delete roomCode;
    delete momentCode;
}

// "-debuggerwait": the game start waits until a debugger has logged in and sent its breakpoints
// (here none), and the game starts held.
TEST_F(DebuggerLinkTest, TheGameStartWaitsForADebuggersBreakpointsAndStartsHeld) {
    std::atomic<bool> done{false}, listSent{false};
    std::thread client([&] {
        TestDebugger d(Debug_Port());
        if (!d.Login()) ADD_FAILURE() << "login failed";
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        listSent = true;
        d.Send(9, Payload({0}));
        EXPECT_TRUE(WaitPaused(d).paused);
        d.Send(4, PacketWriter{});
        Eventually([&] { return !ReadState(d, 0).paused; });
        done = true;
    });
    EXPECT_TRUE(Debug_WaitForDebugger());
    EXPECT_TRUE(listSent);
    EXPECT_TRUE(Debug_IsPaused());
    const int32_t held = steps;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(20 * test_support::TimeScale());
    while (!done && std::chrono::steady_clock::now() < limit) {
        Runner_Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    client.join();
    EXPECT_FALSE(Debug_IsPaused());
    for (int i = 0; i < 3; ++i) Runner_Tick();
    EXPECT_GT(steps, held);
}

// A connected debugger takes an error's dialog: the game holds on it, and the next game state
// carries its text once.
TEST_F(DebuggerLinkTest, AnErrorShownWhileADebuggerIsConnectedHoldsTheGameWithItsText) {
    g_ErrorHooks.debuggerShowError = Debug_ShowError;
    std::atomic<bool> shown{false};
    EventActions()[{0, EVENT_STEP, STEP_NORMAL}] = [&](CInstance* i) {
        ++steps;
        if (i->id == 100001 && Debug_IsConnected() && !shown.exchange(true)) {
            EXPECT_FALSE(Error_ShowDialog("boom", true));
        }
    };
    // The paused state's last field, after everything flags 0 asks for.
    auto lastError = [](TestDebugger& d) {
        TestDebugger::Reply reply = d.Ask(11, Payload({0}));
        PacketReader r = reply.Reader();
        if (r.U32() == 0) return std::string("(running)");
        r.U32(), r.U64();
        if (r.U64() != ~uint64_t(0)) {
            r.U32();
            r.U32(), r.U32();  // self and other: instance ids
            r.U32(), r.U32(), r.U32();  // no locals, no instance record, no call stack
        }
        r.U32();                            // globals
        r.String();                         // console
        for (int k = 0; k < 6; ++k) r.U32();  // data-structure counts
        r.U32(), r.U32(), r.U32(), r.U32();  // instances, graphics, pages, surfaces
        const std::string text = r.String();
        return r.Failed() ? std::string("(short)") : text;
    };
    Drive([&](TestDebugger& d) {
        // The first paused state says the text (each game state is asked for the same way).
        std::string text = "(running)";
        Eventually([&] { return (text = lastError(d)) != "(running)"; });
        EXPECT_NE(text.find("boom"), std::string::npos) << "[" << text << "]";
        EXPECT_EQ(lastError(d), "");  // reported once
        d.Send(4, PacketWriter{});
    });
    g_ErrorHooks.debuggerShowError = nullptr;
    EXPECT_TRUE(shown);
    // Without a debugger the hook declines: the dialog path goes on as before.
    EXPECT_FALSE(Debug_ShowError("nobody"));
}

TEST_F(DebuggerLinkTest, ASecondDebuggerIsRefused) {
    Drive([&](TestDebugger& d) {
        TestDebugger second(Debug_Port());
        std::vector<uint8_t> bye = second.Read(6);
        EXPECT_EQ(std::string(bye.begin(), bye.end()), "ZV:BYE");
        EXPECT_FALSE(ReadState(d, 0).paused);
    });
    EXPECT_TRUE(Debug_IsRunning());
}

// Until a debugger logs in the game announces itself to the ping target, a port of a loopback
// address, every half second; the login stops it.
// Anyone on the machine may open the port: only the key, in a file this user alone can read,
// logs a debugger in. Every other answer is told goodbye and dropped, and the key goes with the link.
TEST_F(DebuggerLinkTest, TheLoginNeedsTheKeyFromAFileOnlyThisUserCanRead) {
    Listen();
    const std::string path = Debug_KeyPath();
    EXPECT_EQ(path, (runtimeFolder / "debuggee" / ("debugger-" + std::to_string(Debug_Port()) + ".key")).string());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string key = TestDebugger::KeyFromFile();
    ASSERT_EQ(key.size(), 64u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    std::string wrong = key;
    wrong[10] = wrong[10] == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::string sent;
        const char* why;
    } refused[] = {
        {"the answer alone, as a debugger that knows no key sends it", "", "its login carries no key"},
        {"a wrong key", wrong, "wrong login key"},
        {"the key cut short", key.substr(0, 63), "its login carries no key"},
        {"the key and more", key + "0", "its login carries no key"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        std::string bye;
        bool closed = false;
        Serve([&] {
            TestDebugger d(Debug_Port());
            d.Read(sizeof kHandshakeHello);
            d.SendAnswer(c.sent);
            const std::vector<uint8_t> answer = d.Read(6);
            bye.assign(answer.begin(), answer.end());
            closed = d.ClosedByServer();
        });
        EXPECT_EQ(bye, "ZV:BYE");
        EXPECT_TRUE(closed);
        EXPECT_FALSE(Debug_IsConnected());
        EXPECT_NE(Said().find(std::string("Debugger: connection dropped (") + c.why + ")"), std::string::npos) << Said();
    }
    EXPECT_EQ(Said().find("Debugger connected"), std::string::npos);
    Drive([&](TestDebugger& d) { EXPECT_FALSE(ReadState(d, 0).paused); });
    EXPECT_NE(Said().find("Debugger connected"), std::string::npos);
    Debug_Stop();
    EXPECT_FALSE(std::filesystem::exists(path));
    g_DebugLinkServices.print = nullptr;
}

// Connections that keep the port without logging in would keep the debugger out: they wait in a
// queue of their own, the oldest giving way to a new one, so the debugger gets in at once (and the
// others are then refused); one that has not logged in within its time goes, on the runner's clock.
TEST_F(DebuggerLinkTest, ConnectionsThatDoNotLogInKeepNoDebuggerOutAndGoWhenTheirTimeIsUp) {
    Listen();
    const auto greeted = [](TestDebugger& d) {
        Serve([&] { EXPECT_EQ(d.Read(sizeof kHandshakeHello).size(), sizeof kHandshakeHello); });
    };
    std::vector<std::unique_ptr<TestDebugger>> silent;
    for (size_t i = 0; i < kDebugLoginQueue; ++i) {
        silent.push_back(std::make_unique<TestDebugger>(Debug_Port()));
        greeted(*silent.back());
    }
    clock.Advance(kDebugLoginMicroseconds - 1000);
    Drive([&](TestDebugger& d) { EXPECT_FALSE(ReadState(d, 0).paused); });
    EXPECT_NE(Said().find("Debugger connected"), std::string::npos) << Said();
    EXPECT_NE(Said().find("Debugger: connection dropped (too many waiting to log in)"), std::string::npos) << Said();
    for (size_t i = 0; i < silent.size(); ++i) {
        const std::vector<uint8_t> bye = silent[i]->Read(6);
        EXPECT_EQ(std::string(bye.begin(), bye.end()), "ZV:BYE") << i;
    }
    TestDebugger late(Debug_Port());
    greeted(late);
    clock.Advance(kDebugLoginMicroseconds - 1000);
    Debug_Process();
    EXPECT_EQ(Said().find("no login in time"), std::string::npos) << Said();
    clock.Advance(2000);
    Debug_Process();
    EXPECT_TRUE(late.ClosedByServer());
    EXPECT_NE(Said().find("Debugger: connection dropped (no login in time)"), std::string::npos) << Said();
    g_DebugLinkServices.print = nullptr;
}

// Anyone on the machine may open the port as often as it likes: of the connections dropped before
// a login, the first few are said with their reason and the rest counted, the count said as it
// doubles (64 peers: four lines, then 8, 16, 32 and 64). A debugger's login starts the count again.
TEST_F(DebuggerLinkTest, ConnectionsDroppedBeforeALoginAreSaidAFewThenCounted) {
    Listen();
    const auto refused = [](int peers) {
        Serve([&] {
            for (int i = 0; i < peers; ++i) {
                TestDebugger d(Debug_Port());
                d.Read(sizeof kHandshakeHello);
                d.SendAnswer("");
                d.Read(6);  // told goodbye
            }
        });
    };
    const std::string line = "Debugger: connection dropped (its login carries no key)\n";
    const auto counted = [](int n) {
        return "Debugger: " + std::to_string(n) +
               " connections dropped since the last login or the start of listening (past the first 4, counted only)\n";
    };
    refused(64);
    EXPECT_EQ(Said(), line + line + line + line + counted(8) + counted(16) + counted(32) + counted(64));
    Said().clear();
    Drive([&](TestDebugger& d) { EXPECT_FALSE(ReadState(d, 0).paused); });
    EXPECT_EQ(Said(), "Debugger connected\nDebugger disconnected\n");
    Said().clear();
    refused(5);
    EXPECT_EQ(Said(), line + line + line + line);
    g_DebugLinkServices.print = nullptr;
}

// A logged-in client that begins a packet and stops keeps the one debugger place only so long:
// a packet not whole within its bound (on the runner's clock) drops the client with a line, and
// the real debugger gets in. One that goes on sending whole packets is never timed out.
TEST_F(DebuggerLinkTest, AClientThatStopsInTheMiddleOfAPacketIsDroppedOnceItsTimeIsUp) {
    Listen();
    const std::vector<uint8_t> packet = TestDebugger::Packet(11, Payload({0}));
    std::vector<uint8_t> large = packet;
    const uint32_t mebibyte = kDebugPacketLimit;
    std::memcpy(large.data() + 8, &mebibyte, 4);
    large.resize(4096, 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"half a header", std::vector<uint8_t>(packet.begin(), packet.begin() + 8)},
        {"a header of a mebibyte, then less", large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Said().clear();
        TestDebugger d(Debug_Port());
        ASSERT_TRUE(LogInHere(d));
        // Whole packets first, across more than the bound: only an unfinished one is timed.
        for (int i = 0; i < 3; ++i) {
            d.Write(packet);
            Debug_Process();
            EXPECT_NE(d.Receive().command, 0xFFFFFFFFu);
            clock.Advance(kDebugPacketMicroseconds / 2);
        }
        d.Write(c.bytes);
        Debug_Process();
        clock.Advance(kDebugPacketMicroseconds - 1000);
        Debug_Process();
        EXPECT_TRUE(Debug_IsConnected());
        clock.Advance(2000);
        Debug_Process();
        EXPECT_FALSE(Debug_IsConnected());
        EXPECT_TRUE(d.ClosedByServer());
        EXPECT_EQ(Said(), "Debugger connected\nDebugger: connection dropped (it stopped in the middle of a packet)\n"
                          "Debugger disconnected\n");
    }
    TestDebugger next(Debug_Port());
    EXPECT_TRUE(LogInHere(next));
    g_DebugLinkServices.print = nullptr;
}

// A debugger that asks and never reads: its replies wait in the link's queue (no write waits for
// it), and once the queue passes its bound the client is dropped and the game runs on.
TEST_F(DebuggerLinkTest, AClientThatDoesNotReadItsRepliesIsDroppedWithoutHoldingTheGame) {
    Listen();
    // Each reply to command 21 carries the whole debug information: 20 MiB here.
    ASSERT_TRUE(LoadDebugInfoOf(size_t(20) << 20));
    const size_t residentBefore = ResidentBytes();
    std::atomic<bool> asked{false}, finished{false}, loggedIn{false};
    std::thread client([&] {
        TestDebugger d(Debug_Port());
        loggedIn = d.Login();
        for (int i = 0; i < 8; ++i) d.Send(21, PacketWriter{});
        asked = true;
        while (!finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const int32_t before = steps;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(20 * test_support::TimeScale());
    while (std::chrono::steady_clock::now() < limit && Said().find("does not read") == std::string::npos) {
        Runner_Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    finished = true;
    client.join();
    EXPECT_TRUE(loggedIn);
    EXPECT_TRUE(asked);
    EXPECT_NE(Said().find("Debugger: connection dropped (it does not read its replies)"), std::string::npos) << Said();
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_GT(int32_t(steps), before);
    // What the queue held for it is given back, and so are the pages of the replies built for it
    // (a sanitizer's allocator keeps freed blocks aside: there only the queue is looked at).
    EXPECT_LE(Debug_HeldBytes(), size_t(1) << 20);
    if (test_support::TimeScale() == 1) {
        EXPECT_LE(ResidentBytes(), residentBefore + (size_t(8) << 20));
    }
    DebugInfo_Release();
    g_DebugLinkServices.print = nullptr;
}

// Small replies that are never read are bounded by their number too: once the system's buffers
// are full and the queue holds its count of replies, the client goes, long before their bytes
// would reach the queue's limit (2000 replies of 16 KiB here, half of it).
TEST_F(DebuggerLinkTest, AClientIsDroppedOnceItsUnreadRepliesPassTheirCount) {
    Listen();
    ASSERT_TRUE(LoadDebugInfoOf(size_t(16) << 10));
    constexpr size_t kRequests = 2000;
    static_assert(kRequests * (size_t(16) << 10) < kDebugOutgoingLimit / 2);
    TestDebugger d(Debug_Port());
    ASSERT_TRUE(LogInHere(d));
    std::vector<uint8_t> requests;
    for (size_t i = 0; i < kRequests; ++i) {
        const std::vector<uint8_t> packet = TestDebugger::Packet(21, PacketWriter{});
        requests.insert(requests.end(), packet.begin(), packet.end());
    }
    d.Write(requests);
    const int32_t before = steps;
    for (int i = 0; i < 100 && Debug_IsConnected(); ++i) Runner_Tick();
    EXPECT_NE(Said().find("Debugger: connection dropped (it does not read its replies)"), std::string::npos);
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_GT(int32_t(steps), before);
    EXPECT_LE(Debug_HeldBytes(), size_t(1) << 20);
    DebugInfo_Release();
    g_DebugLinkServices.print = nullptr;
}

TEST_F(DebuggerLinkTest, TheGamePingsItsTargetUntilADebuggerLogsIn) {
    static std::string said;
    said.clear();
    g_DebugLinkServices.print = [](const char* text) { said += text; };
    const int listener = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const uint16_t port = ntohs(address.sin_port);
    const auto received = [&] {
        char bytes[32];
        const ssize_t n = ::recv(listener, bytes, sizeof bytes, MSG_DONTWAIT);
        return n > 0 ? std::string(bytes, size_t(n)) : std::string();
    };
    // A ping sent: the datagram once it is there (a busy machine may deliver it late).
    const auto arrived = [&] {
        std::string datagram;
        Eventually([&] { return !(datagram = received()).empty(); });
        return datagram;
    };
    EXPECT_FALSE(Debug_SetPingTarget("192.168.1.20", port));
    EXPECT_FALSE(Debug_SetPingTarget("127.0.0.1", 0));
    ASSERT_TRUE(Debug_SetPingTarget("127.0.0.1", port));
    clock.Advance(600000);
    Debug_Process();
    EXPECT_EQ(arrived(), "ZVX:Ping");
    // Not again within half a second; then again.
    Debug_Process();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(received(), "");
    clock.Advance(600000);
    Debug_Process();
    EXPECT_EQ(arrived(), "ZVX:Ping");
    EXPECT_NE(said.find("PingIP 127.0.0.1 Port:" + std::to_string(port) + "\n---sent= 8\n"), std::string::npos) << said;
    Drive([&](TestDebugger& d) { EXPECT_FALSE(ReadState(d, 0).paused); });
    EXPECT_NE(said.find("DebuggerDestroyIPSocket "), std::string::npos);
    while (!received().empty()) {
    }
    clock.Advance(600000);
    Debug_Process();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(received(), "");
    ::close(listener);
    g_DebugLinkServices.print = nullptr;
}

BUILTIN(DbgTestTwice) {
    ArgView a(argc, args);
    result.SetReal(a.Real(0) * 2);
}

// A long run of bytecode: it spins while the flag is set, a millisecond of the fake clock a round.
std::atomic<bool> g_spin{false};
std::atomic<int32_t> g_spinRounds{0};
FakeClock* g_spinClock = nullptr;
BUILTIN(DbgTestSpin) {
    ++g_spinRounds;
    if (g_spinClock) g_spinClock->Advance(1000);
    result.SetBool(g_spin);
}

// A loop's condition that holds for the rounds set; with the clock given, each round takes a
// millisecond of it.
std::atomic<int64_t> g_countdown{0};
std::atomic<FakeClock*> g_countdownClock{nullptr};
BUILTIN(DbgTestCountdown) {
    if (FakeClock* clock = g_countdownClock.load()) clock->Advance(1000);
    result.SetBool(--g_countdown > 0);
}

// Assembles a program; $names resolve to the runtime's ids (a debugger's expression gets its ids
// from the link instead: there they resolve to 0).
AssembledCode Assemble(const std::string& text, bool expression = false) {
    AssemblerNames names;
    names.function = [expression](const std::string& name) {
        int32_t index = -1;
        return expression ? 0 : (Function_Find(name.c_str(), &index) ? index : -1);
    };
    names.variable = [expression](const std::string& name) {
        return expression ? 0 : Variable_GetIdForName(name.c_str());
    };
    AssembledCode code;
    std::string error;
    EXPECT_TRUE(Bytecode_Assemble(text, names, &code, &error)) << error;
    return code;
}

// The debugger's compiled expression of a program: its name, code, the variables and functions
// it names with where, its strings and the pushes of them.
PacketWriter Expression(const char* name, const std::string& text, bool condition = false) {
    const AssembledCode code = Assemble(text, true);
    PacketWriter w;
    w.U32(uint32_t(std::strlen(name) + 1)), w.Bytes(name, std::strlen(name) + 1);
    w.U32(uint32_t(code.words.size() * 4)), w.Bytes(code.words.data(), code.words.size() * 4);
    auto text0 = [&](const std::string& s) { w.U32(uint32_t(s.size() + 1)), w.Bytes(s.c_str(), s.size() + 1); };
    std::vector<const AssembledReference*> variables, functions;
    for (const AssembledReference& r : code.references) (r.function ? functions : variables).push_back(&r);
    w.U32(uint32_t(variables.size()));
    for (const AssembledReference* r : variables) {
        text0(r->name);
        w.U32(1), w.U32(uint32_t(r->scope)), w.U32(uint32_t(r->instruction * 4));
    }
    w.U32(uint32_t(functions.size()));
    for (const AssembledReference* r : functions) {
        text0(r->name);
        // A watch's function index is written at the offset, a condition's a word after it.
        w.U32(1), w.U32(uint32_t(condition ? r->instruction * 4 : r->operand * 4));
    }
    w.U32(uint32_t(code.strings.size()));
    for (const std::string& s : code.strings) text0(s);
    // Every push.s of the program pushes one of the expression's own strings.
    std::vector<uint32_t> pushes;
    for (size_t at = 0; at < code.words.size(); at += VM_InstructionSize(code.words[at]) / 4)
        if (VM_Opcode(code.words[at]) == OP_PUSH && VM_Type1(code.words[at]) == VT_S) pushes.push_back(uint32_t(at * 4 + 4));
    w.U32(uint32_t(pushes.size()));
    for (uint32_t offset : pushes) w.U32(offset);
    return w;
}

// The game's header says it is of the newer kind: breakpoints carry conditions.
class DebuggerBytecodeTest : public DebuggerLinkTest {
protected:
    void SetUp() override {
        DebuggerLinkTest::SetUp();
        int32_t index;
        if (!Function_Find("dbg_test_twice", &index)) Function_Add("dbg_test_twice", DbgTestTwice, 1, true);
        if (!Function_Find("dbg_test_spin", &index)) Function_Add("dbg_test_spin", DbgTestSpin, 0, true);
        if (!Function_Find("dbg_test_countdown", &index)) Function_Add("dbg_test_countdown", DbgTestCountdown, 0, true);
        g_spinClock = &clock;
        Header().majorVersion = 2;
        // The first walker's step runs a bytecode script that adds one to its hp.
        const AssembledCode program = Assemble(R"(
    push.v self.$hp
    push.d 1
    conv.d.v
    add.v.v
    pop.v.v self.$hp
    push.v self.$hp
    ret.v
)");
        tally = Entry(0x7ffffff1, "tally", program);
        for (uint32_t at = 0; at < uint32_t(tally->codeBuffer->size); at += VM_InstructionSize(program.words[at / 4]))
            offsets.push_back(at);
        spinner = Entry(0x7ffffff2, "spinner", Assemble("loop:\n    call.i $dbg_test_spin 0\n    conv.v.b\n    bt loop\n    exit.i"));
        EventActions()[{0, EVENT_STEP, STEP_NORMAL}] = [this](CInstance* i) {
            ++steps;
            if (i->id == 100001) Code_Execute(i, i, tally, nullptr, 0);
            if (i->id == 100002 && g_spin) Code_Execute(i, i, spinner, nullptr, 0);
        };
    }
    static CCode* Entry(int32_t index, const char* name, const AssembledCode& program) {
        auto* code = new CCode(index, 0);
        code->name = name;
        code->codeBuffer = new VMBuffer;
        code->codeBuffer->size = int32_t(program.words.size() * 4);
        code->codeBuffer->code =
            static_cast<uint8_t*>(MemoryManager::Alloc(size_t(code->codeBuffer->size) + 4, __FILE__, __LINE__, true));
        std::memcpy(code->codeBuffer->code, program.words.data(), size_t(code->codeBuffer->size));
        return code;
    }
    void TearDown() override {
        Debug_Stop();
        g_spin = false;
        g_spinClock = nullptr;
        g_countdownClock = nullptr;
        delete tally;
        delete spinner;
        Header().majorVersion = saved;
        DebuggerLinkTest::TearDown();
    }
    static GameHeader& Header() { return const_cast<GameHeader&>(DataFile_Header()); }
    uint64_t At(size_t instruction) const {
        return uint64_t(reinterpret_cast<uintptr_t>(tally->codeBuffer->code)) + offsets[instruction];
    }
    static PacketWriter Breakpoint(uint64_t address, bool set, const PacketWriter& condition = {}) {
        PacketWriter w;
        w.U32(1), w.U64(address), w.U32(set ? 1 : 0), w.U32(uint32_t(condition.Size()));
        w.Bytes(condition.bytes.data(), condition.Size());
        return w;
    }
    // The watches' values as texts ("real 86", "string held").
    static std::vector<std::string> Watches(TestDebugger& d, const std::vector<PacketWriter>& expressions) {
        PacketWriter w;
        w.S32(int32_t(expressions.size()));
        for (size_t i = 0; i < expressions.size(); ++i) w.U32(uint32_t(i)), w.Bytes(expressions[i].bytes.data(), expressions[i].Size());
        TestDebugger::Reply reply = d.Ask(10, w);
        PacketReader r = reply.Reader();
        std::vector<std::string> out;
        const uint32_t n = r.U32();
        for (uint32_t i = 0; i < n && !r.Failed(); ++i) {
            r.U32();
            const uint32_t kind = r.U32();
            if (kind == VALUE_REAL) out.push_back("real " + std::to_string(int64_t(r.F64())));
            else if (kind == VALUE_STRING) out.push_back("string " + r.String());
            else out.push_back("kind " + std::to_string(kind));
        }
        EXPECT_FALSE(r.Failed());
        return out;
    }

    CCode* tally = nullptr;
    CCode* spinner = nullptr;
    std::vector<uint32_t> offsets;
    int32_t saved = DataFile_Header().majorVersion;
};

TEST_F(DebuggerBytecodeTest, ABreakpointHoldsAtItsInstructionWhereWatchesEvaluateAndStepsGoOne) {
    Drive([&](TestDebugger& d) {
        // The store of the sum into hp: held before it runs.
        d.Send(9, Breakpoint(At(4), true));
        GameState s = WaitPaused(d, 0x10);
        ASSERT_TRUE(s.paused);
        EXPECT_EQ(s.code, At(0));
        EXPECT_EQ(s.pc, offsets[4]);
        EXPECT_EQ(s.self, 100001u);
        const int32_t held = steps;

        // Watches run with the held run's self: a variable, arithmetic, a built-in, a string.
        const std::vector<std::string> values = Watches(
            d, {Expression("hp", "push.v self.$hp\nret.v"),
                Expression("twice", "push.v self.$hp\ncall.i $dbg_test_twice 1\nret.v"),
                Expression("text", "push.s \"held\"\nconv.s.v\nret.v"),
                Expression("bad", "push.v self.$nothing_here\nret.v")});
        ASSERT_EQ(values.size(), 4u);
        ASSERT_EQ(values[0].rfind("real ", 0), 0u) << values[0];
        const int64_t hp = std::stoll(values[0].substr(5));
        EXPECT_GE(hp, 42);
        EXPECT_EQ(values[1], "real " + std::to_string(2 * hp));
        EXPECT_EQ(values[2], "string held");
        EXPECT_EQ(values[3], "string Unable to evaluate");

        // Step into: the next instruction (the script has no lines, each instruction is one).
        d.Send(6, Payload({0}));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        s = WaitPaused(d);
        ASSERT_TRUE(s.paused);
        EXPECT_EQ(s.pc, offsets[5]);
        EXPECT_EQ(Watches(d, {Expression("hp", "push.v self.$hp\nret.v")})[0], "real " + std::to_string(hp + 1));
        // Step out: the script ends, and the next code entry to start holds (the second walker's
        // step, compiled code).
        d.Send(6, Payload({2}));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        s = WaitPaused(d);
        ASSERT_TRUE(s.paused);
        EXPECT_EQ(s.self, 100002u);
        EXPECT_EQ(steps, held);  // held as its step starts

        // Conditions: one that answers 0 lets the game run on; one that answers 1 holds.
        d.Send(9, Breakpoint(At(4), false));
        d.Send(9, Breakpoint(At(4), true, Expression("never", "push.d 0\nconv.d.v\nret.v", true)));
        d.Send(4, PacketWriter{});
        const int32_t before = steps;
        Eventually([&] { return steps >= before + 6; });
        EXPECT_GE(steps, before + 6);
        EXPECT_FALSE(ReadState(d, 0).paused);
        d.Send(9, Breakpoint(At(4), false));
        d.Send(9, Breakpoint(At(4), true, Expression("always", "push.d 1\nconv.d.v\ncall.i $dbg_test_twice 1\nret.v", true)));
        s = WaitPaused(d);
        ASSERT_TRUE(s.paused);
        EXPECT_EQ(s.pc, offsets[4]);
        // Suspended breakpoints let the instruction run.
        d.Send(14, PacketWriter{});
        const int32_t later = steps;
        Eventually([&] { return steps >= later + 6; });
        EXPECT_GE(steps, later + 6);
    });
    EXPECT_EQ(Debug_BreakpointCount(), 0);
    // Disconnected: the script's handlers are its own again.
    const int32_t before = steps;
    for (int i = 0; i < 3; ++i) Runner_Tick();
    EXPECT_EQ(steps, before + 6);
}

// A watch whose expression loops ends with an error once it has run through its budget, of
// instructions or of the runner's clock, within the frame that asked; the game goes on.
TEST_F(DebuggerBytecodeTest, AWatchThatLoopsEndsWithAnErrorWithinItsBudget) {
    const char* countdown = "loop:\n    call.i $dbg_test_countdown 0\n    conv.v.b\n    bt loop\n"
                            "    push.d 1\n    conv.d.v\n    ret.v";
    struct Case {
        const char* what;
        const char* text;
        int64_t rounds;  // of the countdown (0: none)
        bool takesTime;
    } cases[] = {
        {"a loop for ever", "loop:\n    b loop", 0, false},
        {"a loop past the instruction budget", countdown, 3000000, false},
        {"a loop past the time budget", countdown, 1000000, true},
    };
    static_assert(3 * 3000000 > decltype(g_EvaluationLimits)().instructions);
    Drive([&](TestDebugger& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            g_countdown = c.rounds;
            g_countdownClock = c.takesTime ? &clock : nullptr;
            const int32_t frames = steps;
            EXPECT_EQ(Watches(d, {Expression("loop", c.text)}), std::vector<std::string>{"string Unable to evaluate"});
            const int64_t ran = c.rounds - g_countdown;
            if (c.rounds) {
                EXPECT_LT(ran, c.rounds);  // stopped, not run out
            }
            // The time's budget is read at the interpreter's service steps: the first one past it
            // stops the run.
            if (c.takesTime) {
                EXPECT_LE(ran, kVMServiceInterval);
            }
            Eventually([&] { return steps >= frames + 2; });
            EXPECT_GE(int32_t(steps), frames + 2);
        }
        g_countdownClock = nullptr;
        EXPECT_EQ(Watches(d, {Expression("two", "push.d 2\nconv.d.v\nret.v")}), std::vector<std::string>{"real 2"});
    });
}

// A packet of watches that all loop runs no longer than the share of one service of the link:
// the first watches take their own budgets until the share is spent, the rest answer at once;
// the next service has a whole share again.
TEST_F(DebuggerBytecodeTest, APacketOfLoopingWatchesTakesNoMoreThanTheServicesShare) {
    const EvaluationLimits saved = g_EvaluationLimits;
    g_EvaluationLimits.instructions = 100000;
    g_EvaluationLimits.serviceInstructions = 3 * g_EvaluationLimits.instructions;
    const PacketWriter loop = Expression("loop", "loop:\n    call.i $dbg_test_countdown 0\n    conv.v.b\n    bt loop\n"
                                                 "    push.d 1\n    conv.d.v\n    ret.v");
    constexpr int64_t kRounds = int64_t(1) << 40;
    const std::vector<std::string> unable(1, "string Unable to evaluate");
    Drive([&](TestDebugger& d) {
        // One watch's own budget, in rounds of its loop.
        g_countdown = kRounds;
        EXPECT_EQ(Watches(d, {loop}), unable);
        const int64_t one = kRounds - g_countdown;
        ASSERT_GT(one, 0);
        g_countdown = kRounds;
        const int32_t frames = steps;
        EXPECT_EQ(Watches(d, std::vector<PacketWriter>(20, loop)), std::vector<std::string>(20, unable[0]));
        const int64_t all = kRounds - g_countdown;
        EXPECT_GE(all, 2 * one);        // the first watches ran their own budgets
        EXPECT_LE(all, 7 * one / 2);    // and together no more than the share
        Eventually([&] { return steps >= frames + 2; });
        EXPECT_GE(int32_t(steps), frames + 2);
        // The next packet is served whole.
        g_countdown = 100;
        EXPECT_EQ(Watches(d, {loop, Expression("two", "push.d 2\nconv.d.v\nret.v")}),
                  (std::vector<std::string>{"real 1", "real 2"}));
    });
    g_EvaluationLimits = saved;
}

// A frame's service handles packets while its share of the frame lasts; the others wait, read, for
// the next frame, a client's goodbye behind them. Each watch here takes a millisecond of the
// runner's clock, and the share is three.
TEST_F(DebuggerBytecodeTest, PacketsBeyondTheFramesShareWaitForTheNextFrame) {
    const EvaluationLimits saved = g_EvaluationLimits;
    g_EvaluationLimits.frameMicroseconds = 3000;
    g_countdownClock = &clock;
    PacketWriter one;
    one.S32(1), one.U32(0);
    const PacketWriter tick = Expression("tick", "call.i $dbg_test_countdown 0\nret.v");
    one.Bytes(tick.bytes.data(), tick.Size());
    std::vector<uint8_t> five;
    for (int i = 0; i < 5; ++i) {
        const std::vector<uint8_t> packet = TestDebugger::Packet(10, one);
        five.insert(five.end(), packet.begin(), packet.end());
    }
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves ? "the client leaves after sending" : "the client stays");
        TestDebugger d(Debug_Port());
        ASSERT_TRUE(LogInHere(d));
        const int64_t start = g_countdown = 1000;
        d.Write(five);  // one segment: a frame reads all five or none
        if (leaves) ::shutdown(d.Fd(), SHUT_WR);
        for (int i = 0; i < 1000 && g_countdown == start; ++i) Runner_Tick();
        EXPECT_EQ(start - g_countdown, 3);
        EXPECT_TRUE(Debug_IsConnected());
        Runner_Tick();
        EXPECT_EQ(start - g_countdown, 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(d.Receive().command, 10u) << i;
        EXPECT_EQ(Debug_IsConnected(), !leaves);
        d.Close();
        for (int i = 0; i < 1000 && Debug_IsConnected(); ++i) Runner_Tick();
    }
    g_countdownClock = nullptr;
    g_EvaluationLimits = saved;
}

// A run of bytecode that does not end still answers the debugger: its loop services the link,
// and a step asked meanwhile holds it at its next instruction.
TEST_F(DebuggerBytecodeTest, ALongRunAnswersTheDebuggerAndAStepHoldsIt) {
    Drive([&](TestDebugger& d) {
        g_spin = true;
        Eventually([&] { return g_spinRounds >= 50000; });
        // Answered from inside the run: the frame has not ended.
        const int32_t frames = steps;
        const TestDebugger::Reply state = d.Ask(11, Payload({0}));
        EXPECT_EQ(state.command, 11u);
        EXPECT_EQ(state.Reader().U32(), 0u);  // running
        EXPECT_EQ(int32_t(steps), frames);
        d.Send(6, Payload({0}));
        GameState s = WaitPaused(d);
        ASSERT_TRUE(s.paused);
        EXPECT_EQ(s.code, uint64_t(reinterpret_cast<uintptr_t>(spinner->codeBuffer->code)));
        EXPECT_LT(s.pc, uint32_t(spinner->codeBuffer->size));
        const int32_t held = g_spinRounds;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(int32_t(g_spinRounds), held);
        // Resumed with the flag down, the run ends and the frames go on.
        g_spin = false;
        d.Send(4, PacketWriter{});
        Eventually([&] { return steps >= frames + 4; });
        EXPECT_GE(int32_t(steps), frames + 4);
    });
}

// Held inside a call that one run of bytecode made: the call stack lists the caller's frame
// with its code, pc, self, arguments and locals.
TEST_F(DebuggerBytecodeTest, TheCallStackWalksTheCallsInsideARun) {
    // helper(v) = v + 1, a method value on the second walker; caller keeps a local and calls it
    // with 41.
    auto* helperScript = new CScript();
    helperScript->code = Entry(0x7ffffff3, "helper", Assemble("push.v outer.0\npush.d 1\nconv.d.v\nadd.v.v\nret.v"));
    helperScript->code->arguments = 1;
    auto* method = new CScriptRef();
    method->script = helperScript;
    CInstance* walker = CInstance::FindById(100002);
    walker->GetOrCreateNamedVariable("helper")->InitObject(method);
    walker->GetOrCreateNamedVariable("me")->InitObject(walker);
    const AssembledCode program = Assemble(
        "push.d 7\nconv.d.v\npop.v.v local.$kept\npush.d 41\nconv.d.v\npush.v self.$me\npush.v self.$helper\n"
        "call.v 1\npop.v.v self.$answer\nexit.i");
    CCode* caller = Entry(0x7ffffff4, "caller", program);
    uint32_t afterCall = 0;
    for (uint32_t at = 0, k = 0; at < uint32_t(caller->codeBuffer->size); at += VM_InstructionSize(program.words[at / 4]), ++k)
        if (k == 8) afterCall = at;
    EventActions()[{0, EVENT_STEP, STEP_NORMAL}] = [&](CInstance* i) {
        ++steps;
        if (i->id == 100002) Code_Execute(i, i, caller, nullptr, 0);
    };
    const uint64_t inHelper = uint64_t(reinterpret_cast<uintptr_t>(helperScript->code->codeBuffer->code)) + 8;
    Drive([&](TestDebugger& d) {
        d.Send(9, Breakpoint(inHelper, true));
        ASSERT_TRUE(WaitPaused(d).paused);
        const TestDebugger::Reply reply = d.Ask(11, Payload({0x40}));
        PacketReader r = reply.Reader();
        r.U32(), r.U32(), r.U64();
        EXPECT_EQ(r.U64(), uint64_t(reinterpret_cast<uintptr_t>(helperScript->code->codeBuffer->code)));
        EXPECT_EQ(r.U32(), 8u);
        EXPECT_EQ(r.U32(), 100002u);  // self
        EXPECT_EQ(r.U32(), 100002u);  // other
        EXPECT_EQ(r.U32(), 0u);       // locals not asked
        EXPECT_EQ(r.U32(), 0u);       // self's record not asked
        // The call's own argument, then one frame: the caller's.
        ASSERT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.U32(), uint32_t(VALUE_REAL));
        EXPECT_EQ(r.F64(), 41.0);
        ASSERT_EQ(r.U32(), 1u);
        EXPECT_EQ(r.U64(), uint64_t(reinterpret_cast<uintptr_t>(caller->codeBuffer->code)));
        EXPECT_EQ(r.U32(), afterCall);  // where the caller goes on
        EXPECT_EQ(r.U32(), 100002u);
        EXPECT_EQ(r.U32(), 100002u);
        EXPECT_EQ(r.U32(), 0u);  // the caller has no arguments
        ASSERT_EQ(r.U32(), 1u);  // its local
        EXPECT_EQ(r.S32(), Variable_GetIdForName("kept"));
        EXPECT_EQ(r.U32(), uint32_t(VALUE_REAL));
        EXPECT_EQ(r.F64(), 7.0);
        EXPECT_FALSE(r.Failed());
        d.Send(9, Breakpoint(inHelper, false));
        d.Send(4, PacketWriter{});
    });
    RValue* answer = walker->FindVariable(Variable_GetIdForName("answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->AsReal(), 42.0);
    EventActions().clear();
    walker->GetOrCreateNamedVariable("helper")->SetUndefined();
    delete caller;
    delete helperScript;
}

// A modal dialog blocks the main thread inside a frame: the debugger is told, and the debugger
// thread answers it meanwhile; watches wait for the main thread ("Unable to evaluate").
TEST_F(DebuggerBytecodeTest, WhileAModalDialogBlocksTheFrameTheDebuggerThreadAnswers) {
    std::atomic<bool> open{false}, inDialog{false}, closeDialog{false};
    EventActions()[{0, EVENT_STEP, STEP_NORMAL}] = [&](CInstance* i) {
        ++steps;
        if (i->id != 100001 || !open.exchange(false)) return;
        {
            DebugModalDialog dialog;
            inDialog = true;
            for (int k = 0; k < 5000 && !closeDialog; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        inDialog = false;
    };
    Drive([&](TestDebugger& d) {
        open = true;
        Eventually([&] { return inDialog.load(); });
        ASSERT_TRUE(inDialog);
        const int32_t frames = steps;
        EXPECT_FALSE(ReadState(d, 0).paused);
        EXPECT_EQ(Watches(d, {Expression("hp", "push.v self.$hp\nret.v")}), std::vector<std::string>{"string Unable to evaluate"});
        // Statistics: the dialog's message is queued for the debugger.
        const TestDebugger::Reply stats = d.Ask(1, Payload({5, 0}));
        EXPECT_EQ(stats.command, 1u);
        PacketReader r = stats.Reader();
        r.U32();
        EXPECT_EQ(r.U32(), 5u);
        for (uint32_t n = r.U32(), k = 0; k < n && !r.Failed(); ++k) r.U32();  // frame samples
        r.S32(), r.U32(), r.U64();
        const uint8_t* counts = r.Take(4);  // u16 message count, u16 type of the first
        ASSERT_NE(counts, nullptr);
        EXPECT_EQ(counts[0] | counts[1] << 8, 1);
        EXPECT_EQ(counts[2] | counts[3] << 8, 1);
        const uint32_t length = r.U32();
        const uint8_t* text = r.Take(length);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(text), "Show modal dialog");
        EXPECT_EQ(int32_t(steps), frames);  // the frame is still blocked
        closeDialog = true;
        Eventually([&] { return !inDialog; });
        // The main thread answers again, watches included.
        EXPECT_EQ(Watches(d, {Expression("hp", "push.v self.$hp\nret.v")}).size(), 1u);
        EXPECT_NE(Watches(d, {Expression("two", "push.d 2\nconv.d.v\nret.v")})[0], "string Unable to evaluate");
    });
}

}  // namespace
}  // namespace frame_test
