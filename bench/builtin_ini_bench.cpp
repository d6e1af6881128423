// An INI file read and written back whole, as the game's settings are at every room end: the
// game's own settings file, and the costliest shapes a settings file may take within its bound of
// 1 MiB (as read and as written back): keys of no name, sections of no name, and one key named in
// every line. Each iteration parses the text into a record and flushes it; bytes_per_second
// counts the text read.
#include <benchmark/benchmark.h>

#include <string>

#include "runner/builtin/ini_file.h"

namespace builtin_ini_bench {

constexpr size_t kBound = size_t(1) << 20;

// The text made of `unit` repeated while what is written back stays within the bound.
std::string Repeated(const std::string& head, const std::string& unit, size_t writtenEach) {
    std::string text = head;
    for (size_t written = 5; written + writtenEach <= kBound; written += writtenEach) text += unit;
    return text;
}

void ReadAndWriteBack(benchmark::State& state, const std::string& text) {
    size_t written = 0;
    for (auto _ : state) {
        IniFile file;
        file.OpenFromText(text.data(), text.size());
        written = file.Flush().size();
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["written"] = double(written);
}

void BM_IniGameSettings(benchmark::State& state) {
    ReadAndWriteBack(state, "[settings]\r\nsfx_valume=\"1.000000\"\r\nmusic_valume=\"1.000000\"\r\n"
                            "master_valume=\"1.000000\"\r\nautosort=\"1.000000\"\r\nshake_on=\"1.000000\"\r\n"
                            "shader_on=\"1.000000\"\r\nresolution_height=\"720.000000\"\r\n"
                            "resolution_width=\"1280.000000\"\r\nfull_screen=\"0.000000\"\r\nlanguage=\"EN\"\r\n"
                            "[global]\r\nversion=\"1.000000\"\r\n");
}
BENCHMARK(BM_IniGameSettings);

void BM_IniKeysOfNoName(benchmark::State& state) { ReadAndWriteBack(state, Repeated("[]\n", "=a\n", 6)); }
BENCHMARK(BM_IniKeysOfNoName)->Unit(benchmark::kMillisecond);

void BM_IniSectionsOfNoName(benchmark::State& state) { ReadAndWriteBack(state, Repeated("", "[]", 4)); }
BENCHMARK(BM_IniSectionsOfNoName)->Unit(benchmark::kMillisecond);

// Every line names the same key, each copy written back.
void BM_IniOneKeyInEveryLine(benchmark::State& state) { ReadAndWriteBack(state, Repeated("[s]\n", "k=a\n", 7)); }
BENCHMARK(BM_IniOneKeyInEveryLine)->Unit(benchmark::kMillisecond);

}  // namespace builtin_ini_bench
