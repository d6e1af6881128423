// Reading and walking a large game data file: a 100 MB file made with the builder (many strings,
// scripts, bytecode references, texture pages and big raw chunks) in a temporary folder, read
// whole (into a fresh buffer, and as the runner's mapped image), then walked by the pre-pass and
// the second walk, and once more with every byte of the image read as well (the mapped image
// reads only what is touched: a load beside `cat` reads the same bytes).
// bench/compare_cat_data_file.sh runs this beside `cat` on the same file.
//
// DATA_FILE_BENCH_PATH=<file>: use (and keep) that file, writing it first when it is missing.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runner/datafile/data_file.h"
#include "runner/script/error/console.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/code/script.h"
#include "runner/script/registry/variable_registry.h"
#include "tools/datafile/datafile_builder.h"

namespace {

constexpr int kFunctions = 1000;
constexpr int kVariables = 20000;
constexpr int kOccurrences = 25;  // per function and per variable
constexpr int kScripts = 10000;
constexpr int kPages = 20000;
constexpr size_t kTextureBytes = 48u << 20;
constexpr size_t kAudioBytes = 46u << 20;

std::string FunctionName(int i) { return "function_" + std::to_string(i); }

void Generate(const std::string& path) {
    using Label = DataFileBuilder::Label;
    DataFileBuilder b;
    DataFileBuilder::Header header;
    header.gameName = "Bench";
    for (int i = 0; i < 500; ++i) header.roomOrder.push_back(i);
    b.Gen8(header);
    // Bytecode: a two-word instruction per reference; the references of one name are consecutive
    // (name n, occurrence k: instruction n * kOccurrences + k), functions first.
    const int names = kFunctions + kVariables;
    const size_t references = size_t(names) * kOccurrences;
    std::vector<Label> word(references), operand(references);
    for (size_t i = 0; i < references; ++i) {
        word[i] = b.NewLabel();
        operand[i] = b.NewLabel();
    }
    b.BeginChunk("CODE");
    b.U32(0);
    for (size_t i = 0; i < references; ++i) {
        const bool last = (i + 1) % kOccurrences == 0;
        const bool function = i < size_t(kFunctions) * kOccurrences;
        b.Place(word[i]);
        b.U32(function ? 0xD9000000u : 0x45000000u);
        b.Place(operand[i]);
        if (last)
            b.U32(function ? 0 : 0xA0000000u);
        else if (function)  // the link sits at the occurrence: operand to operand
            b.LabelDelta(operand[i], operand[i + 1]);
        else  // the link sits 4 bytes after the occurrence, under 5 kept bits
            b.LabelDelta(word[i], word[i + 1], 0, 0x0FFFFFFFu, 0xA0000000u);
    }
    b.EndChunk();
    auto occurrences = [&](int name, const std::vector<Label>& labels) {
        return std::vector<Label>(labels.begin() + name * kOccurrences, labels.begin() + (name + 1) * kOccurrences);
    };
    std::vector<DataFileBuilder::FunctionRef> functions;
    for (int f = 0; f < kFunctions; ++f) functions.push_back({FunctionName(f), occurrences(f, operand)});
    b.Func(functions);
    std::vector<DataFileBuilder::VariableRef> variables;
    for (int v = 0; v < kVariables; ++v)
        variables.push_back({"variable_" + std::to_string(v), -1, v, occurrences(kFunctions + v, word)});
    b.Vari(100, 0, 16, variables);
    std::vector<DataFileBuilder::ScriptEntry> scripts;
    for (int s = 0; s < kScripts; ++s) scripts.push_back({"zvs_Script_" + std::to_string(s), s});
    b.Scpt(scripts);
    std::vector<DataFileBuilder::PageEntry> pages(kPages);
    for (int p = 0; p < kPages; ++p) pages[size_t(p)].page = uint16_t(p % 4);
    b.Tpag(pages);
    std::vector<DataFileBuilder::Texture> textures(4);
    for (auto& t : textures) t.data.assign(kTextureBytes / 4, 0x5A);
    b.Txtr(textures);
    b.RawChunk("AUDO", std::vector<uint8_t>(kAudioBytes, 0x33));
    std::vector<std::string> features;
    for (int i = 0; i < 64; ++i) features.push_back("feature_" + std::to_string(i));
    b.Feat(features);
    if (!b.WriteFile(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

const std::string& FilePath() {
    static const std::string path = [] {
        const char* given = std::getenv("DATA_FILE_BENCH_PATH");
        std::string p;
        if (given && *given) {
            p = given;
        } else {
            char folder[] = "/tmp/data-file-bench-XXXXXX";
            if (!mkdtemp(folder)) std::exit(1);
            p = std::string(folder) + "/data.win";
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(std::filesystem::path(FilePath()).parent_path(), ignored);
            });
        }
        if (!std::filesystem::exists(p)) Generate(p);
        return p;
    }();
    return path;
}

// The file read into one fresh buffer (no zero fill before the read).
struct Image {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
};

Image ReadWhole(const std::string& path) {
    Image image;
    const int fd = open(path.c_str(), O_RDONLY);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) std::exit(1);
    image.size = size_t(info.st_size);
    image.bytes.reset(new uint8_t[image.size]);
    for (size_t done = 0; done < image.size;) {
        const ssize_t n = read(fd, image.bytes.get() + done, image.size - done);
        if (n <= 0) std::exit(1);
        done += size_t(n);
    }
    close(fd);
    return image;
}

void NoRoutine(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {}

void Walk(uint8_t* image, uint32_t size) {
    FunctionTableScope functions;
    VariableTablesScope variables;
    // The table keeps the name pointers: the names never move.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int f = 0; f < kFunctions; ++f) all.push_back(FunctionName(f));
        return all;
    }();
    for (const std::string& name : names) Function_Add(name.c_str(), NoRoutine, 0, false);
    if (!LoadGame_PrePass(image, size) || !LoadGame_ProcessChunks(image, size)) {
        std::fprintf(stderr, "the benchmark file did not load\n");
        std::exit(1);
    }
    Script_Free();
    DataFile_Release();
    GC_FreeAllObjects();
    g_GlobalObject = nullptr;
    GC_SetGlobalStruct(nullptr);
    GC_SetGlobalContainer(nullptr);
}

void BM_DataFileRead(benchmark::State& state) {
    const std::string& path = FilePath();
    for (auto _ : state) {
        Image image = ReadWhole(path);
        benchmark::DoNotOptimize(image.bytes.get());
        state.SetBytesProcessed(state.bytes_processed() + int64_t(image.size));
    }
}
BENCHMARK(BM_DataFileRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The image as the runner holds it (mapped privately; the chunks the walks patch are read up front).
void BM_DataFileImage(benchmark::State& state) {
    const std::string& path = FilePath();
    for (auto _ : state) {
        DataFileImage image;
        if (!image.Load(path)) std::exit(1);
        benchmark::DoNotOptimize(image.Data());
        state.SetBytesProcessed(state.bytes_processed() + int64_t(image.Size()));
    }
}
BENCHMARK(BM_DataFileImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The image, then both walks: what start-up does with the file.
void BM_DataFileLoad(benchmark::State& state) {
    const std::string& path = FilePath();
    g_DataFileServices.startCollector = false;
    for (auto _ : state) {
        DataFileImage image;
        if (!image.Load(path)) std::exit(1);
        Walk(image.Data(), image.Size());
        state.SetBytesProcessed(state.bytes_processed() + int64_t(image.Size()));
    }
}
BENCHMARK(BM_DataFileLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same load with every byte of the image read as well: the bytes `cat` reads, where the
// walks read only the chunks they patch and the rest comes in as the game first touches it.
void BM_DataFileLoadEveryByte(benchmark::State& state) {
    const std::string& path = FilePath();
    g_DataFileServices.startCollector = false;
    for (auto _ : state) {
        DataFileImage image;
        if (!image.Load(path)) std::exit(1);
        uint64_t sum = 0;
        const uint8_t* bytes = image.Data();
        for (uint32_t at = 0; at + 8 <= image.Size(); at += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + at, 8);
            sum += word;
        }
        benchmark::DoNotOptimize(sum);
        Walk(image.Data(), image.Size());
        state.SetBytesProcessed(state.bytes_processed() + int64_t(image.Size()));
    }
}
BENCHMARK(BM_DataFileLoadEveryByte)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
