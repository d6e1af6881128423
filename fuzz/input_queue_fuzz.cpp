// The window's events through the input queue (runner/input/input_state.*), frame by frame: mouse
// moves, presses and releases of buttons 0-5 (0 is no button), the wheel, keys and characters
// typed, fingers' touches, moves and lifts, clears and a lost focus, bursts of hundreds of clicks
// or keys in one frame. Oracle: a plain model of the rule in input_state.h (one change of a
// button, a key or a pointer slot a frame, what comes after such an edge waits in its order, a
// key's edge after a button's or a finger's and theirs after a key's wait too, a character waits
// only behind what is not a key, at most 256 wait, a clear takes everything first and every
// button's edges with it), kept in plain containers; every frame's published state against it.
// byte 0: mode (bit 0 fingers); then 3 bytes an event (op, a, b): op % 16 0-3 a move to (a, b),
// 4-5 a press of button a % 6 where the pointer is, 6-7 its release, 8 the wheel, 9-10 a frame,
// 11 a clear (a & 1: the focus lost), 12-13 a finger's touch, move or lift (a frame without
// fingers), 14 a burst of clicks, 15 keys (a % 4: 0 a key's press, b & 0x80 a repeat, 1 its
// release, 2 a character, 3 a word typed, each character's key pressed and let go).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "runner/input/input_state.h"

namespace {

enum class K { kMove, kDown, kUp, kWheelUp, kWheelDown, kTouch, kKeyDown, kKeyUp, kChar };
struct Ev {
    K kind;
    int32_t a = 0, b = 0, c = 0, d = 0;
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "INPUT_QUEUE FAILURE: %s\n", what.c_str());
    std::abort();
}

bool IsKey(const Ev& e) { return e.kind == K::kKeyDown || e.kind == K::kKeyUp; }

struct Slot {
    bool down = false;
    int32_t id = 0;  // 0 the mouse, a finger's id, -1 a finger lifted
    int32_t x = 0, y = 0;
};

// The message side and the rule, written from the rule's words.
struct Model {
    int32_t mx = 0, my = 0;
    bool down[5] = {}, pressed[5] = {}, released[5] = {}, letGo[5] = {};
    bool keyDown[256] = {}, keyPressed[256] = {}, keyReleased[256] = {};
    std::vector<uint32_t> text;
    bool wheelUp = false, wheelDown = false;
    Slot slots[10];
    bool previous[10] = {};  // each slot's press as the last frame showed it
    std::deque<Ev> waiting;
    std::set<int32_t> keysChanged, buttonsChanged, slotsChanged;
    bool keyEdge = false, pointerEdge = false;

    int32_t FreeSlot() const {
        for (int32_t i = 0; i < 10; ++i)
            if (!slots[i].down) return i;
        return -1;
    }
    int32_t FingerSlot(int32_t f) const {
        for (int32_t i = 0; i < 10; ++i)
            if (slots[i].down && slots[i].id == f) return i;
        return -1;
    }
    void SlotChange(int32_t i) { slotsChanged.insert(i), pointerEdge = true; }
    void ButtonChange(int32_t b) { buttonsChanged.insert(b), pointerEdge = true; }

