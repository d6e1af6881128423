// The data-structure text readers (ds_*_read) at the costliest shapes a text of their kind can
// take, as compiled code calls them (no peer: the figures are the readers' own).
//   ds_map_read_one_key/<bytes>  a colon-form text naming one key again and again, at growing
//                                lengths: the time grows as the length does
//   ds_read_worst/<shape>        each reader's costliest shape within 4 MiB of text (the label
//                                names it), with the memory it takes: peak_MiB, the peak resident
//                                memory the read adds, measured in a child, and per_byte, that
//                                peak over the text's length
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/builtin_call.h"
#include "runner/ds/ds_builtins.h"
#include "runner/ds/ds_core.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_string.h"
#include "tests/support/colliding_keys.h"
#include "tests/support/ds_text_forms.h"

namespace ds_text_bench {

using bench_support::CallBuiltin;

constexpr size_t kWorstBytes = size_t(4) << 20;


using namespace ds_text_forms;

// A header of int32s, then as many of the value's digits as fill `bytes` (their count: n).
std::string Counted(const std::vector<int32_t>& header, const std::string& value, size_t n) {
    std::string text;
    text.reserve(8 * header.size() + n * value.size());
    for (int32_t h : header) text += HexInt(h);
    for (size_t i = 0; i < n; ++i) text += value;
    return text;
}
int32_t Fitting(size_t headerInts, const std::string& value) {
    return int32_t((kWorstBytes - 8 * headerInts) / value.size());
}

struct Shape {
    const char* label;
    BuiltinRoutine create;
    BuiltinRoutine read;
    BuiltinRoutine destroy;
    std::function<std::string()> text;
};

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = [] {
        const std::string undefined = HexInt(5);
        const std::string emptyText = HexInt(1) + HexInt(0);
        const std::string emptyArray = HexInt(2) + HexInt(0);
        std::vector<Shape> s = {
            {"ds_map_read: colon form, one key", F_DsMapCreate, F_DsMapRead, F_DsMapDestroy,
             [] { return ColonText({"a"}, kWorstBytes).text; }},
            {"ds_map_read: colon form, keys of one CRC-32", F_DsMapCreate, F_DsMapRead, F_DsMapDestroy,
             [] { return ColonText(colliding_keys::CrcCollidingKeys(120000), kWorstBytes).text; }},
            {"ds_map_read: colon form, distinct numbers", F_DsMapCreate, F_DsMapRead, F_DsMapDestroy,
             [] {
                 std::string text;
                 for (uint64_t i = 0; text.size() < kWorstBytes; ++i) {
                     char entry[24];
                     std::snprintf(entry, sizeof entry, "0:%llX:,", static_cast<unsigned long long>(i));
                     text += entry;
                 }
                 return text;
             }},
            {"ds_map_read: one key", F_DsMapCreate, F_DsMapRead, F_DsMapDestroy, [] { return StreamText({"a"}, kWorstBytes).text; }},
            {"ds_map_read: keys of one CRC-32", F_DsMapCreate, F_DsMapRead, F_DsMapDestroy,
             [] { return StreamText(colliding_keys::CrcCollidingKeys(120000), kWorstBytes).text; }},
            {"ds_list_read: undefined values", F_DsListCreate, F_DsListRead, F_DsListDestroy,
             [=] { return Counted({303, Fitting(2, undefined)}, undefined, size_t(Fitting(2, undefined))); }},
            {"ds_list_read: empty texts", F_DsListCreate, F_DsListRead, F_DsListDestroy,
             [=] { return Counted({303, Fitting(2, emptyText)}, emptyText, size_t(Fitting(2, emptyText))); }},
            {"ds_list_read: empty arrays", F_DsListCreate, F_DsListRead, F_DsListDestroy,
             [=] { return Counted({303, Fitting(2, emptyArray)}, emptyArray, size_t(Fitting(2, emptyArray))); }},
            // The older form's arrays are rows: one array of as many empty rows as the text holds.
            {"ds_list_read: one array of empty rows (302)", F_DsListCreate, F_DsListRead, F_DsListDestroy,
             [=] { return Counted({302, 1, 2, Fitting(4, HexInt(0))}, HexInt(0), size_t(Fitting(4, HexInt(0)))); }},
            {"ds_stack_read: undefined values", F_DsStackCreate, F_DsStackRead, F_DsStackDestroy,
             [=] { return Counted({103, Fitting(2, undefined)}, undefined, size_t(Fitting(2, undefined))); }},
            {"ds_queue_read: undefined values", F_DsQueueCreate, F_DsQueueRead, F_DsQueueDestroy,
             [=] {
                 const int32_t n = Fitting(4, undefined);
                 return Counted({203, n, 0, n}, undefined, size_t(n));
             }},
            {"ds_priority_read: undefined values", F_DsPriorityCreate, F_DsPriorityRead, F_DsPriorityDestroy,
             [=] { return Counted({503, Fitting(2, undefined) / 2}, undefined, size_t(Fitting(2, undefined))); }},
            {"ds_grid_read: undefined cells", F_DsGridCreate, F_DsGridRead, F_DsGridDestroy,
             [=] { return Counted({603, Fitting(3, undefined), 1}, undefined, size_t(Fitting(3, undefined))); }},
        };
        return s;
    }();
    return shapes;
}

