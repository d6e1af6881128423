// The scripts tests hand to the devices that have no hardware behind them (the null pads, the
// window without a display): an event a line, "<frame> <what> <arguments>...", blank lines and
// lines starting with "#" skipped. Frames count from 0 and may come in any order; the events of
// one frame keep their file order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

struct FrameScriptLine {
    int32_t number;                  // the line's number in the file, from 1
    int64_t frame;
    std::vector<std::string> words;  // what follows the frame (at most kFrameScriptMostWords)
};

// Of a line's words after its frame, at most this many are kept: more than any event takes, so
// that a longer line is still refused, and a line of millions of words costs no more than this.
constexpr size_t kFrameScriptMostWords = 8;

// Hands each line that holds an event to `visit`, in file order, with its frame and words. False,
// with "<name> line <n>: the frame is not a number of 0 or more" in *error, when a line's first
// word is no frame (the lines before it were handed). *count: the lines handed; *sorted: whether
// their frames never go down.
bool FrameScript_EachLine(const std::string& text, const char* name, const std::function<void(const FrameScriptLine&)>& visit,
                          size_t* count, bool* sorted, std::string* error);
// "<name> line <n>: <why>", for a line whose event the reader refuses.
std::string FrameScript_Error(const char* name, const FrameScriptLine& line, const char* why);
// "<name> of <bytes> bytes: its events take more than the memory can hold now", for a script whose
// reading ran out of memory.
std::string FrameScript_OutOfMemory(const char* name, size_t bytes);
// The whole word as a number from low to high, or false.
bool FrameScript_Number(const std::string& word, int64_t low, int64_t high, int64_t* out);

// Of a script's events, at most this many are played in one frame: the rest of a frame that names
// more come in the frames after it, in order. A device delivers a few events a frame; a script of
// a million in one frame would hold that frame for seconds.
constexpr size_t kFrameScriptMostEventsAFrame = 1024;

// A loaded script's events in frame order, played a frame at a time: each call of PlayFrame is the
// next frame (the first frame 0), and hands the events of that frame to the caller (those of
// earlier frames still waiting first, at most kFrameScriptMostEventsAFrame in all).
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
        for (size_t played = 0; next_ < events_.size() && events_[next_].frame <= frame_ && played < kFrameScriptMostEventsAFrame;
             ++next_, ++played)
            post(events_[next_].event);
        ++frame_;
    }

private:
    std::vector<Due> events_;
    size_t next_ = 0;
    int64_t frame_ = 0;
};

// The script's events in frame order, the events of one frame in file order: each line's words
// made into an event by `make` (a `const char* (const FrameScriptLine&, Event*)`), which returns
// null when it takes the line, else why it refuses it. False, with the error of the first bad line
// in that order (a line whose frame is no number before any), when a line is refused, and when the
// events take more than the memory holds. What the reading holds is the events, in one block of
// the size they need, and one line at a time.
template <typename Event, typename Make>
bool FrameScript_Load(const std::string& text, const char* name, Make&& make,
                      std::vector<typename FrameScriptPlayer<Event>::Due>* out, std::string* error) {
    using Due = typename FrameScriptPlayer<Event>::Due;
    try {
        // First every line is checked, then the events are made into a block of the size they
        // take: a refused script allocates nothing.
        size_t count = 0;
        bool sorted = true;
        bool refused = false;
        int64_t refusedFrame = 0;
        const auto check = [&](const FrameScriptLine& line) {
            Event event{};
            const char* why = make(line, &event);
            if (!why || (refused && line.frame >= refusedFrame)) return;
            *error = FrameScript_Error(name, line, why);
            refusedFrame = line.frame;
            refused = true;
        };
        if (!FrameScript_EachLine(text, name, check, &count, &sorted, error) || refused) return false;
        std::vector<Due> events;
        events.reserve(count);
        const auto take = [&](const FrameScriptLine& line) {
            Event event{};
            make(line, &event);
            events.push_back({line.frame, std::move(event)});
        };
        FrameScript_EachLine(text, name, take, &count, &sorted, error);
        if (!sorted) std::stable_sort(events.begin(), events.end(), [](const Due& a, const Due& b) { return a.frame < b.frame; });
        *out = std::move(events);
        return true;
    } catch (const std::bad_alloc&) {
        *error = FrameScript_OutOfMemory(name, text.size());
        return false;
    }
}