    bool Blocked(const Ev& e) const {
        switch (e.kind) {
            case K::kMove: return pointerEdge && (e.a != mx || e.b != my);
            case K::kDown: return keyEdge || buttonsChanged.count(e.a) || (e.a == 1 && slotsChanged.count(FreeSlot()));
            case K::kUp: return !letGo[e.a - 1] && (keyEdge || buttonsChanged.count(e.a));
            case K::kTouch: {
                if (e.b == 0) return keyEdge || slotsChanged.count(FreeSlot());
                const int32_t i = FingerSlot(e.a);
                if (i < 0) return false;
                if (e.b == 1) return pointerEdge && (e.c != slots[i].x || e.d != slots[i].y);
                return keyEdge || slotsChanged.count(i);
            }
            case K::kKeyDown: return e.b == 0 && !keyDown[e.a] && (pointerEdge || keysChanged.count(e.a));
            case K::kKeyUp: return pointerEdge || keysChanged.count(e.a);
            default: return false;
        }
    }
    void Apply(const Ev& e) {
        switch (e.kind) {
            case K::kMove: mx = e.a, my = e.b; break;
            case K::kDown: {
                const int32_t b = e.a - 1;
                letGo[b] = false;
                if (!down[b]) pressed[b] = true;
                down[b] = true;
                ButtonChange(e.a);
                if (e.a == 1)
                    if (const int32_t i = FreeSlot(); i >= 0) slots[i] = Slot{true, 0, e.b, e.c}, SlotChange(i);
                break;
            }
            case K::kUp: {
                const int32_t b = e.a - 1;
                if (letGo[b]) {
                    letGo[b] = false;
                    break;
                }
                down[b] = pressed[b] = false;
                released[b] = true;
                ButtonChange(e.a);
                if (e.a == 1)
                    for (int32_t i = 0; i < 10; ++i)
                        if (slots[i].id == 0 && slots[i].down) {
                            slots[i] = Slot{false, 0, e.b, e.c}, SlotChange(i);
                            break;
                        }
                break;
            }
            case K::kWheelUp: wheelUp = true; break;
            case K::kWheelDown: wheelDown = true; break;
            case K::kTouch: {
                if (e.b == 0) {
                    if (const int32_t i = FreeSlot(); i >= 0) slots[i] = Slot{true, e.a, e.c, e.d}, SlotChange(i);
                    break;
                }
                const int32_t i = FingerSlot(e.a);
                if (i < 0) break;
                if (e.b == 1) {
                    slots[i].x = e.c, slots[i].y = e.d;
                    break;
                }
                slots[i] = Slot{false, -1, e.c, e.d}, SlotChange(i);
                break;
            }
            case K::kKeyDown:
                if (!keyDown[e.a] && e.b == 0) keyPressed[e.a] = true, keysChanged.insert(e.a), keyEdge = true;
                keyDown[e.a] = true;
                break;
            case K::kKeyUp:
                keyDown[e.a] = false, keyReleased[e.a] = true;
                keysChanged.insert(e.a), keyEdge = true;
                break;
            case K::kChar:
                if (text.size() >= 1023) text = {text.back()};
                if (e.a == 8) {
                    if (!text.empty()) text.pop_back();
                } else if (e.a >= 32) {
                    text.push_back(uint32_t(e.a));
                }
                break;
        }
    }
    bool TextHeld() const {
        for (const Ev& w : waiting)
            if (!IsKey(w)) return true;
        return false;
    }
    void Arrive(const Ev& e) {
        if (waiting.empty()) {
            if (!Blocked(e)) return Apply(e);
        } else {
            if (e.kind == K::kChar && !TextHeld()) return Apply(e);
            const Ev& last = waiting.back();
            if (last.kind == e.kind && (e.kind == K::kMove || (e.kind == K::kTouch && e.b == 1 && last.b == 1 && last.a == e.a))) {
                waiting.back() = e;
                return;
            }
            if (waiting.size() == 256) {
                TakeAll();
                return Apply(e);
            }
        }
        waiting.push_back(e);
    }
    void TakeAll() {
        std::deque<Ev> all;
        all.swap(waiting);
        for (const Ev& e : all) Apply(e);
    }
    // A clear or the lost focus: everything come taken in, then every button's edges gone and the
    // presses held let go; a clear empties the text too.
    void Clear(bool focus) {
        TakeAll();
        keysChanged.clear(), buttonsChanged.clear(), slotsChanged.clear();
        keyEdge = pointerEdge = false;
        for (int32_t b = 0; b < 5; ++b) {
            if (down[b]) letGo[b] = true;
            down[b] = pressed[b] = released[b] = false;
        }
        for (int32_t i = 0; i < 10; ++i)
            if (slots[i].id == 0 && (slots[i].down || previous[i])) slots[i].down = false, previous[i] = false;
        for (int32_t k = 0; k < 256; ++k) keyDown[k] = keyPressed[k] = keyReleased[k] = false;
        wheelUp = wheelDown = false;
        if (!focus) text.clear();
    }
    // The frame after a publish: what waited, in order, up to what must wait again; a character
    // behind waiting keys alone comes with it.
    void NextFrame() {
        for (int32_t b = 0; b < 5; ++b) pressed[b] = released[b] = false;
        for (int32_t k = 0; k < 256; ++k) keyPressed[k] = keyReleased[k] = false;
        wheelUp = wheelDown = false;
        for (int32_t i = 0; i < 10; ++i) previous[i] = slots[i].down;
        keysChanged.clear(), buttonsChanged.clear(), slotsChanged.clear();
        keyEdge = pointerEdge = false;
        std::deque<Ev> all;
        all.swap(waiting);
        bool stopped = false;
        for (const Ev& e : all) {
            if (!stopped && !Blocked(e)) {
                Apply(e);
                continue;
            }
            stopped = true;
            if (e.kind == K::kChar && !TextHeld()) {
                Apply(e);
                continue;
            }
            waiting.push_back(e);
        }
    }
};

