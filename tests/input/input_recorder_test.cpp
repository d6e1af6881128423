// Recording a session and playing it back: the frames and the random numbers come back the same;
// hostile recordings are refused whole or end playback, never read past; a long one is played
// holding its packed bytes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "runner/buffer/byte_buffer.h"
#include "runner/input/input_recorder.h"
#include "runner/input/input_state.h"
#include "runner/platform/random.h"
#include "runner/platform/sanitizers.h"
#include "runner/script/error/console.h"
#include "tests/support/address_space.h"

namespace input_recorder_test {
namespace {

// Drives the input recorder with no disk or window: files live in a map, console text gathers in a
// string, and a counter notes each time playback stops. Scripted events pass through IO_Update,
// which records or plays a frame, and the published state is compared between the two runs.
// Damaged recordings are made by patching bytes of a good one and packing it again. The map, the
// string and the counter are shared by all tests here, so SetUp empties them before the recorder
// is used.
std::map<std::string, std::vector<uint8_t>>& Files() {
    static std::map<std::string, std::vector<uint8_t>> files;
    return files;
}
int32_t g_stoppedEvents = 0;
std::string& Log() {
    static std::string log;
    return log;
}

// compressBound gives the worst-case size for the buffer; compress then writes the real length
// back into the same variable, and the buffer is trimmed to it. Empty input still gives a valid
// stream, one that unpacks to nothing, which the "empty" case below needs.
std::vector<uint8_t> Packed(const std::vector<uint8_t>& raw) {
    uLongf length = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(length);
    compress(out.data(), &length, raw.data(), uLong(raw.size()));
    out.resize(length);
    return out;
}

class InputRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files().clear();
        Log().clear();
        g_stoppedEvents = 0;
        Console_SetLogHook([](const char* text) { Log() += text; });
        // An unknown name returns false, which is how the tests reach the "Unable to load file"
        // message. The size argument is ignored.
        g_InputRecorderServices.readFile = [](const char* name, size_t, std::vector<uint8_t>* out) {
            auto it = Files().find(name);
            if (it == Files().end()) return false;
            *out = it->second;
            return true;
        };
        g_InputRecorderServices.writeFile = [](const char* name, const void* bytes, size_t size) {
            const auto* b = static_cast<const uint8_t*>(bytes);
            Files()[name].assign(b, b + size);
            return true;
        };
        g_InputRecorderServices.playbackStopped = [] { ++g_stoppedEvents; };
        // The recorder is put in its idle state before input starts, so a recording or playback
        // left by an earlier test cannot take part in this one.
        InputRecorder_Reset();
        IO_Init();
    }
    void TearDown() override {
        IO_Shutdown();
        InputRecorder_Reset();
        g_InputRecorderServices = InputRecorderServices{};
        Console_SetLogHook(nullptr);
    }

    // A frame of scripted input; frame n presses key 'A' + n and moves the mouse to (n, 2n).
    static void ScriptedFrame(int32_t n) {
        Input_HandleKeyDown('A' + n, false);
        if (n > 0) Input_HandleKeyUp('A' + n - 1);
        Input_HandleMouseMove(n, 2 * n);
        // The right button goes down on even n and up on odd n, so a session of several frames
        // holds changes both ways.
        if (n % 2 == 0) Input_HandleMouseDown(2, n, 2 * n);
        else Input_HandleMouseUp(2, n, 2 * n);
    }
    // The part of a frame's state that recording and playback must agree on, copied out because
    // g_IOState is overwritten by the next update.
    struct Seen {
        std::vector<uint8_t> keys;
        int32_t lastKey, x;
        bool right;
        bool operator==(const Seen&) const = default;
    };
    static Seen Snapshot() {
        const InputFrameState& s = g_IOState;
        // Buttons are numbered from 1 but stored from 0, so index 1 is button 2, the right one
        // that ScriptedFrame uses.
        Seen seen{std::vector<uint8_t>(s.keyDown, s.keyDown + 256), s.lastKey, s.deviceX[0], s.buttonDown[0][1] != 0};
        // The pressed and released tables go after the held one, making 768 bytes, so one
        // comparison covers all three.
        seen.keys.insert(seen.keys.end(), s.keyPressed, s.keyPressed + 256);
        seen.keys.insert(seen.keys.end(), s.keyReleased, s.keyReleased + 256);
        return seen;
    }
};

