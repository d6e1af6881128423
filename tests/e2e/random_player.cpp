#include "tests/e2e/random_player.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>

#include "runner/input/state_file.h"
#include "tests/e2e/game_harness.h"

namespace game_harness {
namespace {

// How often each thing happens, a chance a frame.
constexpr double kJump = 0.02, kLeaveWindow = 0.0025;
constexpr double kLeftClick = 0.03, kLeftDrag = 0.006, kRightClick = 0.004;
constexpr double kWheel = 0.01, kKeyTap = 0.025;
constexpr double kWindowChange = 0.002, kResizeShare = 0.6;
constexpr int32_t kLeftButton = 0, kRightButton = 1;

// The keys a player taps: Escape, Enter, Space, Backspace, Tab, the arrows, letters, digits, F1-F12.
std::vector<int32_t> Keys() {
    std::vector<int32_t> keys{27, 13, 32, 8, 9, 37, 38, 39, 40};
    for (int32_t k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
    for (int32_t k = '0'; k <= '9'; ++k) keys.push_back(k);
    for (int32_t k = 112; k <= 123; ++k) keys.push_back(k);
    return keys;
}

std::string KeyName(int32_t key) {
    static const std::map<int32_t, const char*> names{{27, "Escape"}, {13, "Enter"}, {32, "Space"}, {8, "Backspace"},
                                                      {9, "Tab"},     {37, "Left"},  {38, "Up"},    {39, "Right"},
                                                      {40, "Down"}};
    if (const auto named = names.find(key); named != names.end()) return named->second;
    if (key >= 112 && key <= 123) return "F" + std::to_string(key - 111);
    return std::string(1, char(key));
}

// The window sizes a player's desktop gives, beside sizes of any shape.
struct Size {
    int32_t width, height;
};
constexpr Size kSizes[] = {{641, 480}, {800, 600}, {1000, 600}, {1278, 695}, {1280, 720}, {1820, 1024}, {1920, 1080}, {2560, 1440}};

// Draws from the standard generator through arithmetic of our own, so a seed gives the same
// session whatever the library's distributions do.
class Dice {
public:
    explicit Dice(uint32_t seed) : engine_(seed) {}
    bool Chance(double p) { return Unit() < p; }
    double Unit() { return double(engine_()) / 4294967296.0; }
    // A whole number from low to high, both included.
    int32_t Between(int32_t low, int32_t high) { return low + int32_t(engine_() % uint32_t(high - low + 1)); }
    template <typename T, size_t N>
    const T& Pick(const T (&from)[N]) {
        return from[size_t(Between(0, int32_t(N) - 1))];
    }

private:
    std::mt19937 engine_;
};

// Whether a window point of that client area is on the main menu's Exit, or near it: the menu's
// row of buttons stands centred at the bottom of the game's 455 x 256 view, drawn whole in the
// window between bars, and Exit is its last button, taking the pointer from a little above its
// word to the view's bottom (wider words in other languages, hence the margin).
bool OnExit(int32_t x, int32_t y, int32_t width, int32_t height) {
    constexpr double kViewWidth = 455, kViewHeight = 256;
    const double scale = std::min(width / kViewWidth, height / kViewHeight);
    const double vx = (x - (width - kViewWidth * scale) / 2) / scale, vy = (y - (height - kViewHeight * scale) / 2) / scale;
    return vx >= kViewWidth / 2 + 60 && vx <= kViewWidth / 2 + 120 && vy >= 198 && vy <= 256;
}

// The window sizes the game's settings give its window, whatever the player last made it.
constexpr Size kGameSizes[] = {{1280, 720}, {1368, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}};

struct Held {
    int32_t button;
    int32_t framesLeft;
    bool drag;
};

}  // namespace

RandomSession RandomPlayer(uint32_t seed, int32_t frames, int32_t width, int32_t height, const SpareExit& spare) {
    RandomSession session;
    session.frames = frames;
    Dice dice(seed);
    const std::vector<int32_t> keys = Keys();
    int32_t x = width / 2, y = height / 2;
    std::optional<Held> held;
    std::map<int32_t, int32_t> keysHeld;  // key -> frames it stays down after this one
    InputFrameState state{};
    for (int32_t f = 0; f < frames; ++f) {
        std::vector<std::string> did;
        auto at = [&] { return std::to_string(x) + "," + std::to_string(y); };
        // The window: a user's resize (the mouse stays within the new size) or the full screen switch.
        if (dice.Chance(kWindowChange)) {
            if (dice.Chance(kResizeShare)) {
                const Size size = dice.Chance(0.5) ? dice.Pick(kSizes) : Size{dice.Between(320, 2560), dice.Between(240, 1440)};
                width = size.width, height = size.height;
                x = std::min(x, width - 1), y = std::min(y, height - 1);
                session.windowChanges.push_back({f, "size " + std::to_string(width) + " " + std::to_string(height)});
                did.push_back("window " + std::to_string(width) + "x" + std::to_string(height));
            } else {
                session.windowChanges.push_back({f, "fullscreen"});
                did.push_back("full screen switched");
            }
        }
        // The mouse.
        const double roll = dice.Unit();
        if (roll < kJump) {
            x = dice.Between(0, width - 1), y = dice.Between(0, height - 1);
            did.push_back("jump to " + at());
        } else if (roll < kJump + kLeaveWindow) {
            const int32_t xs[] = {-50, -1, width, width + 300, 100000}, ys[] = {-50, -1, height, height + 300, -100000};
            x = dice.Pick(xs), y = dice.Pick(ys);
            did.push_back("off the window at " + at());
        } else {
            x = std::clamp(x + dice.Between(-6, 6), 0, width - 1);
            y = std::clamp(y + dice.Between(-6, 6), 0, height - 1);
        }
        // The buttons: a press, then its frames held (a drag moves faster), then the release.
        std::memset(state.buttonPressed, 0, sizeof state.buttonPressed);
        std::memset(state.buttonReleased, 0, sizeof state.buttonReleased);
        if (!held) {
            const double p = dice.Unit();
            if (p < kLeftClick) {
                held = Held{kLeftButton, 1, false};
                did.push_back("left click at " + at());
            } else if (p < kLeftClick + kLeftDrag) {
                held = Held{kLeftButton, dice.Between(5, 40), true};
                did.push_back("left drag from " + at());
            } else if (p < kLeftClick + kLeftDrag + kRightClick) {
                held = Held{kRightButton, 1, false};
                did.push_back("right click at " + at());
            }
            // The window as the player made it, as the display holds it (no larger than the
            // display), the display itself (full screen) and every size the game gives it.
            bool onExit = OnExit(x, y, width, height);
            if (spare.displayWidth > 0)
                onExit = onExit || OnExit(x, y, std::min(width, spare.displayWidth), std::min(height, spare.displayHeight)) ||
                         OnExit(x, y, spare.displayWidth, spare.displayHeight);
            for (const Size& size : kGameSizes) onExit = onExit || OnExit(x, y, size.width, size.height);
            if (held && held->button == kLeftButton && spare.on && onExit) {
                held.reset();
                did.back() += " (spared: the main menu's Exit)";
            }
            if (held) state.buttonDown[0][held->button] = state.buttonPressed[0][held->button] = 1;
        } else if (held->framesLeft == 0) {
            state.buttonDown[0][held->button] = 0;
            state.buttonReleased[0][held->button] = 1;
            did.push_back("button " + std::to_string(held->button) + " released at " + at());
            held.reset();
        } else {
            if (held->drag) {
                x = std::clamp(x + dice.Between(-15, 15), 0, width - 1);
                y = std::clamp(y + dice.Between(-15, 15), 0, height - 1);
            }
            --held->framesLeft;
        }
        state.wheelUp[0] = state.wheelDown[0] = 0;
        if (dice.Chance(kWheel)) {
            const bool up = dice.Chance(0.5);
            (up ? state.wheelUp : state.wheelDown)[0] = 1;
            did.push_back(up ? "wheel up" : "wheel down");
        }
        // The keys: each held one to six frames, its last frame followed by its release.
        std::memset(state.keyPressed, 0, sizeof state.keyPressed);
        std::memset(state.keyReleased, 0, sizeof state.keyReleased);
        int32_t last = 0;
        for (auto key = keysHeld.begin(); key != keysHeld.end();) {
            if (key->second == 0) {
                state.keyDown[key->first] = 0;
                state.keyReleased[key->first] = 1;
                did.push_back("key " + KeyName(key->first) + " released");
                key = keysHeld.erase(key);
            } else {
                --key->second;
                last = key->first;
                ++key;
            }
        }
        if (dice.Chance(kKeyTap)) {
            const int32_t key = keys[size_t(dice.Between(0, int32_t(keys.size()) - 1))];
            if (keysHeld.emplace(key, dice.Between(0, 5)).second) {
                state.keyDown[key] = state.keyPressed[key] = 1;
                last = key;
                did.push_back("key " + KeyName(key) + " pressed");
            }
        }
        state.lastKey = state.currentKey = last;
        state.mouseX = x, state.mouseY = y;
        const std::vector<uint8_t> record = EncodeState(state);
        session.recording.insert(session.recording.end(), record.begin(), record.end());
        if (!did.empty()) {
            session.log += std::to_string(f);
            for (size_t i = 0; i < did.size(); ++i) session.log += (i == 0 ? " " : "; ") + did[i];
            session.log += "\n";
        }
    }
    return session;
}

RandomSession RestOf(const RandomSession& session, int32_t from) {
    RandomSession rest;
    from = std::clamp(from, 0, session.frames);
    rest.frames = session.frames - from;
    rest.recording.assign(session.recording.begin() + ptrdiff_t(from) * kStateFileRecordSize, session.recording.end());
    for (const RandomSession::WindowChange& c : session.windowChanges)
        if (c.frame >= from) rest.windowChanges.push_back({c.frame - from, c.change});
    return rest;
}

std::string WindowScript(const RandomSession& session) {
    std::string script;
    for (const RandomSession::WindowChange& c : session.windowChanges) script += std::to_string(c.frame) + " " + c.change + "\n";
    return script;
}

bool WriteRandomSession(const RandomSession& session, const std::string& path) {
    std::ofstream recording(path, std::ios::binary), window(path + ".window"), log(path + ".log");
    recording.write(reinterpret_cast<const char*>(session.recording.data()), std::streamsize(session.recording.size()));
    window << WindowScript(session);
    log << session.log;
    return bool(recording.flush()) && bool(window.flush()) && bool(log.flush());
}

}  // namespace game_harness
