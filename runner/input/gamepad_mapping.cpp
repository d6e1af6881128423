#include "runner/input/gamepad_mapping.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "runner/platform/ascii.h"
#include "runner/script/error/console.h"

namespace gamepad_mapping_cpp {

constexpr const char* kKeys[kMappingEntries] = {"a", "b", "x", "y", "leftshoulder", "rightshoulder",
    "lefttrigger", "righttrigger", "guide", "start", "leftstick", "rightstick", "dpup", "dpdown", "dpleft",
    "dpright", "leftx", "+leftx", "-leftx", "lefty", "+lefty", "-lefty", "rightx", "+rightx", "-rightx",
    "righty", "+righty", "-righty", "back"};
// The runner's own platform code.
constexpr int32_t kOwnPlatform = 0;
// Raw indices above this are refused: no controller has so many inputs.
constexpr int32_t kLargestIndex = 1023;

// What one text of mappings may add. A controller database holds a few thousand lines (some two
// thousand controllers over every platform); 16,384 records of some 560 bytes are 9 MB. A text
// past either bound adds nothing: a file of millions of tiny lines is no database.
constexpr int32_t kMostMappingsPerText = 16384;
// The memory those records may take, their GUID and name texts counted: room for the count of
// records with names of a few hundred bytes, so that only a text of huge names reaches it.
constexpr size_t kMostMappingBytesPerText = size_t(16) << 20;
// Refused lines and values said one by one; past them they are only counted, and the count said
// in one line.
constexpr int32_t kShownRefusals = 4;
// Of a refused line or value this much is shown.
constexpr size_t kShownBytes = 160;

GamepadMapping* g_database = nullptr;

// What a parse refused: the first few lines and values held to be said as they are, the rest
// counted. Held rather than said at once, so that a text refused whole says one line only.
class Refusals {
public:
    void Line(std::string_view line) { Hold("Unable to parse mapping string - ", line, &moreLines_); }
    void Value(std::string_view value) { Hold("Unable to parse gamepad mapping value - ", value, &moreValues_); }
    // Says the held lines and the count of the rest, of `source`.
    void Say(const char* source) const {
        for (const std::string& line : held_) DebugConsole.Output("%s", line.c_str());
        if (moreLines_ > 0 && moreValues_ > 0)
            DebugConsole.Output("%s: %lld more lines are no mapping, %lld more mapping values cannot be parsed\n", source,
                                static_cast<long long>(moreLines_), static_cast<long long>(moreValues_));
        else if (moreLines_ > 0)
            DebugConsole.Output("%s: %lld more lines are no mapping\n", source, static_cast<long long>(moreLines_));
        else if (moreValues_ > 0)
            DebugConsole.Output("%s: %lld more mapping values cannot be parsed\n", source, static_cast<long long>(moreValues_));
    }

private:
    void Hold(const char* what, std::string_view text, int64_t* more) {
        if (held_.size() >= size_t(kShownRefusals)) {
            ++*more;
            return;
        }
        std::string line = what;
        line.append(text.substr(0, kShownBytes));
        if (text.size() > kShownBytes) line += "... (" + std::to_string(text.size()) + " bytes)";
        held_.push_back(line + "\n");
    }
    std::vector<std::string> held_;
    int64_t moreLines_ = 0, moreValues_ = 0;
};

// A decimal number of at most four digits at the start of text; the digits read are counted.
bool Number(std::string_view text, int32_t* value, size_t* used) {
    size_t n = 0;
    int32_t v = 0;
    while (n < text.size() && n < 5 && text[n] >= '0' && text[n] <= '9') v = v * 10 + (text[n++] - '0');
    if (n == 0 || v > kLargestIndex) return false;
    *value = v;
    *used = n;
    return true;
}

bool ParseValue(std::string_view value, GamepadMappingEntry* out) {
    GamepadMappingEntry e;
    std::string_view v = value;
    if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
        e.flags |= v[0] == '+' ? kMapPositiveHalf : kMapNegativeHalf;
        v.remove_prefix(1);
    }
    if (v.empty()) return false;
    const char kind = v[0];
    v.remove_prefix(1);
    size_t used = 0;
    if (kind == 'a') {
        if (!Number(v, &e.index, &used)) return false;
        e.kind = kMapAxis;
        if (used == 1 && v.size() > 1 && v[1] == '~') e.flags |= kMapInverted;
    } else if (kind == 'b') {
        if (!Number(v, &e.index, &used)) return false;
        e.kind = kMapButton;
    } else if (kind == 'h') {
        // h n . m with a one-digit n.
        int32_t mask = 0;
        if (v.size() < 3 || v[0] < '0' || v[0] > '9' || v[1] != '.' || !Number(v.substr(2), &mask, &used)) return false;
        e.kind = kMapHat;
        e.index = v[0] - '0';
        e.hatMask = uint32_t(mask);
    } else {
        return false;
    }
    *out = e;
    return true;
}

