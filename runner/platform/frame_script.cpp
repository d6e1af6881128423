#include "runner/platform/frame_script.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <sstream>

namespace {

std::string LineError(const char* name, int32_t number, const char* why) {
    return std::string(name) + " line " + std::to_string(number) + ": " + why;
}

}  // namespace

bool FrameScript_Number(const std::string& word, int64_t low, int64_t high, int64_t* out) {
    const char* end = word.data() + word.size();
    int64_t value = 0;
    const auto [at, failed] = std::from_chars(word.data(), end, value);
    if (failed != std::errc() || at != end || value < low || value > high) return false;
    *out = value;
    return true;
}

std::string FrameScript_Error(const char* name, const FrameScriptLine& line, const char* why) {
    return LineError(name, line.number, why);
}

bool FrameScript_Read(const std::string& text, const char* name, std::vector<FrameScriptLine>* lines, std::string* error) {
    std::vector<FrameScriptLine> read;
    std::istringstream in(text);
    std::string line;
    for (int32_t number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty() || w[0][0] == '#') continue;
        int64_t frame = 0;
        if (!FrameScript_Number(w[0], 0, INT32_MAX, &frame)) {
            *error = LineError(name, number, "the frame is not a number of 0 or more");
            return false;
        }
        read.push_back({number, frame, std::vector<std::string>(w.begin() + 1, w.end())});
    }
    std::stable_sort(read.begin(), read.end(), [](const FrameScriptLine& a, const FrameScriptLine& b) { return a.frame < b.frame; });
    *lines = std::move(read);
    return true;
}
