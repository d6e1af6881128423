// The leaderboard rows the store platform answers with: the meta object's async event (store
// platform, 69) takes the answer to its own request (score_get), and fills nine arrays, one
// position per row, that the leaderboard, lose and ending screens draw from, each row read
// through leaderboard_row. A row may carry the run's 8-byte score buffer in base64 (win, hero,
// level, floor, seconds).
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;
using namespace objects;

namespace meta_leaderboard_cpp {
constexpr int32_t kBufferU8 = 1;
constexpr int32_t kBufferU32 = 5;
constexpr int32_t kBufferBool = 10;
constexpr int32_t kScoreBufferSize = 8;
}  // namespace meta_leaderboard_cpp

ZVS_EVENT(Meta, Other, 69) {
    using namespace meta_leaderboard_cpp;
    // async_load: the answer's map (this runner files it with the instance variables).
    const Value answer = self[v<"async_load">];
    if (!(Call(fn<"ds_map_find_value">, answer, text<"id">) == Value(self[v<"score_get">]))) return;
    const Value root = Call(fn<"json_decode">, Call(fn<"ds_map_find_value">, answer, text<"entries">));
    if (Call(fn<"ds_map_exists">, root, text<"default">).AsBool()) {
        Call(fn<"ds_map_destroy">, root);
        return;
    }
    const Value rows = Call(fn<"ds_map_find_value">, root, text<"entries">);
    const int32_t count = Call(fn<"ds_list_size">, rows).AsInt32();
    Value name = self[v<"steam_name">], score = self[v<"steam_score">], rank = self[v<"steam_rank">],
          user = self[v<"steam_userID">], win = self[v<"steam_win">], hero = self[v<"steam_hero">],
          lvl = self[v<"steam_lvl">], floor = self[v<"steam_floor">], sec = self[v<"steam_sec">];
    for (int32_t i = 0; i < count; ++i) {
        const Value row = Call(fn<"ds_list_find_value">, rows, i);
        name[i] = Call(fn<"ds_map_find_value">, row, text<"name">);
        score[i] = Call(fn<"ds_map_find_value">, row, text<"score">);
        rank[i] = Call(fn<"ds_map_find_value">, row, text<"rank">);
        user[i] = Call(fn<"ds_map_find_value">, row, text<"userID">);
        if (Call(fn<"ds_map_exists">, row, text<"data">).AsBool()) {
            // Another writer's data may be no base64 or shorter than a score: it is skipped,
            // never read past its end.
            const Value buffer = Call(fn<"buffer_base64_decode">, Call(fn<"ds_map_find_value">, row, text<"data">));
            if (buffer >= 0) {
                if (Call(fn<"buffer_get_size">, buffer) >= kScoreBufferSize) {
                    win[i] = Call(fn<"buffer_read">, buffer, kBufferBool);
                    hero[i] = Call(fn<"buffer_read">, buffer, kBufferU8);
                    lvl[i] = Call(fn<"buffer_read">, buffer, kBufferU8);
                    floor[i] = Call(fn<"buffer_read">, buffer, kBufferU8);
                    sec[i] = Call(fn<"buffer_read">, buffer, kBufferU32);
                }
                Call(fn<"buffer_delete">, buffer);
            }
        }
        Call(fn<"ds_map_destroy">, row);
    }
    self[v<"steam_name">] = name;
    self[v<"steam_score">] = score;
    self[v<"steam_rank">] = rank;
    self[v<"steam_userID">] = user;
    self[v<"steam_win">] = win;
    self[v<"steam_hero">] = hero;
    self[v<"steam_lvl">] = lvl;
    self[v<"steam_floor">] = floor;
    self[v<"steam_sec">] = sec;
    Call(fn<"ds_list_destroy">, rows);
    Call(fn<"ds_map_destroy">, root);
}

// leaderboard_row(i): row i of the arrays as a screen shows it: its rank and name, the names of
// its hero and level ("?" for a number the catalogues do not hold: a row's bytes are whatever its
// writer gave, 0 to 255, a hand-edited store.txt's among them), its floor counted from 0, its
// seconds and whether the run was won. A field its row did not give (the arrays past a row
// without its data block are shorter) reads 0: a lost run of hero 0 on the first level's first
// floor in no time.
ZVS_SCRIPT(leaderboard_row) {
    const int32_t i = Arg(0).AsInt32();
    const auto field = [&](const VarName& name) {
        const Value array = Meta[name];
        if (i >= array.Length()) return Value(0);
        const Value value = array[i];
        return value.IsNumber() || value.Kind() == VALUE_BOOL ? value : Value(0);
    };
    const auto named = [&](const Value& catalogue, const Value& number) {
        const Value entry = catalogue.Call(v<"Find">, number);
        return entry.IsStruct() ? Call(script<"GetTextGame">, entry[v<"Name">]) : Value("?");
    };
    const Value rank = Meta[v<"steam_rank">], name = Meta[v<"steam_name">];
    return Struct({{v<"Rank">, i < rank.Length() ? Value(rank[i]) : Value(0)},
                   {v<"Name">, i < name.Length() ? Value(name[i]) : Value("")},
                   {v<"Hero">, named(Meta[v<"Heroes">][v<"All">], field(v<"steam_hero">))},
                   {v<"Level">, named(Meta[v<"Levels">][v<"All">], field(v<"steam_lvl">))},
                   {v<"Floor">, field(v<"steam_floor">)},
                   {v<"Seconds">, field(v<"steam_sec">)},
                   {v<"Win">, Value(field(v<"steam_win">).AsBool())}});
}

}  // namespace meta
