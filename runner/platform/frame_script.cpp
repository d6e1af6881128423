/*
 * Splits a script's text into lines and words, reads the frame numbers and words the errors.
 * FrameScript_EachLine parses each event's frame through FrameScript_Number before handing the
 * line to the visitor. Nothing is kept between calls, so FrameScript_Load can walk one text twice,
 * first to check and count, then to build.
 */
#include "runner/platform/frame_script.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "runner/platform/ascii.h"

namespace {

std::string LineError(const char* name, int32_t number, const char* why) {
    return std::string(name) + " line " + std::to_string(number) + ": " + why;
}

}  // namespace

bool FrameScript_Number(const std::string& word, int64_t low, int64_t high, int64_t* out) {
    const char* end = word.data() + word.size();
    int64_t value = 0;
    const auto [at, failed] = std::from_chars(word.data(), end, value);
    // The at != end test refuses a partly read word such as "12x"; on any refusal *out stays
    // untouched.
    if (failed != std::errc() || at != end || value < low || value > high) return false;
    *out = value;
    return true;
}

std::string FrameScript_Error(const char* name, const FrameScriptLine& line, const char* why) {
    return LineError(name, line.number, why);
}

std::string FrameScript_OutOfMemory(const char* name, size_t bytes) {
    return std::string(name) + " of " + std::to_string(bytes) + " bytes: its events take more than the memory can hold now";
}

bool FrameScript_EachLine(const std::string& text, const char* name, const std::function<void(const FrameScriptLine&)>& visit,
                          size_t* count, bool* sorted, std::string* error) {
    // Words are what the standard streams read as words: runs of characters between blanks.
    const auto blank = [](char c) { return Ascii_IsSpace(c); };
    *count = 0;
    *sorted = true;
    FrameScriptLine line{0, 0, {}};
    int64_t last = 0;
    for (size_t at = 0; at < text.size();) {
        // With no newline left, npos is clamped to the size, so the last line needs none.
        const size_t end = std::min(text.find('\n', at), text.size());
        ++line.number;
        line.words.clear();
        std::string frame;
        bool first = true;
        for (size_t i = at; i < end && line.words.size() < kFrameScriptMostWords;) {
            while (i < end && blank(text[i])) ++i;
            const size_t start = i;
            while (i < end && !blank(text[i])) ++i;
            if (i == start) break;
            if (first) frame.assign(text, start, i - start);
            else line.words.emplace_back(text, start, i - start);
            first = false;
        }
        at = end + 1;
        // A blank line leaves first true, which also keeps frame[0] from being read on an empty
        // string.
        if (first || frame[0] == '#') continue;
        if (!FrameScript_Number(frame, 0, INT32_MAX, &line.frame)) {
            *error = LineError(name, line.number, "the frame is not a number of 0 or more");
            return false;
        }
        // Compared with the previous event only: frames 5, 3, 4 clear *sorted at 3, and nothing
        // sets it again.
        if (line.frame < last) *sorted = false;
        last = line.frame;
        ++*count;
        // The same line object is refilled for the next event, so a visitor must copy what it
        // keeps.
        visit(line);
    }
    return true;
}
