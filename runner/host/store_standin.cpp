#include "runner/host/store_standin.h"

#include <algorithm>
#include <cstdlib>
#include <new>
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

// The file's lines: "achievement <identifier>", "score <board> <score> <base64 bytes>". Kept
// close to the file's own size: a file of a million of the shortest line costs no more than
// twice its bytes (a tree of them took five times).
struct Store {
    bool loaded = false;
    // The file could not be read for want of memory: this run leaves it as it is.
    bool unread = false;
    std::vector<std::string> achievements;  // sorted, each once
    std::string scores;                     // the score lines in file order, each ending "\n"
    int32_t nextRequest = 0;
};
Store g_store;

bool HasAchievement(const std::string& id) {
    return std::binary_search(g_store.achievements.begin(), g_store.achievements.end(), id);
}

void Load() {
    if (g_store.loaded) return;
    g_store.loaded = true;
    try {
        std::string path;
        LoadSave_SavePath(path, kFile);
        std::vector<uint8_t> bytes;
        if (path.empty() || !File_ReadWhole(path, bytes)) return;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        constexpr std::string_view kAchievement = "achievement ", kScore = "score ";
        // Each line looked at twice: once to count, so that every list takes one block of its size.
        size_t achievements = 0, scoreBytes = 0;
        for (int pass = 0; pass < 2; ++pass) {
            // Room for what a run adds besides: a few unlocks and uploads move nothing.
            if (pass == 1) {
                g_store.achievements.reserve(achievements + 64);
                g_store.scores.reserve(scoreBytes + 4096);
            }
            for (size_t at = 0; at < text.size();) {
                const size_t end = std::min(text.find('\n', at), text.size());
                const std::string_view line = text.substr(at, end - at);
                at = end + 1;
                // Anything else (a damaged line) is dropped.
                if (line.starts_with(kAchievement)) {
                    if (pass == 0) ++achievements;
                    else g_store.achievements.emplace_back(line.substr(kAchievement.size()));
                } else if (line.starts_with(kScore)) {
                    if (pass == 0) scoreBytes += line.size() + 1;
                    else g_store.scores.append(line).push_back('\n');
                }
            }
        }
        std::vector<std::string>& ids = g_store.achievements;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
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
    constexpr std::string_view kAchievement = "achievement ";
    size_t size = g_store.scores.size();
    for (const std::string& id : g_store.achievements) size += kAchievement.size() + id.size() + 1;
    std::string text;
    text.reserve(size);
    for (const std::string& id : g_store.achievements) text.append(kAchievement).append(id).push_back('\n');
    text += g_store.scores;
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
    result.SetBool(a.Has(0) && a.Kind(0) == VALUE_STRING && HasAchievement(OneLine(a.String(0))));
}

BUILTIN(F_SteamSetAchievement) {
    ArgView a(argc, args);
    result.SetBool(false);
    if (!a.Has(0) || a.Kind(0) != VALUE_STRING) return;
    Load();
    const std::string id = OneLine(a.String(0));
    std::vector<std::string>& ids = g_store.achievements;
    const auto at = std::lower_bound(ids.begin(), ids.end(), id);
    if (at == ids.end() || *at != id) {
        try {
            ids.insert(at, id);
            Save();
        } catch (const std::bad_alloc&) {
            // Kept in the list, or not at all: the file is written whole or left as it was.
            DebugConsole.Output("%s: out of memory while keeping the achievement %s\n", kFile, id.c_str());
            return;
        }
    }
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
    g_store.scores += "score " + OneLine(a.String(0)) + " " + std::to_string(a.Int64(1)) + " " + encoded + "\n";
    Save();
    result.SetReal(g_store.nextRequest++);
}

BUILTIN(F_SteamUpdate) { result.SetReal(0); }

// A kept score line's parts: "score <board> <score> <base64>", seen where it stands.
struct Score {
    std::string_view board, data;
    int64_t score = 0;
};
bool Parse(std::string_view line, Score* out) {
    const size_t board = line.find(' ') + 1;
    const size_t score = line.find(' ', board);
    if (score == std::string::npos) return false;
    const size_t data = line.find(' ', score + 1);
    out->board = line.substr(board, score - board);
    out->score = std::strtoll(std::string(line.substr(score + 1, data == std::string::npos ? data : data - score - 1)).c_str(), nullptr, 10);
    out->data = data == std::string::npos ? std::string_view() : line.substr(data + 1);
    return true;
}

// The kept score line at `at`, without its line end.
std::string_view LineAt(size_t at) {
    const std::string_view scores = g_store.scores;
    return scores.substr(at, std::min(scores.find('\n', at), scores.size()) - at);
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
    // A board's rows are its lines' scores and places, a few bytes each: a file of a million
    // scores costs no more than its bytes, and only the ranks asked for are put in order.
    struct Row {
        int64_t score;
        size_t at;
    };
    std::vector<Row> rows;
    const std::string_view scores = g_store.scores;
    // Counted first, so that the rows take one block of their size.
    for (int pass = 0; pass < 2; ++pass) {
        size_t count = 0;
        for (size_t at = 0; at < scores.size();) {
            const size_t end = std::min(scores.find('\n', at), scores.size());
            Score row;
            if (Parse(scores.substr(at, end - at), &row) && row.board == board) {
                if (pass == 0) ++count;
                else rows.push_back({row.score, at});
            }
            at = end + 1;
        }
        if (pass == 0) rows.reserve(count);
    }
    const int64_t first = a.Has(1) ? std::max<int64_t>(1, a.Int64(1)) : 1;
    const int64_t last = std::min(a.Has(2) ? a.Int64(2) : int64_t(rows.size()), int64_t(rows.size()));
    // Best first; of equal scores the one kept first.
    const auto better = [](const Row& x, const Row& y) { return x.score != y.score ? x.score > y.score : x.at < y.at; };
    if (last > 0) std::partial_sort(rows.begin(), rows.begin() + last, rows.end(), better);
    std::string entries = "{\"entries\":[";
    for (int64_t rank = first; rank <= last; ++rank) {
        Score row;
        Parse(LineAt(rows[size_t(rank - 1)].at), &row);
        if (rank > first) entries += ",";
        entries += "{\"name\":\"\",\"score\":" + std::to_string(row.score) + ",\"rank\":" + std::to_string(rank) + ",\"userID\":0";
        // The kept base64 holds letters, digits, "+", "/" and "=" only.
        if (!row.data.empty() && row.data.find_first_of("\"\\") == std::string::npos) entries.append(",\"data\":\"").append(row.data).append("\"");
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
