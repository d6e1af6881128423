// The scripts tests hand to the devices that have no hardware behind them (the null pads, the
// window without a display): an event a line, "<frame> <what> <arguments>...", blank lines and
// lines starting with "#" skipped. Frames count from 0 and may come in any order; the events of
// one frame keep their file order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct FrameScriptLine {
    int32_t number;                  // the line's number in the file, from 1
    int64_t frame;
    std::vector<std::string> words;  // what follows the frame
};

// The script's lines in frame order. False, with "<name> line <n>: the frame is not a number of 0
// or more" in *error, when a line's first word is no frame.
bool FrameScript_Read(const std::string& text, const char* name, std::vector<FrameScriptLine>* lines, std::string* error);
// "<name> line <n>: <why>", for a line whose event the reader refuses.
std::string FrameScript_Error(const char* name, const FrameScriptLine& line, const char* why);
// The whole word as a number from low to high, or false.
bool FrameScript_Number(const std::string& word, int64_t low, int64_t high, int64_t* out);

// A loaded script's events in frame order, played a frame at a time: each call of PlayFrame is the
// next frame (the first frame 0), and hands the events of that frame to the caller.
template <typename Event>
class FrameScriptPlayer {
public:
    struct Due {
        int64_t frame;
        Event event;
    };
    // A new script; the frames go on being counted.
    void Load(std::vector<Due> events) {
        events_ = std::move(events);
        next_ = 0;
    }
    // The next call is frame 0 again.
    void RestartFrames() { frame_ = 0; }
    template <typename Post>
    void PlayFrame(Post&& post) {
        for (; next_ < events_.size() && events_[next_].frame <= frame_; ++next_) post(events_[next_].event);
        ++frame_;
    }

private:
    std::vector<Due> events_;
    size_t next_ = 0;
    int64_t frame_ = 0;
};
