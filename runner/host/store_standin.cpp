#include "runner/host/store_standin.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runner/buffer/base64_codec.h"
#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/ds/ds_core.h"
#include "runner/ds/ds_map.h"
#include "runner/file/file_areas.h"
#include "runner/file/save_location.h"
#include "runner/net/async_requests.h"
#include "runner/script/memory/mutex.h"
#include "runner/script/error/console.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_string.h"

namespace store_standin {

constexpr const char* kFile = "store.txt";

// The file's lines: "achievement <identifier>", "score <board> <score> <base64 bytes>".
struct Store {
    bool loaded = false;
    // The file could not be read for want of memory: this run leaves it as it is.
    bool unread = false;
    std::set<std::string> achievements;
    std::vector<std::string> scores;
    int32_t nextRequest = 0;
};
Store g_store;

void Load() {
    if (g_store.loaded) return;
    g_store.loaded = true;
    try {
        std::string path;
        LoadSave_SavePath(path, kFile);
        std::vector<uint8_t> bytes;
        if (path.empty() || !File_ReadWhole(path, bytes)) return;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = std::min(text.find('\n', at), text.size());
            const std::string_view line = text.substr(at, end - at);
            at = end + 1;
            if (line.starts_with("achievement ")) g_store.achievements.emplace(line.substr(12));
            else if (line.starts_with("score ")) g_store.scores.emplace_back(line);
            // Anything else (a damaged line) is dropped.
        }
    } catch (const std::bad_alloc&) {
        // What it holds is not lost: a later write would have put only this run's in its place.
        g_store = Store{};
        g_store.loaded = true;
        g_store.unread = true;
        DebugConsole.Output("%s: out of memory while reading it: this run keeps its achievements and scores apart and "
                            "leaves the file as it is\n",
                            kFile);
    }
}

// The file written whole: a failed write leaves the one before.
void Save() {
    if (g_store.unread) return;
    std::string text;
    for (const std::string& id : g_store.achievements) text += "achievement " + id + "\n";
    for (const std::string& line : g_store.scores) text += line + "\n";
    LoadSave_WriteFile(kFile, text.data(), text.size());
}

// An identifier or board name kept on one line of its own.
std::string OneLine(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out)
        if (c == '\n' || c == '\r' || c == ' ') c = '_';
    return out;
}

BUILTIN(F_SteamGetAchievement) {
    ArgView a(argc, args);
    Load();
    result.SetBool(a.Has(0) && a.Kind(0) == VALUE_STRING && g_store.achievements.count(OneLine(a.String(0))) > 0);
}

BUILTIN(F_SteamSetAchievement) {
    ArgView a(argc, args);
    result.SetBool(false);
    if (!a.Has(0) || a.Kind(0) != VALUE_STRING) return;
    Load();
    if (g_store.achievements.insert(OneLine(a.String(0))).second) Save();
    result.SetBool(true);
}

// steam_upload_score_buffer(board, score, buffer): the bytes are taken at once (the caller
// deletes the buffer after the call); the request id, or -1 for a buffer that is not there.
BUILTIN(F_SteamUploadScoreBuffer) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Has(2)) return;
    ByteBuffer* buffer = Buffer_Get(a.Int32(2));
    if (!buffer) return;
    Load();
    const int32_t length = buffer->usedSize > 0 ? buffer->usedSize : buffer->size;
    std::string encoded(size_t(length) * 4 / 3 + 8, '\0');
    Base64_Encode(buffer->data, length, encoded.data(), int32_t(encoded.size()));
    encoded.resize(encoded.find('\0') == std::string::npos ? encoded.size() : encoded.find('\0'));
    g_store.scores.push_back("score " + OneLine(a.String(0)) + " " + std::to_string(a.Int64(1)) + " " + encoded);
    Save();
    result.SetReal(g_store.nextRequest++);
}

BUILTIN(F_SteamUpdate) { result.SetReal(0); }

// A kept score line's parts: "score <board> <score> <base64>".
struct Score {
    std::string board, data;
    int64_t score = 0;
};
bool Parse(const std::string& line, Score* out) {
    const size_t board = line.find(' ') + 1;
    const size_t score = line.find(' ', board);
    if (score == std::string::npos) return false;
    const size_t data = line.find(' ', score + 1);
    out->board = line.substr(board, score - board);
    out->score = std::strtoll(line.c_str() + score + 1, nullptr, 10);
    out->data = data == std::string::npos ? "" : line.substr(data + 1);
    return true;
}

// steam_download_scores(board, first, last): the board's kept scores, best first, ranks first to
// last (from 1), answered a frame later as a store-platform event (69) whose "entries" is the
// JSON text of {"entries": [{"name", "score", "rank", "userID", "data"}]}; every row is the
// local player's (the empty name of nobody signed in). The request id, or -1 for a board that
// is not a text.
BUILTIN(F_SteamDownloadScores) {
    constexpr int32_t kStoreEvent = 69;
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Has(0) || a.Kind(0) != VALUE_STRING) return;
    Load();
    const std::string board = OneLine(a.String(0));
    std::vector<Score> rows;
    for (const std::string& line : g_store.scores) {
        Score row;
        if (Parse(line, &row) && row.board == board) rows.push_back(row);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Score& x, const Score& y) { return x.score > y.score; });
    const int64_t first = a.Has(1) ? std::max<int64_t>(1, a.Int64(1)) : 1;
    const int64_t last = a.Has(2) ? a.Int64(2) : int64_t(rows.size());
    std::string entries = "{\"entries\":[";
    for (int64_t rank = first; rank <= last && rank <= int64_t(rows.size()); ++rank) {
        const Score& row = rows[size_t(rank - 1)];
        if (rank > first) entries += ",";
        entries += "{\"name\":\"\",\"score\":" + std::to_string(row.score) + ",\"rank\":" + std::to_string(rank) + ",\"userID\":0";
        // The kept base64 holds letters, digits, "+", "/" and "=" only.
        if (!row.data.empty() && row.data.find_first_of("\"\\") == std::string::npos) entries += ",\"data\":\"" + row.data + "\"";
        entries += "}";
    }
    entries += "]}";
    const int32_t id = g_store.nextRequest++;
    int32_t map;
    {
        MutexLock ds(Ds_Mutex());
        map = DsMap_CreateFromPairs(0, nullptr, nullptr, nullptr);
        DsMap_AddReal(map, "id", id);
        DsMap_AddString(map, "event_type", "leaderboard_download");
        DsMap_AddString(map, "lb_name", board.c_str());
        DsMap_AddString(map, "entries", entries.c_str());
    }
    Async_PostMapEvent(map, kStoreEvent);
    result.SetReal(id);
}

BUILTIN(F_SteamGetPersonaName) {
    result.Free();
    RValue_InitString(&result, "");
}

const BuiltinFunctionEntry kRows[] = {
    {"steam_get_achievement", F_SteamGetAchievement, 1},
    {"steam_set_achievement", F_SteamSetAchievement, 1},
    {"steam_upload_score_buffer", F_SteamUploadScoreBuffer, 3},
    {"steam_update", F_SteamUpdate, 0},
    {"steam_get_persona_name", F_SteamGetPersonaName, 0},
    {"steam_download_scores", F_SteamDownloadScores, 3},
};

}  // namespace store_standin

std::span<const BuiltinFunctionEntry> StoreStandIn_Rows() { return store_standin::kRows; }

void StoreStandIn_Reset() { store_standin::g_store = {}; }