int64_t StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field)));
    return 0;
}

// A new container of the shape's kind (a grid of one cell).
RValue Create(const Shape& shape) {
    std::vector<RValue> args;
    if (shape.create == F_DsGridCreate)
        for (int i = 0; i < 2; ++i) {
            args.emplace_back();
            args.back().InitReal(1);
        }
    return CallBuiltin(shape.create, args);
}

RValue TextValue(const std::string& text) {
    RValue v;
    v.InitUndefined();
    RValue_SetString(&v, text.c_str(), text.size());
    return v;
}

void ReadOnce(const Shape& shape, const RValue& text) {
    RValue container = Create(shape);
    RValue r = CallBuiltin(shape.read, {container, text});
    benchmark::DoNotOptimize(r);
    CallBuiltin(shape.destroy, {container});
}

// In a child: the peak resident memory one read adds (MiB).
double PeakMiB(const Shape& shape, const RValue& text) {
    int ends[2];
    malloc_trim(0);
    if (pipe(ends) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const int64_t resident = StatusKiB("VmRSS:");
        RValue container = Create(shape);
        CallBuiltin(shape.read, {container, text});
        const double peak = double(StatusKiB("VmHWM:") - resident) / 1024;
        if (write(ends[1], &peak, sizeof peak) != sizeof peak) _exit(1);
        _exit(0);
    }
    close(ends[1]);
    double peak = -1;
    if (child > 0 && read(ends[0], &peak, sizeof peak) != sizeof peak) peak = -1;
    close(ends[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return peak;
}

void ds_map_read_one_key(benchmark::State& state) {
    const Shape& shape = Shapes()[0];
    RValue text = TextValue(ColonText({"a"}, size_t(state.range(0))).text);
    for (auto _ : state) ReadOnce(shape, text);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    text.Free();
}
BENCHMARK(ds_map_read_one_key)->RangeMultiplier(4)->Range(64 << 10, 4 << 20)->Unit(benchmark::kMillisecond);

void ds_read_worst(benchmark::State& state) {
    const Shape& shape = Shapes()[size_t(state.range(0))];
    const std::string made = shape.text();
    RValue text = TextValue(made);
    const double peak = PeakMiB(shape, text);
    for (auto _ : state) ReadOnce(shape, text);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(made.size()));
    state.counters["peak_MiB"] = peak;
    state.counters["per_byte"] = peak * (1 << 20) / double(made.size());
    state.SetLabel(shape.label);
    text.Free();
}
BENCHMARK(ds_read_worst)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);

}  // namespace ds_text_bench