void AddToDatabase(GamepadMapping* m) {
    m->inDatabase = true;
    m->next = g_database;
    g_database = m;
}

// What a record takes: itself and its texts where they do not fit inside it.
size_t RecordBytes(const GamepadMapping& m) {
    const auto text = [](const std::string& t) { return t.capacity() > std::string().capacity() ? t.capacity() + 1 : 0; };
    return sizeof m + text(m.guid) + text(m.name);
}

void FreeChain(GamepadMapping* m) {
    while (m) {
        GamepadMapping* next = m->next;
        delete m;
        m = next;
    }
}

// One line as a new record, or null when it is no mapping; its bad values go to `refusals`. The
// line ends at a NUL, as a C string would.
GamepadMapping* ParseLine(std::string_view line, Refusals* refusals) {
    line = line.substr(0, line.find('\0'));
    const size_t first = line.find(',');
    const size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
    if (second == std::string_view::npos) return nullptr;
    auto m = std::make_unique<GamepadMapping>();
    m->guid = line.substr(0, first);
    m->name = line.substr(first + 1, second - first - 1);
    m->platform = kOwnPlatform;
    std::string_view rest = line.substr(second + 1);
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view pair = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (pair.empty()) continue;
        const size_t colon = pair.find(':');
        if (colon == std::string_view::npos) break;
        const std::string_view key = pair.substr(0, colon), value = pair.substr(colon + 1);
        if (value.empty()) continue;
        if (Ascii_EqualNoCase(key, "platform")) {
            m->platform = Ascii_EqualNoCase(value, "mac os x") ? 1 : Ascii_EqualNoCase(value, "linux") ? 6 : Ascii_EqualNoCase(value, "android") ? 4 : 0;
            continue;
        }
        int32_t entry = -1;
        for (int32_t i = 0; i < kMappingEntries && entry < 0; ++i)
            if (Ascii_EqualNoCase(key, kKeys[i])) entry = i;
        if (entry < 0) continue;
        if (!ParseValue(value, &m->entries[entry])) refusals->Value(value);
    }
    return m.release();
}

}  // namespace gamepad_mapping_cpp

using namespace gamepad_mapping_cpp;

GamepadMapping* GamepadMapping_Parse(const char* text) {
    if (!text) return nullptr;
    Refusals refusals;
    GamepadMapping* m = ParseLine(text, &refusals);
    refusals.Say("the mapping string");
    return m;
}

