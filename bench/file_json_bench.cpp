// json_stringify and json_parse of a save-like struct of about 1 MB of JSON text, called as
// compiled code calls them. bench/compare_lua_json.sh times the same text through Lua 5.4's JSON
// modules (lua-cjson, dkjson) in the same run; it hands both sides the same file through
// JSON_BENCH_SAVE. Without it the text is made here the same way (bench/lua/file_json_save.py).
// Beside them, json_decode of the game's save shape ({"ROOT": [{...}]}) holding many small keys
// (100,000 to 800,000), into the runner's own maps: the time a start takes to read such a save.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "runner/ds/ds_core.h"
#include "runner/file/file_builtins.h"
#include "runner/file/file_builtins_internal.h"
#include "runner/file/json_convert.h"
#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace file_json_bench {

const bool g_memoryReady = [] {
    MemoryManager::Init();
    return true;
}();

// A run's save: 3000 fighters with their decks, stats and flags (as file_json_save.py writes it).
std::string MakeSave() {
    std::string text = "{\"version\":3,\"seed\":123456789,\"fighters\":[";
    for (int i = 0; i < 3000; ++i) {
        char head[256];
        std::snprintf(head, sizeof head,
                      "%s{\"id\":%d,\"name\":\"fighter_%d\",\"hp\":%d,\"gold\":%.2f,\"pos\":{\"x\":%d,\"y\":%d},"
                      "\"flags\":[true,false,true],\"deck\":[",
                      i ? "," : "", i, i, 50 + i % 50, i * 1.25, i % 40, i % 23);
        text += head;
        for (int c = 0; c < 12; ++c) {
            char card[64];
            std::snprintf(card, sizeof card, "%s\"card_%d_%d\"", c ? "," : "", i % 97, c);
            text += card;
        }
        text += "],\"stats\":{\"kills\":";
        text += std::to_string(i * 3);
        text += ",\"deaths\":";
        text += std::to_string(i % 7);
        text += ",\"note\":\"a line of text with \\\"quotes\\\" and a \\/ slash\"}}";
    }
    text += "]}";
    return text;
}

std::string SaveText() {
    if (const char* path = std::getenv("JSON_BENCH_SAVE")) {
        std::ifstream in(path, std::ios::binary);
        if (in) return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return MakeSave();
}

void Parse(RValue* result, const std::string& text) {
    RValue arg;
    arg.InitUndefined();
    RValue_SetString(&arg, text.c_str(), text.size());
    result->InitUndefined();
    F_JsonParse(*result, nullptr, nullptr, 1, &arg);
    arg.Free();
}

void json_parse_save(benchmark::State& state) {
    const std::string text = SaveText();
    for (auto _ : state) {
        RValue result;
        Parse(&result, text);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        result.Free();
        GC_CollectFull();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(json_parse_save)->Unit(benchmark::kMillisecond);

void json_stringify_save(benchmark::State& state) {
    const std::string text = SaveText();
    RValue save;
    Parse(&save, text);
    size_t length = 0;
    for (auto _ : state) {
        RValue result;
        result.InitUndefined();
        F_JsonStringify(result, nullptr, nullptr, 1, &save);
        length = result.str->Length();
        result.Free();
    }
    save.Free();
    state.counters["text_bytes"] = double(length);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(json_stringify_save)->Unit(benchmark::kMillisecond);

// A save of the game's shape whose one map holds `keys` small keys ("k0": 0, "k1": 1, ...).
std::string SaveOfKeys(int64_t keys) {
    std::string text = "{\"ROOT\":[{";
    for (int64_t i = 0; i < keys; ++i) {
        if (i) text += ',';
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i % 1000);
    }
    text += "}]}";
    return text;
}

void json_decode_save_keys(benchmark::State& state) {
    JsonDs_InstallTables();
    const std::string text = SaveOfKeys(state.range(0));
    for (auto _ : state) {
        RValue arg;
        arg.InitUndefined();
        RValue_SetString(&arg, text.c_str(), text.size());
        RValue result;
        result.InitUndefined();
        F_JsonDecode(result, nullptr, nullptr, 1, &arg);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        arg.Free();
        Ds_DestroyAll();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(json_decode_save_keys)->Arg(100'000)->Arg(200'000)->Arg(400'000)->Arg(800'000)->Unit(benchmark::kMillisecond);

}  // namespace file_json_bench