TEST_F(InputRecorderTest, RecordedSessionPlaysBackToTheSameFramesAndRandomNumbers) {
    // Seeded before recording starts, because the header carries the generator's state and
    // playback must resume from it.
    Random_SetSeed(1234);
    InputRecord_Start(kRecordMouse | kRecordKeyboard);
    std::vector<uint32_t> drawn;
    std::vector<Seen> recorded;
    for (int32_t n = 0; n < 6; ++n) {
        ScriptedFrame(n);
        IO_Update();
        recorded.push_back(Snapshot());
        // One number is drawn after each update, and the playback loop below draws in the same
        // place; another order or count would shift the sequence.
        drawn.push_back(Random_Next());
    }
    // Flags 5: per frame 21 device values and 773 keyboard values.
    const size_t header = 4 * 22 + 1;  // 22 numbers and the empty name
    // With six frames this is 89 + 6 * 3176 = 19145 bytes.
    EXPECT_EQ(InputRecorder_RecordBytes().size(), header + 6 * (21 + 773) * 4);
    InputRecord_Save("replay.bin");
    ASSERT_EQ(Files().count("replay.bin"), 1u);

    // A different seed and a fresh input state make sure that matching frames and numbers can come
    // only from the recording.
    Random_SetSeed(999);
    IO_Init();
    InputPlayback_Load("replay.bin");
    EXPECT_NE(Log().find("Found input playback of 6 frames \n"), std::string::npos);
    InputPlayback_Start();
    for (int32_t n = 0; n < 6; ++n) {
        // Live input during playback changes nothing the recording holds.
        Input_HandleKeyDown('Z', false);
        IO_Update();
        EXPECT_EQ(Snapshot(), recorded[size_t(n)]) << "frame " << n;
        EXPECT_EQ(Random_Next(), drawn[size_t(n)]) << "frame " << n;
    }
    // Playing the sixth and last frame does not end playback; the end is found when a seventh is
    // asked for.
    EXPECT_EQ(g_stoppedEvents, 0);
    IO_Update();
    // The extra update shows that the stop is reported once and not again on later frames.
    IO_Update();
    EXPECT_EQ(g_stoppedEvents, 1);
    EXPECT_FALSE(InputRecorder_Playing());
    EXPECT_NE(Log().find("Ending playback as we have reached the end of the buffer"), std::string::npos);
}

TEST_F(InputRecorderTest, RefusedStepsPrintTheirMessages) {
    struct Case {
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*steps)();
        const char* message;
    } cases[] = {
        {[] {
             InputRecord_Start(1);
             InputRecord_Start(1);
         },
         "Input already recording, can't record\n"},
        {[] {
             InputRecord_Start(1);
             InputRecord_Save("a");
             // The first save uses up the recorded buffer, so the second finds none.
             InputRecord_Save("a");
         },
         "Unable to find RecordBuffer, can't save recording\n"},
        {[] { InputRecord_RecordFrame(); }, "Not recording, can't record frame\n"},
        {[] { InputPlayback_Load("missing"); }, "Unable to load file unable to playback input missing\n"},
        {[] {
             InputRecord_Start(1);
             InputPlayback_Start();
         },
         "Input already recording, can't playback\n"},
        {[] {
             // Starting succeeds with nothing loaded, and that alone is enough to block a
             // recording; the next case shows the lack of a buffer being noticed only when a frame
             // is played.
             InputPlayback_Start();
             InputRecord_Start(1);
         },
         "Input already playing back, can't record\n"},
        {[] {
             InputPlayback_Start();
             InputPlayback_PlayFrame();
         },
         "Unable to find PlayBuffer, can't playback frame\n"},
    };
    for (const Case& c : cases) {
        // Each case needs an idle recorder and an empty log, or the state or message of the case
        // before could satisfy it.
        InputRecorder_Reset();
        Log().clear();
        c.steps();
        EXPECT_NE(Log().find(c.message), std::string::npos) << c.message << " in " << Log();
    }
}