int32_t Gamepad_ParseMappingDatabase(const char* text, size_t length, const char* source) {
    if (!text) return 0;
    if (!source) source = "the mapping text";
    // This text's records, newest first, joined to the database only once the whole text is read.
    GamepadMapping* newest = nullptr;
    GamepadMapping* oldest = nullptr;
    int32_t added = 0;
    size_t bytes = 0;
    bool outOfMemory = false;
    try {
        Refusals refusals;
        const std::string_view all(text, length);
        size_t at = 0;
        while (at < all.size() && added <= kMostMappingsPerText && bytes <= kMostMappingBytesPerText) {
            const size_t end = std::min(all.find_first_of("\r\n", at), all.size());
            const std::string_view line = all.substr(at, end - at);
            at = std::min(all.find_first_not_of("\r\n", end), all.size());
            if (line.empty() || line[0] == '#') continue;
            GamepadMapping* m = ParseLine(line, &refusals);
            if (!m) {
                refusals.Line(line.substr(0, line.find('\0')));
                continue;
            }
            m->next = newest;
            newest = m;
            if (!oldest) oldest = m;
            ++added;
            bytes += RecordBytes(*m);
        }
        if (added <= kMostMappingsPerText && bytes <= kMostMappingBytesPerText) refusals.Say(source);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (outOfMemory || added > kMostMappingsPerText || bytes > kMostMappingBytesPerText) {
        FreeChain(newest);
        if (outOfMemory)
            DebugConsole.Output("%s: out of memory while reading its mappings: none of them is added\n", source);
        else if (added > kMostMappingsPerText)
            DebugConsole.Output("%s: more than %d mappings, more than a controller database holds: none of them is added\n",
                                source, kMostMappingsPerText);
        else
            DebugConsole.Output("%s: its mappings would take more than %zu MiB: none of them is added\n", source,
                                kMostMappingBytesPerText >> 20);
        return 0;
    }
    for (GamepadMapping* m = newest; m; m = m->next) m->inDatabase = true;
    if (oldest) {
        oldest->next = g_database;
        g_database = newest;
    }
    return added;
}

bool Gamepad_AddMapping(const char* text) {
    Refusals refusals;
    GamepadMapping* m = text ? ParseLine(text, &refusals) : nullptr;
    if (!m) refusals.Line(text ? text : "");
    refusals.Say("the mapping string");
    if (!m) return false;
    AddToDatabase(m);
    return true;
}

std::string Gamepad_GuidText(const uint8_t guid[16]) {
    char text[33];
    for (int32_t i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", guid[i]);
    return std::string(text, 32);
}

GamepadMapping* Gamepad_FindMapping(const uint8_t guid[16]) {
    const std::string digits = Gamepad_GuidText(guid);
    for (GamepadMapping* m = g_database; m; m = m->next)
        if (m->platform == kOwnPlatform && Ascii_EqualNoCase(m->guid, digits.c_str())) return m;
    return nullptr;
}

std::string Gamepad_MappingsText() {
    std::string out;
    for (GamepadMapping* m = g_database; m; m = m->next) out += m->ToString() + "\n";
    return out;
}

void Gamepad_ClearMappings() {
    while (g_database) {
        GamepadMapping* next = g_database->next;
        delete g_database;
        g_database = next;
    }
}

std::string GamepadMapping::ToString() const {
    const char* platformName = platform == 1 ? "Mac OS X" : platform == 4 ? "android" : platform == 6 ? "linux" : "Windows";
    std::string out = guid + "," + name + ",platform:" + platformName + ",";
    for (int32_t i = 0; i < kMappingEntries; ++i) {
        const GamepadMappingEntry& e = entries[i];
        if (e.kind == kMapUnset) continue;
        out += std::string(kKeys[i]) + ":";
        if (e.kind == kMapAxis) out += "a" + std::to_string(e.index);
        else if (e.kind == kMapButton) out += "b" + std::to_string(e.index);
        else out += "h" + std::to_string(e.index) + "." + std::to_string(e.hatMask);
        out += ",";
    }
    return out;
}

void GamepadMapping::MarkAxes(uint8_t* marks, int32_t length) const {
    for (const GamepadMappingEntry& e : entries)
        if (e.kind == kMapAxis && e.index >= 0 && e.index < length) marks[e.index] = 1;
}

void GamepadMapping::MarkButtons(uint8_t* marks, int32_t length) const {
    for (const GamepadMappingEntry& e : entries)
        if (e.kind == kMapButton && e.index >= 0 && e.index < length) marks[e.index] = 1;
}

float Gamepad_MappedValue(const GamepadMapping& m, int32_t entry, const float* axes, int32_t axisCount,
                          const float* buttons, int32_t buttonCount, const int32_t* hats, int32_t hatCount) {
    int32_t candidates[3] = {entry, -1, -1};
    if (entry == 16 || entry == 19 || entry == 22 || entry == 25) {
        candidates[0] = entry + 1;
        candidates[1] = entry + 2;
        candidates[2] = entry;
    }
    for (int32_t c : candidates) {
        if (c < 0 || c >= kMappingEntries) continue;
        const GamepadMappingEntry& e = m.entries[c];
        float low = 0.0f, high = 1.0f;
        if (c == 16 || c == 19 || c == 22 || c == 25) low = -1.0f;
        if (c == 18 || c == 21 || c == 24 || c == 27) low = -1.0f, high = 0.0f;
        float d = 0.0f;
        if (e.kind == kMapAxis) {
            if (e.index < axisCount) {
                const float v = axes[e.index];
                if (e.flags & kMapPositiveHalf) {
                    if (v < 0.0f) continue;
                    d = v;
                } else if (e.flags & kMapNegativeHalf) {
                    if (v > 0.0f) continue;
                    d = v + 1.0f;
                } else {
                    d = (v + 1.0f) / 2.0f;
                }
            }
        } else if (e.kind == kMapButton) {
            d = e.index < buttonCount ? buttons[e.index] : 0.0f;
        } else if (e.kind == kMapHat) {
            d = e.index < hatCount && (uint32_t(hats[e.index]) & e.hatMask) ? 1.0f : 0.0f;
        } else {
            continue;
        }
        return low + (high - low) * d;
    }
    return 0.0f;
}
