/*
 * Holds the global options and turns a frame list into ranges. The parser reads a number, an
 * optional end and a comma in turn, and Contains then tries the ranges in order, so they may
 * overlap or come unsorted.
 */
#include "runner/platform/runner_options.h"

#include <utility>

#include "runner/platform/ascii.h"

RunnerOptions g_RunnerOptions;

bool FrameRanges::Contains(int64_t frame) const {
    for (const Range& r : ranges)
        if (frame >= r.first && (r.last < 0 || frame <= r.last)) return true;
    return false;
}

namespace {

// A frame number at text[at...] (digits only); false when there is none.
bool ReadFrame(const std::string& text, size_t* at, int64_t* frame) {
    const size_t from = *at;
    int64_t value = 0;
    while (*at < text.size() && Ascii_IsDigit(text[*at])) {
        // A number past any frame a run reaches stays the largest.
        if (value < (int64_t(1) << 50)) value = value * 10 + (text[*at] - '0');
        // Digits past the cap are still consumed, so the parser lands on the separator.
        ++*at;
    }
    *frame = value;
    return *at > from;
}

}  // namespace

bool FrameRanges_Parse(const std::string& text, FrameRanges* out) {
    out->ranges.clear();
    std::vector<FrameRanges::Range> ranges;
    size_t at = 0;
    for (;;) {
        FrameRanges::Range r;
        if (!ReadFrame(text, &at, &r.first)) return false;
        r.last = r.first;
        if (at < text.size() && text[at] == '-') {
            ++at;
            // "1500-" stays open, also before a comma; "260-200" is refused.
            if (at == text.size() || text[at] == ',') r.last = -1;
            else if (!ReadFrame(text, &at, &r.last) || r.last < r.first) return false;
        }
        ranges.push_back(r);
        if (at == text.size()) break;
        // A trailing comma passes here, but "5," then fails for want of a number.
        if (text[at++] != ',') return false;
    }
    out->ranges = std::move(ranges);
    return true;
}