TEST_F(InputRecorderTest, HostileRecordingsAreRefusedOrEndPlayback) {
    InputRecord_Start(kRecordAllMice | kRecordKeyboard);
    IO_Update();
    IO_Update();
    const std::vector<uint8_t> good = InputRecorder_RecordBytes();
    InputRecorder_Reset();

    // Returns a copy of the good recording with one 32-bit number replaced, lowest byte first:
    // 20818 is 0x5152 and is written as 52 51 00 00. The offset is in bytes, so header number n is
    // at 4 * n.
    auto with = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        for (int32_t i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(value >> (8 * i));
        return b;
    };
    std::vector<uint8_t> noName(good.begin(), good.begin() + 4 * 22);  // header cut before the name
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        bool packed;
        const char* message;
    } cases[] = {
        {"empty", {}, true, "Version mismatch"},
        {"wrong format", with(0, 20818), true, "Version mismatch in input playback 20818 to 20817 \n"},
        {"generator index past its words", with(8, 16), true, "Damaged input playback"},
        {"cut header", std::vector<uint8_t>(good.begin(), good.begin() + 30), true, "Damaged input playback"},
        {"name with no end", noName, true, "Damaged input playback"},
        {"not zlib", good, false, "Unable to decompress"},
    };
    for (const Case& c : cases) {
        Files()["bad"] = c.packed ? Packed(c.file) : c.file;
        Log().clear();
        InputPlayback_Load("bad");
        EXPECT_NE(Log().find(c.message), std::string::npos) << c.what << ": " << Log();
        EXPECT_EQ(Log().find("Found input playback"), std::string::npos) << c.what;
        // A playback started after a refused load ends at its first frame.
        g_stoppedEvents = 0;
        // Start is accepted even though the load left nothing to play; the first update then stops
        // playback and reports it once.
        InputPlayback_Start();
        IO_Update();
        EXPECT_EQ(g_stoppedEvents, 1) << c.what;
        EXPECT_FALSE(InputRecorder_Playing()) << c.what;
        InputRecorder_Reset();
    }

    // A last frame cut short, and a frame count that lies: playback stops at the bytes there are.
    std::vector<uint8_t> cut = with(4 * 20, 1000);
    // The file holds two frames, so losing 100 bytes leaves the second one incomplete.
    cut.resize(cut.size() - 100);
    Files()["cut"] = Packed(cut);
    g_stoppedEvents = 0;
    InputPlayback_Load("cut");
    // The count comes from the whole frames present, not from the 1000 in the header.
    EXPECT_EQ(InputRecorder_FrameCount(), 1);
    EXPECT_NE(Log().find("Found input playback of 1 frames"), std::string::npos) << Log();
    InputPlayback_Start();
    // The first update plays the one whole frame, the second ends playback, and the other two must
    // not report another stop.
    for (int32_t i = 0; i < 4; ++i) IO_Update();
    EXPECT_EQ(InputRecorder_FramesDone(), 1);
    EXPECT_EQ(g_stoppedEvents, 1);
    InputRecorder_Reset();

    // Frames that record no device take no bytes: the count alone ends them, whatever follows.
    std::vector<uint8_t> empty = with(4 * 20, 3);
    for (int32_t i = 0; i < 4; ++i) empty[4 * 21 + size_t(i)] = 0;  // the flags: nothing recorded
    // Taking two frames of recorded size off the length leaves the header, and adding 64 keeps the
    // first bytes of the old first frame as the junk.
    empty.resize(good.size() - 2 * 4 * size_t(kInputDevices * 21 + 773) + 64);  // 64 bytes of junk
    Files()["empty frames"] = Packed(empty);
    g_stoppedEvents = 0;
    InputPlayback_Load("empty frames");
    InputPlayback_Start();
    // Three updates play the three empty frames, the fourth ends playback despite the bytes left
    // over, and the last two change nothing.
    for (int32_t i = 0; i < 6; ++i) IO_Update();
    EXPECT_EQ(InputRecorder_FramesDone(), 3);
    EXPECT_EQ(g_stoppedEvents, 1);
}

