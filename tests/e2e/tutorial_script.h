// A player's input on the tutorial, frame by frame, for the runner's -playback: waits, clicks, wheel
// turns, the tutor's bubbles confirmed, rewards taken and cards dragged, at the places the game draws their
// targets in a window of the settings file's size (GameWindowPixel).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/e2e/game_harness.h"

namespace tutorial_script {

struct At {
    double x, y;
};
// Where the controls stand once their screen has settled (the tutorial fixture's watcher says them:
// "card at", "fight at", "next at"); a confirm anywhere moves a dialogue on.
constexpr At kPlayButton{128, 235}, kConfirm{227, 20}, kFight{405, 204.8};
// The card reward's first three, the hero taking three, with the mouse resting above the row:
// in the middle of the view in the first two rewards, which show no enemy brief; beside the brief
// at the boss's.
constexpr At kCards[] = {{131.7, 88.5}, {192.8, 88.5}, {257.4, 88.5}};
constexpr At kBossCards[] = {{85.2, 88.5}, {145.8, 88.5}, {207.2, 88.5}};

class Script {
public:
    explicit Script(int32_t width = 1820, int32_t height = 1024) : width_(width), height_(height) {}
    Script& Wait(int32_t frames) {
        Append(game_harness::Idle(frames, x_, y_));
        return *this;
    }
    Script& Until(int32_t frame) { return Wait(frame - Length()); }
    // The pointer moved to `at` and rested there two frames.
    Script& Point(At at) {
        const game_harness::WindowPixel pixel = game_harness::GameWindowPixel(at.x, at.y, width_, height_);
        x_ = pixel.x;
        y_ = pixel.y;
        return Wait(2);
    }
    Script& Click(At at) {
        Point(at);
        Append(game_harness::Click(x_, y_));
        return *this;
    }
    // The wheel turned n notches (down, or up), one a frame with a frame of rest after each.
    Script& Wheel(bool down, int32_t notches) {
        for (int32_t i = 0; i < notches; ++i) {
            game_harness::InputFrame frame;
            frame.mouseX = x_;
            frame.mouseY = y_;
            (down ? frame.wheelDown : frame.wheelUp) = true;
            all_.push_back(frame);
            Wait(1);
        }
        return *this;
    }
    // A dialogue of n bubbles: each typed out, then confirmed.
    Script& Talk(int32_t bubbles) {
        for (int32_t i = 0; i < bubbles; ++i) Wait(80).Click(kConfirm);
        return *this;
    }
    Script& TakeThreeCards(const At (&cards)[3] = kCards) {
        for (const At& card : cards) Click(card).Wait(5);
        return Click(kFight);
    }
    // A card of the hand dragged above the hand and let go there: played.
    Script& PlayCard(At from, At to) { return Grab(from, to).LetGo(); }
    // The left button pressed at `from` and held while the pointer moves to `to` over ten frames.
    Script& Grab(At from, At to) {
        Point(from);
        game_harness::InputFrame frame = Held();
        frame.leftPressed = true;
        all_.push_back(frame);
        for (int32_t i = 1; i <= 10; ++i) {
            x_ = WX(from.x + (to.x - from.x) * i / 10);
            y_ = WY(from.y + (to.y - from.y) * i / 10);
            all_.push_back(Held());
        }
        return *this;
    }
    // Still held, the pointer resting, until the recording reaches that frame.
    Script& HoldUntil(int32_t frame) {
        while (Length() < frame) all_.push_back(Held());
        return *this;
    }
    // Let go where the pointer is.
    Script& LetGo() {
        game_harness::InputFrame frame = Held();
        frame.leftDown = false;
        frame.leftReleased = true;
        all_.push_back(frame);
        return *this;
    }
    int32_t Length() const { return int32_t(all_.size()); }
    const std::vector<game_harness::InputFrame>& Frames() const { return all_; }

private:
    int32_t WX(double x) const { return game_harness::GameWindowPixel(x, 0, width_, height_).x; }
    int32_t WY(double y) const { return game_harness::GameWindowPixel(0, y, width_, height_).y; }
    game_harness::InputFrame Held() const {
        game_harness::InputFrame frame;
        frame.mouseX = x_;
        frame.mouseY = y_;
        frame.leftDown = true;
        return frame;
    }
    void Append(const std::vector<game_harness::InputFrame>& more) { all_.insert(all_.end(), more.begin(), more.end()); }
    int32_t width_, height_;
    std::vector<game_harness::InputFrame> all_;
    int32_t x_ = 0, y_ = 0;
};

}  // namespace tutorial_script
