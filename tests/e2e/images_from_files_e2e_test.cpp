// Images a game adds from files anyone may put beside it, in the real runner under a limit on its
// address space of what the game takes with a small image plus 400 MiB: the costliest shapes
// within the decoders' bound (the pixels of the largest texture) are refused in one line when
// memory cannot hold them, or a frame is larger than a texture can be, and sprite_add answers -1;
// a GIF of many large frames, of which only the first is drawn, is added; the game goes on.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "runner/platform/sanitizers.h"
#include "tests/e2e/process_test.h"
#include "tests/graphics/image_fixtures.h"

namespace images_from_files_e2e_test {
namespace {

using namespace script_game;
using image_fixtures::Bytes;

class ImagesFromFilesEndToEnd : public e2e::ProcessTest {
protected:
    const e2e::SameThreadsAndArenas alike_;
    // A game beside its "image", which it adds as a sprite of one frame at its start, saying
    // whether it got one and its size; it says so at its tenth frame too.
    std::string WriteGame(const Bytes& image) {
        Write("game/image", std::string(image.begin(), image.end()));
        const std::string add = SetGlobal("s", Call("sprite_add", {Str("image"), Num(1), Num(0), Num(0), Num(0), Num(0)}));
        const std::string size = Add(Add(Text(Call("sprite_get_width", {Global("s")})), Str(" x ")),
                                     Text(Call("sprite_get_height", {Global("s")})));
        const std::string exists = Call("sprite_exists", {Global("s")});
        Object o{"oGame", {{0, 0, add + Print(Add(Str("sprite exists "), Text(exists))) +
                                      IfEqual(exists, Num(1), Print(Add(Str("sprite "), size)), "made")}}};
        o.events.push_back({3, 0, CountUp("frames", "f") + IfEqual(Global("frames"), Num(10), Print(Str("ten frames")), "ten")});
        Game game;
        game.objects.push_back(o);
        return ProcessTest::WriteGame("game/data.win", game);
    }
    // Runs the game (under `ulimit -v` when a limit in KiB is given) to its tenth frame: its output,
    // and in `peakKiB` its peak address space then.
    static std::string RunTenFrames(const std::string& game, int64_t limitKiB, int64_t* peakKiB = nullptr) {
        e2e::RunnerProcess runner;
        EXPECT_TRUE(runner.StartUnderLimit({"-game", game, "-steppedclock"}, limitKiB));
        EXPECT_TRUE(runner.WaitFor("ten frames\n", 60)) << runner.Output().substr(0, 4000);
        if (peakKiB) *peakKiB = runner.PeakKiB();
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
        return runner.Output();
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }
};

TEST_F(ImagesFromFilesEndToEnd, TheCostliestImagesAreRefusedInOneLineOrAddedAndTheGameGoesOn) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    int64_t peak = 0;
    const std::string small = WriteGame(image_fixtures::PngOfOneColour(4, 4));
    EXPECT_NE(RunTenFrames(small, 0, &peak).find("sprite 4 x 4\n"), std::string::npos);
    ASSERT_GT(peak, 0);
    const int64_t limit = peak + (400 << 10);

    const std::vector<GifColorType> colours = {{10, 20, 30}, {200, 100, 50}};
    const Bytes frame = image_fixtures::Gif(4096, 4096, colours, {0, 0, 4096, 4096, Bytes(size_t(4096) * 4096, 1)});
    const Bytes jpeg = image_fixtures::Jpeg(16, 16, 3, JCS_RGB, Bytes(16 * 16 * 3, 99), true);
    const Bytes truncated = image_fixtures::PngOfOneColour(16384, 16384, 1024);
    struct Case {
        const char* what;
        Bytes image;
        std::string said;  // the one line, or the size it got
    } cases[] = {
        {"a PNG of 8192 x 8192 pixels, all one colour", image_fixtures::PngOfOneColour(8192, 8192),
         "Out of memory for an image of 8192 x 8192 pixels: it is not loaded\n"},
        {"a PNG claiming 16384 x 16384 pixels, cut short", truncated, "ReadPNG :: a PNG error occured: out of memory\n"},
        {"a PNG wider than a texture", image_fixtures::PngOfOneColour(20000, 8),
         "An image of 20000 x 8 pixels makes frames of 20000 x 8, more than the 16384 x 16384 a texture can hold: it "
         "is not loaded\n"},
        {"a progressive JPEG claiming 20000 x 20000 pixels", image_fixtures::JpegClaiming(jpeg, 20000, 20000),
         "JPEG_Decode :: an image of 20000 x 20000 pixels is more than a texture can hold\n"},
        {"a GIF of 100 frames of 4096 x 4096", image_fixtures::GifOfFrames(frame, colours.size(), 100), "sprite 4096 x 4096\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string output = RunTenFrames(WriteGame(c.image), limit);
        EXPECT_EQ(Count(output, c.said), 1u) << output.substr(0, 4000);
        if (c.said.rfind("sprite ", 0) != 0) {
            EXPECT_NE(output.find("sprite exists 0\n"), std::string::npos) << output.substr(0, 4000);
        }
        EXPECT_EQ(output.find("ERROR"), std::string::npos) << output.substr(0, 4000);
    }
#endif
}

}  // namespace
}  // namespace images_from_files_e2e_test
