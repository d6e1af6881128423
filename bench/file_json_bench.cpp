// json_stringify and json_parse of a save-like struct of about 1 MB of JSON text, called as
// compiled code calls them. bench/compare_lua_json.sh times the same text through Lua 5.4's JSON
// modules (lua-cjson, dkjson) in the same run; it hands both sides the same file through
// JSON_BENCH_SAVE. Without it the text is made here the same way (bench/lua/file_json_save.py).
// Beside them, json_decode of the game's save shape ({"ROOT": [{...}]}) holding many small keys
// (100,000 to 800,000), into the runner's own maps: the time a start takes to read such a save;
// the same with keys that all share one CRC-32 (the maps' bucket hash: one bucket of 256, as a
// hostile save would hold them); and a mebibyte of empty objects beside as many empty arrays,
// with the memory each decode takes (peak_MiB: the peak resident memory it adds, json-c's tree
// and the maps together; held_MiB: the heap the decoded document holds), measured in a child.
// json_read_costs: the costliest texts of each shape within what one read may cost (up to 256
// MiB), read by json_decode and json_parse in a child: the address space the read adds at its
// peak beside what it was weighed at (the weights in runner/file/json_convert.cpp are measured
// so), its peak and kept resident memory, and its time.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/ds/ds_core.h"
#include "runner/file/file_builtins.h"
#include "runner/file/file_builtins_internal.h"
#include "runner/file/json_convert.h"
#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"
#include "tests/support/colliding_keys.h"
#include "tests/support/json_texts.h"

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

// A save of the game's shape whose one map holds the keys, each with a small number.
std::string SaveOfKeys(const std::vector<std::string>& keys) {
    std::string text = "{\"ROOT\":[{";
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i) text += ',';
        text += "\"" + keys[i] + "\":" + std::to_string(i % 1000);
    }
    text += "}]}";
    return text;
}

// "k0", "k1", ...
std::vector<std::string> DistinctKeys(int64_t count) {
    std::vector<std::string> keys;
    for (int64_t i = 0; i < count; ++i) keys.push_back("k" + std::to_string(i));
    return keys;
}

// json_decode of the text as compiled code calls it (the maps left in their tables).
void DecodeOnce(const std::string& text) {
    RValue arg;
    arg.InitUndefined();
    RValue_SetString(&arg, text.c_str(), text.size());
    RValue result;
    result.InitUndefined();
    F_JsonDecode(result, nullptr, nullptr, 1, &arg);
    benchmark::DoNotOptimize(result);
    arg.Free();
}

void Decode(benchmark::State& state, const std::string& text) {
    JsonDs_InstallTables();
    for (auto _ : state) {
        DecodeOnce(text);
        state.PauseTiming();
        Ds_DestroyAll();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void json_decode_save_keys(benchmark::State& state) {
    Decode(state, SaveOfKeys(DistinctKeys(state.range(0))));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(json_decode_save_keys)->Arg(100'000)->Arg(200'000)->Arg(400'000)->Arg(800'000)->Unit(benchmark::kMillisecond);

void json_decode_save_colliding_keys(benchmark::State& state) {
    Decode(state, SaveOfKeys(colliding_keys::CrcCollidingKeys(size_t(state.range(0)))));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(json_decode_save_colliding_keys)->Arg(100'000)->Arg(400'000)->Unit(benchmark::kMillisecond);

// The save with a mebibyte of empty objects or arrays ("{}," each) in one list.
std::string SaveOfEmpties(const char* empty, size_t count) {
    std::string text = "{\"ROOT\":[{\"Gold\":555,\"Empty\":[";
    for (size_t i = 0; i < count; ++i) {
        if (i) text += ',';
        text += empty;
    }
    text += "]}]}";
    return text;
}

int64_t StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::char_traits<char>::length(field)));
    return 0;
}

int64_t HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return int64_t(info.uordblks + info.hblkhd);
}

