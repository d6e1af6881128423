#include "runner/file/high_score.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "runner/file/save_location.h"
#include "runner/platform/file_read_outcome.h"
#include "runner/script/memory/memory.h"

namespace high_score_cpp {

constexpr const char* kFileName = "hiscore.dat";
constexpr const char* kNobody = "<nobody>";
constexpr const char* kDefaultFont = "Times New Roman";
constexpr int32_t kLongestName = 256;

struct ScoreEntry {
    std::string name;
    int32_t value = 0;
};

struct ScoreTable {
    std::string font = kDefaultFont;
    ScoreEntry entries[kHighscorePlaces];
    bool changed = false;
    int32_t lastAdded = -1;
};

ScoreTable& Scores() {
    static auto* table = new ScoreTable();
    return *table;
}

void PutWord(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
}

uint32_t GetWord(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace high_score_cpp

using namespace high_score_cpp;

void Score_Init() {
    for (ScoreEntry& e : Scores().entries) e = ScoreEntry{kNobody, 0};
}

void Score_ClearHighscores() { Score_Init(); }

void Score_AddHighscore(const char* name, int32_t value) {
    ScoreTable& t = Scores();
    int32_t at = 0;
    while (at < kHighscorePlaces && !(t.entries[at].value < value)) ++at;
    if (at == kHighscorePlaces) return;
    for (int32_t i = kHighscorePlaces - 1; i > at; --i) t.entries[i] = t.entries[i - 1];
    t.entries[at] = ScoreEntry{name ? name : "", value};
    t.lastAdded = at;
    t.changed = true;
}

const char* Score_GetHighscoreName(int32_t place) {
    if (place < 1 || place > kHighscorePlaces) return "";
    return Scores().entries[place - 1].name.c_str();
}

int32_t Score_GetHighscoreValue(int32_t place) {
    if (place < 1 || place > kHighscorePlaces) return 0;
    return Scores().entries[place - 1].value;
}

const char* Score_FontName() { return Scores().font.c_str(); }

int32_t Score_LastAddedPosition() { return Scores().lastAdded; }
bool Score_Changed() { return Scores().changed; }

std::string Score_Encode() {
    std::string out = "HISC";
    PutWord(out, 0);  // the total size, patched below
    for (const ScoreEntry& e : Scores().entries) {
        const uint32_t length = uint32_t(e.name.size());
        PutWord(out, length);
        if (length > 0) {
            out += e.name;
            while (out.size() % 4 != 0) out.push_back(char(0xF0));
        }
        PutWord(out, uint32_t(e.value));
    }
    const uint32_t size = uint32_t(out.size());
    for (int i = 0; i < 4; ++i) out[size_t(4 + i)] = char(size >> (8 * i));
    return out;
}

void Score_Decode(const uint8_t* bytes, size_t size) {
    ScoreTable& t = Scores();
    t.changed = false;
    if (!bytes || size < 8 || std::memcmp(bytes, "HISC", 4) != 0 || size < GetWord(bytes + 4)) return;
    size_t at = 8;
    for (ScoreEntry& e : t.entries) {
        if (size - at < 4) return;
        const int32_t length = int32_t(GetWord(bytes + at));
        at += 4;
        if (length < 0) return;
        std::string name;
        if (length > 0) {
            // The name and its padding to the next multiple of 4 (counted from the file start).
            if (size_t(length) > size - at) return;
            size_t end = at + size_t(length);
            while (end % 4 != 0) ++end;
            if (end > size) return;
            // A name longer than the limit is cut, and the entries after it are still read.
            name.assign(reinterpret_cast<const char*>(bytes + at), size_t(std::min(length, kLongestName)));
            at = end;
        }
        if (size - at < 4) return;
        e = ScoreEntry{std::move(name), int32_t(GetWord(bytes + at))};
        at += 4;
    }
}

void Score_LoadHighscores() {
    size_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile(kFileName, &size);
    // A table whose read ran out of memory is no empty one: the game ends for want of memory, and
    // the table on disk is never written over with the placeholders and what is added to them.
    if (!bytes && file_read_outcome::RanOutOfMemory()) throw std::bad_alloc();
    Score_Decode(bytes, bytes ? size : 0);
    if (bytes) MemoryManager::Free(bytes);
    Scores().changed = false;
}

void Score_SaveHighscores() {
    ScoreTable& t = Scores();
    if (!t.changed) return;
    const std::string bytes = Score_Encode();
    // A file that cannot be written is not written; nothing is reported.
    LoadSave_WriteFile(kFileName, bytes.data(), bytes.size());
    t.changed = false;
}
