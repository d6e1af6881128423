// The sequence stage through the real runner: a sequence of every kind of track on an asset layer
// places the instance it drives where its curves say, sends its messages and moment in order,
// plays a sprite's own frame sequence (as a layer sprite, in a graphic track and as the driven
// instance's sprite) with the messages it passes,
// sounds its tone on the render device (SDL's disk driver writes what the device played) and
// draws the frames of the golden pictures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/demo/demo_data.h"
#include "fixtures/demo/demo_sequence_stage.h"
#include "runner/graphics/image_decode.h"
#include "tests/support/golden_image.h"

extern char** environ;

namespace sequence_e2e_test {

namespace fs = std::filesystem;

class SequenceStageEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/runner_seq_e2e_XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    // Runs the runner on the stage with the display in memory and the sound written to a file;
    // its exit code, and its output in *output.
    int Run(std::string* output) {
        const std::vector<uint8_t> image = DemoData_Build({.scene = DemoScene::SequenceStage, .gameSpeed = 60});
        EXPECT_FALSE(image.empty());
        const std::string game = folder_ + "/data.win";
        std::ofstream(game, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        std::vector<std::string> env{"XDG_DATA_HOME=" + folder_ + "/save", "SDL_VIDEODRIVER=dummy",
                                     "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + SoundFile()};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0 && std::strncmp(*e, "SDL_", 4) != 0) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> all{RUNNER_EXECUTABLE, "-game", game};
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            return -1;
        }
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(120)) {
                kill(pid, SIGKILL);
                break;
            }
            pollfd fd{fds[0], POLLIN, 0};
            if (poll(&fd, 1, 20) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            output->append(buffer, size_t(n));
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string SoundFile() const { return folder_ + "/played.raw"; }

    std::string folder_;
};

TEST_F(SequenceStageEndToEnd, TheStagePlaysItsTracksSendsItsEventsSoundsAndDraws) {
    std::string output;
    ASSERT_EQ(Run(&output), 0) << output;

    // The watcher at head h: x = 4 + 20 + h up to 30, y = 4 + 40; the angle is the curve's 1.5 h;
    // red falls from 255 and blue rises to it over the 60 frames (blue << 16 | red, each byte
    // truncated twice: into the packed colour, then into the instance's).
    // sFlip's message at 1 of its 2 looped frames, a tenth of a frame a step, is passed every 20
    // steps by each of its three players: the layer sprite "corner" (element 0; its head adds a
    // tenth each step, so it reaches 1 a rounding early, at step 10), the stage's graphic track
    // (for the sequence instance 0; the head's tenth, from step 11, until the sequence ends at 60)
    // and oStageWatch, which plays it as its sprite from the step after it was made (element 2).
    const char* expected[] = {
        "stage at frame 1: 25,44 angle 1.5 blend 262394 visible 1",
        "stage sequence event hello from 1 at frame 5",
        "stage sequence event world from 1 at frame 5",
        "stage sprite event flip from 0 at frame 10",
        "stage sprite event flip from 2 at frame 11",
        "stage sprite event flip from 0 at frame 11",
        "stage moment at frame 12",
        "stage at frame 15: 39,44 angle 22.5 blend 4128959 visible 1",
        "stage sequence event later from 1 at frame 20",
        "stage at frame 30: 54,44 angle 45 blend 8323199 visible 1",
        "stage sprite event flip from 0 at frame 30",
        "stage sprite event flip from 2 at frame 31",
        "stage sprite event flip from 0 at frame 31",
        "stage at frame 45: 54,44 angle 67.5 blend 12517439 visible 1",
        "stage sprite event flip from 0 at frame 50",
        "stage sprite event flip from 2 at frame 51",
        "stage sprite event flip from 0 at frame 51",
        "stage sprite event flip from 0 at frame 70",
        "stage sprite event flip from 2 at frame 71",
    };
    size_t at = 0;
    for (const char* line : expected) {
        const size_t found = output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << output;
        at = found + 1;
    }
    size_t flips = 0;
    for (size_t f = output.find("sprite event flip"); f != std::string::npos; f = output.find("sprite event flip", f + 1))
        ++flips;
    EXPECT_EQ(flips, 11u) << "no sprite message twice, none of the graphic track after the sequence ended";

    // The tone (a square wave a quarter of full scale, 128 samples a period at the device's 48 kHz,
    // at half gain) sounds while its key is active and no longer after.
    std::ifstream in(SoundFile(), std::ios::binary);
    ASSERT_TRUE(in) << output;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> frames(bytes.size() / 8);  // stereo float frames: the left channel
    for (size_t i = 0; i < frames.size(); ++i) std::memcpy(&frames[i], bytes.data() + i * 8, 4);
    size_t first = frames.size(), last = 0;
    float peak = 0;
    for (size_t i = 0; i < frames.size(); ++i)
        if (std::fabs(frames[i]) > 0.01f) {
            first = std::min(first, i);
            last = i;
            peak = std::max(peak, std::fabs(frames[i]));
        }
    ASSERT_LT(first, frames.size()) << "nothing was heard";
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 0.125f + 0.01f);
    // Half a period apart the wave has turned over.
    const size_t probe = first + 256;
    ASSERT_LT(probe + 64, frames.size());
    EXPECT_LT(frames[probe] * frames[probe + 64], 0) << frames[probe] << " " << frames[probe + 64];
    // The key lasts 30 of the run's frames: the sound stops well before the game ends (the audio
    // is recorded on the real clock, so its length follows the machine's pace, not the key's).
    EXPECT_LT(last - first, frames.size() / 2);
    EXPECT_LT(last + 4800, frames.size());

    for (const char* name : {"stage_12", "stage_40"}) {
        SCOPED_TRACE(name);
        const std::string saved = folder_ + "/save/qazo_demo/" + name + ".png";
        std::ifstream picture(saved, std::ios::binary);
        ASSERT_TRUE(picture) << saved << "\n" << output;
        const std::vector<uint8_t> png((std::istreambuf_iterator<char>(picture)), {});
        int32_t w = 0, h = 0;
        std::unique_ptr<uint8_t, void (*)(uint8_t*)> pixels(PNG_Decode(png.data(), uint32_t(png.size()), &w, &h),
                                                            Image_FreePixels);
        ASSERT_NE(pixels, nullptr);
        ASSERT_EQ(w, demo::kStageSize);
        ASSERT_EQ(h, demo::kStageSize);
        test_support::ExpectGoldenImage(RUNNER_E2E_GOLDEN, name,
                                        std::vector<uint8_t>(pixels.get(), pixels.get() + size_t(w) * size_t(h) * 4), w, 0);
    }
}

}  // namespace sequence_e2e_test