// In a child: the peak resident memory the decode adds, and the heap its document holds (MiB).
void MeasureDecode(const std::string& text, double* peakMiB, double* heldMiB) {
    int pipeEnds[2];
    *peakMiB = *heldMiB = -1;
    // Freed memory given back first, so that what the decode takes is new to the child.
    malloc_trim(0);
    if (pipe(pipeEnds) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
        // The peak from here on: the text and the tables exist already.
        std::ofstream("/proc/self/clear_refs") << "5";
        const int64_t residentKiB = StatusKiB("VmRSS:");
        const int64_t heap = HeapBytes();
        DecodeOnce(text);
        const double figures[2] = {double(StatusKiB("VmHWM:") - residentKiB) / 1024, double(HeapBytes() - heap) / (1 << 20)};
        if (write(pipeEnds[1], figures, sizeof figures) != sizeof figures) _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    double figures[2];
    if (child > 0 && read(pipeEnds[0], figures, sizeof figures) == sizeof figures) {
        *peakMiB = figures[0];
        *heldMiB = figures[1];
    }
    close(pipeEnds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
}

void json_decode_save_empties(benchmark::State& state) {
    const char* empty = state.range(0) ? "[]" : "{}";
    const std::string text = SaveOfEmpties(empty, (size_t(1) << 20) / 3);
    JsonDs_InstallTables();
    double peak, held;
    MeasureDecode(text, &peak, &held);
    Decode(state, text);
    state.counters["peak_MiB"] = peak;
    state.counters["held_MiB"] = held;
    state.SetLabel(empty);
}
BENCHMARK(json_decode_save_empties)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);


// --- What one read costs at the costliest texts of each shape within what it may cost ---

struct Costs {
    double items = -1, textMiB = -1, weighedMiB = -1, spaceMiB = -1, peakMiB = -1, keptMiB = -1, readMs = -1;
};

// Texts up to this weight: past some tens of mebibytes each shape costs its items alike.
constexpr size_t kMostMeasured = size_t(256) << 20;

// In a child, which makes the text itself (so that the address space it inherits peaked below
// the read's): the address space and the resident memory the read adds at its peak, what stays
// resident while its result is held, and its time.
Costs MeasureRead(const std::string& item, bool parse) {
    int pipeEnds[2];
    Costs costs;
    malloc_trim(0);
    if (pipe(pipeEnds) != 0) return costs;
    const pid_t child = fork();
    if (child == 0) {
        const JsonInto into = parse ? JsonInto::kValues : JsonInto::kMaps;
        const size_t count = json_texts::MostWithinCost(item, into, kMostMeasured);
        const std::string text = json_texts::Many(item, count);
        RValue arg;
        arg.InitUndefined();
        RValue_SetString(&arg, text.c_str(), text.size());
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const int64_t sizeKiB = StatusKiB("VmSize:"), residentKiB = StatusKiB("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        RValue result;
        result.InitUndefined();
        if (parse) F_JsonParse(result, nullptr, nullptr, 1, &arg);
        else F_JsonDecode(result, nullptr, nullptr, 1, &arg);
        Costs c;
        c.readMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        c.items = double(count);
        c.textMiB = double(text.size()) / (1 << 20);
        c.weighedMiB = double(Json_Cost(text.c_str(), text.size(), into)) / (1 << 20);
        c.spaceMiB = double(StatusKiB("VmPeak:") - sizeKiB) / 1024;
        c.peakMiB = double(StatusKiB("VmHWM:") - residentKiB) / 1024;
        c.keptMiB = double(StatusKiB("VmRSS:") - residentKiB) / 1024;
        if (write(pipeEnds[1], &c, sizeof c) != sizeof c) _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    if (child > 0 && read(pipeEnds[0], &costs, sizeof costs) != sizeof costs) costs = Costs{};
    close(pipeEnds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return costs;
}

const char* const kShapes[] = {"{}", "[]", "[0]", "[[]]", "[{}]", "{\"k\":0}", "{\"a\":{}}", "{\"k\":[]}", "[\"a\"]",
                               "0", "1.5", "\"\"", "true", "keys"};

// Args: the shape (kShapes), json_parse (1) or json_decode (0). space_MiB against weighed_MiB is
// what the weights of the read's cost are measured by: the one must stay below the other.
void json_read_costs(benchmark::State& state) {
    JsonDs_InstallTables();
    const std::string item = kShapes[state.range(0)];
    const Costs c = MeasureRead(item, state.range(1) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(c);
    state.counters["items"] = c.items;
    state.counters["text_MiB"] = c.textMiB;
    state.counters["weighed_MiB"] = c.weighedMiB;
    state.counters["space_MiB"] = c.spaceMiB;
    state.counters["peak_MiB"] = c.peakMiB;
    state.counters["kept_MiB"] = c.keptMiB;
    state.counters["read_ms"] = c.readMs;
    state.SetLabel(std::string(state.range(1) ? "json_parse " : "json_decode ") + item);
}
BENCHMARK(json_read_costs)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int64_t(std::size(kShapes)) - 1, 1), {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace file_json_bench