TEST_F(InputRecorderTest, OversizedInflationIsRefused) {
    // A small stream that inflates to far more than the buffers allow.
    const int64_t limit = g_BufferInflateLimit;
    // The limit is 1 MiB and the stream unpacks to 8 MiB of zeros. It is a global, so it is put
    // back straight after the load.
    g_BufferInflateLimit = 1 << 20;
    Files()["bomb"] = Packed(std::vector<uint8_t>(8u << 20, 0));
    InputPlayback_Load("bomb");
    g_BufferInflateLimit = limit;
    EXPECT_NE(Log().find("Unable to decompress"), std::string::npos);
    EXPECT_EQ(Log().find("Found input playback"), std::string::npos);
}


// A recording of that many frames of nothing after the header, packed a piece at a time.
std::vector<uint8_t> PackedIdleRecording(const std::vector<uint8_t>& header, size_t frames, size_t frameBytes) {
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::vector<uint8_t> out;
    // A block of 64 empty frames is fed in repeatedly, so the unpacked recording is never held
    // whole in memory.
    const std::vector<uint8_t> idle(frameBytes * 64, 0);
    uint8_t chunk[16384];
    auto put = [&](const uint8_t* bytes, size_t size, int flush) {
        // zlib may declare the input pointer without const, but deflate only reads through it.
        z.next_in = const_cast<uint8_t*>(bytes);
        z.avail_in = uInt(size);
        // A completely filled chunk means more output may be waiting, so deflate is called again
        // until it leaves room.
        do {
            z.next_out = chunk;
            z.avail_out = sizeof chunk;
            deflate(&z, flush);
            out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        } while (z.avail_out == 0);
    };
    put(header.data(), header.size(), Z_NO_FLUSH);
    for (size_t i = 0; i < frames / 64; ++i) put(idle.data(), idle.size(), Z_NO_FLUSH);
    // The frames that do not fill a block go last: 66000 is 1031 blocks of 64 and 16 more. This
    // call is needed even with no remainder, since Z_FINISH is what completes the stream.
    put(idle.data(), frameBytes * (frames % 64), Z_FINISH);
    deflateEnd(&z);
    return out;
}

// A recording of 66,000 frames (200 MiB unpacked, some 200 KB packed) is played holding its packed
// bytes: it loads and plays under a limit on the address space of 32 MiB past what the program
// holds (here in a fresh copy of this program), frame by frame.
TEST_F(InputRecorderTest, ARecordingThatUnpacksToHundredsOfMegabytesPlaysHoldingItsPackedBytes) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child process starts the program anew and runs only this test, so the
    // address-space limit is measured from a small process and never touches the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells which step failed: 1 for a recording not found at load, 2 for frames not
    // played as expected, 3 for a packed file over 1 MiB.
    EXPECT_EXIT(
        {
            InputRecord_Start(kRecordMouse | kRecordKeyboard);
            std::vector<uint8_t> header = InputRecorder_RecordBytes();
            InputRecorder_Reset();
            constexpr size_t kFrames = 66000;
            constexpr size_t kFrameBytes = (21 + 773) * 4;
            for (int32_t i = 0; i < 4; ++i) header[4 * 20 + size_t(i)] = uint8_t(kFrames >> (8 * i));
            Files()["long"] = PackedIdleRecording(header, kFrames, kFrameBytes);
            if (Files()["long"].size() > (size_t(1) << 20)) std::_Exit(3);
            test_support::LimitAddressSpace(size_t(32) << 20);
            InputPlayback_Load("long");
            const bool found = Log().find("Found input playback of 66000 frames \n") != std::string::npos;
            InputPlayback_Start();
            for (int32_t i = 0; i < 3; ++i) {
                // The recorded frames hold no keys, so this live key must not show as held while
                // playback runs.
                Input_HandleKeyDown('Q', false);
                IO_Update();
            }
            const bool played = InputRecorder_FramesDone() == 3 && InputRecorder_Playing() && !g_IOState.keyDown['Q'];
            std::_Exit(found && played ? 0 : found ? 2 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The style is a global flag of the test library, so later death tests get back the one they
    // had.
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

}  // namespace
}  // namespace input_recorder_test