std::string Where(int32_t frame, const char* what, int32_t index, int32_t got, int32_t want) {
    return std::string(what) + " " + std::to_string(index) + " frame " + std::to_string(frame) + ": " + std::to_string(got) + ", want " +
           std::to_string(want);
}

// The published frame against the model's message side.
void Check(const Model& m, bool fingers, int32_t frame) {
    const InputFrameState& s = g_IOState;
    if (s.mouseX != m.mx || s.mouseY != m.my) Fail(Where(frame, "the pointer's x", 0, s.mouseX, m.mx));
    for (int32_t k = 0; k < 256; ++k) {
        if (k == 160 || k == 161) continue;  // made of the system's shift state
        if (bool(s.keyDown[k]) != m.keyDown[k]) Fail(Where(frame, "key held", k, s.keyDown[k], m.keyDown[k]));
        if (bool(s.keyPressed[k]) != m.keyPressed[k]) Fail(Where(frame, "key pressed", k, s.keyPressed[k], m.keyPressed[k]));
        if (bool(s.keyReleased[k]) != m.keyReleased[k]) Fail(Where(frame, "key released", k, s.keyReleased[k], m.keyReleased[k]));
    }
    size_t length = 0;
    while (length <= kKeyboardStringMax && s.text[length] != 0) ++length;
    if (length != m.text.size()) Fail(Where(frame, "the text's length", 0, int32_t(length), int32_t(m.text.size())));
    for (size_t i = 0; i < length; ++i)
        if (s.text[i] != m.text[i]) Fail(Where(frame, "the text's character", int32_t(i), int32_t(s.text[i]), int32_t(m.text[i])));
    if (bool(s.wheelUp[0]) != m.wheelUp || bool(s.wheelDown[0]) != m.wheelDown) Fail(Where(frame, "the wheel", 0, s.wheelUp[0], m.wheelUp));
    // The mouse's edges go to the device it lives on: its left button's held slot, else device 0
    // while no finger holds it, else none; its buttons' held states are device 0's.
    int32_t mouse = -1;
    for (int32_t i = 0; i < 10 && mouse < 0; ++i)
        if (m.slots[i].id == 0 && m.slots[i].down) mouse = i;
    if (mouse < 0 && !m.slots[0].down) mouse = 0;
    for (int32_t b = 1; b < 5; ++b) {
        if (bool(s.buttonDown[0][b]) != m.down[b]) Fail(Where(frame, "button held", b + 1, s.buttonDown[0][b], m.down[b]));
        for (int32_t d = 0; d < 10; ++d) {
            const bool pressed = d == mouse && m.pressed[b], released = d == mouse && m.released[b];
            if (bool(s.buttonPressed[d][b]) != pressed) Fail(Where(frame, "button pressed", (b + 1) * 100 + d, s.buttonPressed[d][b], pressed));
            if (bool(s.buttonReleased[d][b]) != released) Fail(Where(frame, "button released", (b + 1) * 100 + d, s.buttonReleased[d][b], released));
        }
    }
    // The left button on each device: its slot's edge, and the mouse's own.
    for (int32_t d = 0; d < 10; ++d) {
        const bool now = m.slots[d].down, before = m.previous[d];
        const bool pressed = (now && !before) || (d == mouse && m.pressed[0]);
        const bool released = (!now && before) || (d == mouse && m.released[0]);
        if (bool(s.buttonPressed[d][0]) != pressed) Fail(Where(frame, "left pressed on device", d, s.buttonPressed[d][0], pressed));
        if (bool(s.buttonReleased[d][0]) != released) Fail(Where(frame, "left released on device", d, s.buttonReleased[d][0], released));
        if (!fingers && d == 0 && bool(s.buttonDown[0][0]) != m.down[0]) Fail(Where(frame, "left held", 0, s.buttonDown[0][0], m.down[0]));
        // A finger's device is where it is, or where it was lifted in this frame.
        if (m.slots[d].id > 0 || (m.slots[d].id < 0 && before && !now))
            if (s.deviceX[d] != m.slots[d].x || s.deviceY[d] != m.slots[d].y) Fail(Where(frame, "a finger's device x", d, s.deviceX[d], m.slots[d].x));
    }
}

