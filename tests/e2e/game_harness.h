// The game end to end: the real runner executable on a data file of the game, with no display,
// its frames drawn on the recording device ("-framehashes": one hash a frame on its output) and
// its input played back from a recording in the runner's own format ("-playback"). The random
// generator starts from the runner's fixed seed, so a run is the same every time: what a game
// issue's "done when" checks. Unit tests of one area use TestWorld instead.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/graphics/screen_mapping.h"
#include "runner/input/input_state.h"

namespace game_harness {

// One frame of the player's input: the mouse in window pixels, the left button and the wheel.
struct InputFrame {
    int32_t mouseX = 0, mouseY = 0;
    bool leftDown = false, leftPressed = false, leftReleased = false;
    bool wheelUp = false, wheelDown = false;
    int32_t keyReleased = 0;  // a key (its virtual-key code) let go this frame; 0 none
    int32_t keyPressed = 0;   // a key pushed down this frame; 0 none
};
// One change of a pad at a frame (counted from 0, as the input frames are): a button or an
// axis by the runner's code (32769 the bottom face button, 32785 the left stick's x ...; an axis
// value as the game reads it), or the pad connected.
struct PadStep {
    int32_t frame = 0;
    enum Kind { kConnect, kButton, kAxis } kind = kConnect;
    int32_t code = 0;
    float value = 0;
};
// The game's screen in a window of that client size, as its Screen object keeps it: the
// application surface the window's shape, 16:9 for a narrower window (as wide as the window,
// bars above and below), and 256 rows of the room across it, 455 columns or more.
ScreenPlacement GameScreen(int32_t windowWidth, int32_t windowHeight);
// The window pixel at which the game draws a room point in a window of that client size (through
// the runner's own mapping, runner/graphics/screen_mapping.h). A game given a window size by the
// settings file (WindowSettings) opens at it: the default is the runs' 1820 x 1024. Without a
// settings file the game doubles the data file's 910 x 512 to the same.
struct WindowPixel {
    int32_t x = 0, y = 0;
};
WindowPixel GameWindowPixel(double roomX, double roomY, int32_t windowWidth = 1820, int32_t windowHeight = 1024);

// The runner's arguments that rasterise only the frames the pictures are saved in ("-drawframes"),
// each with the frame before it: a frame draws over what the one before left where it does not
// clear (a room that shows no colour keeps the last frame's alpha under what it blends on). The
// frames as the runner counts them, from 0 (one less than the watchers' "frame <n>:", which count
// from 1); a run with "-drawframes 0" names each frame it saved a picture of, undrawn. Every other
// frame runs its draw events as usual.
std::vector<std::string> DrawOnly(const std::vector<int32_t>& pictureFrames);

// A picture a run saved (RGBA, top row first); empty, of size 0 x 0, when it cannot be read.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    explicit Picture(const std::string& path);
    const uint8_t* At(int32_t x, int32_t y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    // The brightest channel of the rectangle's pixels, right and bottom edges excluded.
    int32_t Brightest(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
};

// frames of nothing but the mouse resting at (x, y).
std::vector<InputFrame> Idle(int32_t frames, int32_t x = 0, int32_t y = 0);
// A left click at (x, y): pressed on one frame, released on the next.
std::vector<InputFrame> Click(int32_t x, int32_t y);
// One frame as the runner's "-playback" reads it: a record of its per-frame state file
// (kStateFileRecordSize bytes); safe to call from several threads.
std::vector<uint8_t> EncodeFrame(const InputFrame& frame);
// The same for a whole frame state, every key and button in it.
std::vector<uint8_t> EncodeState(const InputFrameState& state);
// The lines a run said about text keys the sheets lack ("text: no "Key" in the "Game" sheet"),
// each once, in order: the keys a player would have read as they are.
std::vector<std::string> MissingTexts(const std::string& output);

struct GameRun {
    int exitCode = -1;      // -1: killed at the limit of processor time, or ended by a signal
    bool signalled = false;  // ended by a signal (a crash)
    std::string output;      // standard output and standard error together
    std::vector<uint64_t> frameHashes;
    bool Says(const std::string& text) const { return output.find(text) != std::string::npos; }
    std::vector<std::string> MissingTexts() const { return game_harness::MissingTexts(output); }
};

class GameHarness {
public:
    GameHarness();
    ~GameHarness();
    // Writes the frames as a recording in the runner's own format; its path.
    std::string Record(const std::string& name, const std::vector<InputFrame>& frames);
    // Writes the steps of pad 0 as a pad script ("-padplayback <path>"); its path.
    std::string RecordPad(const std::string& name, const std::vector<PadStep>& steps);
    // Runs the runner on the data file, playing the recording back, with extra arguments after.
    // With quitWhenSays the runner is asked to quit (SIGTERM, as Ctrl+C) once its output holds
    // that text, and ends the game as closing its window does. The limit is of the processor
    // time the runner uses, so that a loaded machine cannot stretch a run past it; it only ends a
    // runner that never stops (one blocked for good is left to the test's own timeout).
    GameRun Run(const std::string& dataFile, const std::string& recording, const std::vector<std::string>& extra = {},
                double limitSeconds = 120, const std::string& quitWhenSays = "");
    // The same with no recording, on a machine without a display: the window's own input (the
    // in-memory window's pointer at its top-left corner, moved only by what the game does) and
    // the pad script among the extra arguments, as a person runs the game with one.
    GameRun RunUnrecorded(const std::string& dataFile, const std::vector<std::string>& extra, double limitSeconds,
                          const std::string& quitWhenSays);
    // The same, its frames drawn on the OpenGL device (no frame hashes): for pictures it saves.
    // With DrawOnly(...) among the extra arguments only those frames are rasterised; a picture
    // read from a frame left undrawn fails the test. quitWhenSays as for Run. With a display
    // (":N") the window is a real one on that X server, as a player's is; else the in-memory one.
    GameRun RunDrawn(const std::string& dataFile, const std::string& recording, const std::vector<std::string>& extra = {},
                     double limitSeconds = 120, const std::string& quitWhenSays = "", const std::string& display = "");
    // The folder the runs start in; the save area of the runs is <folder>/<game name>/.
    const std::string& Folder() const { return folder_; }
    // The addresses the runs asked the desktop's opener for, in order: every run finds a stand-in
    // "xdg-open" first on its PATH, which notes its argument instead of opening a browser.
    std::vector<std::string> Opened() const;
    // Writes the game's settings file into the save area: windowed at width x height. The game
    // otherwise starts full screen, and each run keeps its last window in the file for the next.
    void WindowSettings(int32_t width, int32_t height);
    // The environment a run starts with: the save area in the folder, the stand-in opener first on
    // the PATH, no display and SDL's silent audio, unless the run is to be watched: then the
    // display and the sound driver are the caller's.
    std::vector<std::string> Environment(bool keepDisplay = false) const;

private:
    // dummyVideo: SDL's video on its dummy driver when there is no display; else not started at
    // all, as on a machine without a display.
    GameRun Start(std::vector<std::string> all, double limitSeconds, const std::string& quitWhenSays, const std::string& display = "",
                  bool dummyVideo = true);
    std::string folder_;  // the recordings and the save area
};

// The runner started on a data file in the harness's folder and save area, on an X display (a
// real window, played through the display's own input) and left running while the test acts:
// its output read as it comes. Ended (killed) when the run goes.
class LiveRun {
public:
    LiveRun(const GameHarness& harness, const std::string& dataFile, const std::string& display,
            const std::vector<std::string>& extra = {});
    ~LiveRun();
    LiveRun(const LiveRun&) = delete;
    LiveRun& operator=(const LiveRun&) = delete;
    // Waits until the output says the text after what the last wait found; false at the time limit
    // or when the runner has ended without it.
    bool WaitFor(const std::string& text, double seconds);
    const std::string& Output() const { return output_; }
    // The runner's process, to stop and let go of (SIGSTOP, SIGCONT).
    int Pid() const { return pid_; }

private:
    int pid_ = -1, fd_ = -1;
    std::string output_;
    size_t from_ = 0;
};

}  // namespace game_harness