constexpr int32_t kKeys[8] = {16, 17, 27, 'A', 'B', 'K', 13, 8};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 6000) return 0;
    const bool fingers = data[0] & 1;
    IO_Init();
    Model m;
    int32_t frame = 0;
    int32_t x = 0, y = 0;
    bool fingerDown[4] = {}, held[6] = {}, leftDown = false;
    auto give = [&](const Ev& e) {
        m.Arrive(e);
        switch (e.kind) {
            case K::kMove: Input_HandleMouseMove(e.a, e.b); break;
            case K::kDown: Input_HandleMouseDown(e.a, e.b, e.c); break;
            case K::kUp: Input_HandleMouseUp(e.a, e.b, e.c); break;
            case K::kWheelUp: Input_HandleWheelUp(); break;
            case K::kWheelDown: Input_HandleWheelDown(); break;
            case K::kTouch: Input_HandleTouch(e.a, e.b, e.c, e.d); break;
            case K::kKeyDown: Input_HandleKeyDown(e.a, e.b != 0); break;
            case K::kKeyUp: Input_HandleKeyUp(e.a); break;
            case K::kChar: Input_HandleChar(e.a); break;
        }
    };
    // A button's event: buttons 1-5 only (the window gives no other), each pressed once before
    // its release; the mouse's left once at a time beside fingers.
    auto button = [&](bool press, int32_t b) {
        if (b < 1 || b > 5) return;
        if (press && held[b]) return;
        if (fingers && b == 1 && press == leftDown) return;
        if (b == 1) leftDown = press;
        held[b] = press;
        give({press ? K::kDown : K::kUp, b, x, y});
    };
    auto publish = [&] {
        IO_Update();
        ++frame;
        Check(m, fingers, frame);
        m.NextFrame();
        if (Input_WaitingEvents() != int32_t(m.waiting.size()))
            Fail(Where(frame, "events waiting", 0, Input_WaitingEvents(), int32_t(m.waiting.size())));
    };
    size_t at = 1;
    while (at + 3 <= size) {
        const uint8_t op = data[at], a = data[at + 1], b = data[at + 2];
        at += 3;
        switch (op % 16) {
            case 0: case 1: case 2: case 3:
                x = a, y = b;
                give({K::kMove, x, y});
                break;
            case 4: case 5: button(true, a % 6); break;
            case 6: case 7: button(false, a % 6); break;
            case 8: give({a & 1 ? K::kWheelUp : K::kWheelDown}); break;
            case 11:
                m.Clear(a & 1);
                if (a & 1) Input_HandleFocusLost();
                else IO_Clear();
                if (Input_WaitingEvents() != 0) Fail("a clear left events waiting");
                break;
            case 12: case 13: {
                if (!fingers) {
                    publish();
                    break;
                }
                const int32_t f = 1 + a % 3, phase = fingerDown[f] ? (b & 1 ? 1 : 2) : 0;
                fingerDown[f] = phase != 2;
                give({K::kTouch, f, phase, 300 + b, 300 + (a >> 2)});
                break;
            }
            case 14: {
                const int32_t n = 100 + a * 2;
                if (held[2]) break;
                for (int32_t i = 0; i < n; ++i) {
                    if (!fingers || (b & 1)) {
                        give({K::kDown, 2, x, y});
                        give({K::kUp, 2, x, y});
                    }
                    if (b & 2) give({K::kKeyDown, 'K', 0}), give({K::kKeyUp, 'K'});
                    x = (x + 1) & 255;
                    give({K::kMove, x, y});
                }
                break;
            }
            case 15:
                switch (a % 4) {
                    case 0: give({K::kKeyDown, kKeys[b % 8], b >> 7}); break;
                    case 1: give({K::kKeyUp, kKeys[b % 8]}); break;
                    case 2: give({K::kChar, b % 100 == 99 ? 8 : 32 + b % 95}); break;
                    case 3:
                        for (int32_t i = 0; i < 1 + b % 40; ++i) {
                            give({K::kKeyDown, 'A' + i % 26, 0});
                            give({K::kChar, 'a' + i % 26});
                            give({K::kKeyUp, 'A' + i % 26});
                        }
                        break;
                }
                break;
            default: publish(); break;
        }
    }
    // What waits is taken within as many frames as it holds events, and one more.
    for (int32_t i = 0, bound = int32_t(m.waiting.size()) + 1; i <= bound && !m.waiting.empty(); ++i) publish();
    if (!m.waiting.empty() || Input_WaitingEvents() != 0) Fail("events still waiting after as many frames as they are");
    publish();
    IO_Clear();
    return 0;
}
