// The main thread's share of bringing a dynamic texture group onto the device: 16 pages of 512x512
// PNG files. Streamed, the frame loop's Update makes the textures from pixels the job workers
// decoded (its time is what a frame pays); loaded at once, the main thread also reads and decodes
// every page. Both on the recording device, so that only the runner's own work is timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "runner/datafile/texture_page_chunks.h"
#include "runner/graphics/image_decode_async.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_group.h"
#include "runner/graphics/texture_load_manager.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/jobs/job_manager.h"
#include "tests/graphics/image_fixtures.h"
#include "tools/datafile/texture_group_chunks.h"

namespace {

// Both benchmarks build a fresh GroupWorld for each iteration, so each load starts from a group
// with no textures made. The world serves its pages from memory through replaced file services,
// which keeps the disk out of the figures. Its constructor and destructor install and remove
// global state, so two worlds must not overlap. Building and tearing down stay outside the
// measured time in both.
constexpr int kPages = 16, kSide = 512;

// Filled by the first GroupWorld and kept for the whole process, so the PNG encoding is paid once.
// Later worlds only read it.
std::map<std::string, std::vector<uint8_t>> g_files;

// The caller owns the returned block and gives it back through freeFile, hence malloc here and
// free there. An unknown name returns null and leaves *size untouched.
uint8_t* ReadFile(const char* name, size_t* size) {
    const auto it = g_files.find(name);
    if (it == g_files.end()) return nullptr;
    auto* block = static_cast<uint8_t*>(std::malloc(it->second.size()));
    std::memcpy(block, it->second.data(), it->second.size());
    *size = it->second.size();
    return block;
}

// The group "level" with its page files, its pages in the table, the reads done at once.
struct GroupWorld {
    RecordingDevice device;
    std::vector<uint8_t> image;
    int32_t group = -1;

    GroupWorld() {
        Graphics_SetDevice(&device);
        if (g_files.empty()) {
            using namespace image_fixtures;
            for (int i = 0; i < kPages; ++i) {
                std::vector<Bytes> rows;
                for (int y = 0; y < kSide; ++y) {
                    Bytes row(size_t(kSide) * 4);
                    for (int x = 0; x < kSide; ++x) {
                        uint8_t* p = &row[size_t(x) * 4];
                        // The casts wrap at 256: on page 15, x = 300, y = 0 gives red 44 and green
                        // 59 (315 - 256). Green shifts with i, so the pages differ.
                        p[0] = uint8_t(x ^ y), p[1] = uint8_t(x + i), p[2] = uint8_t(y), p[3] = 255;
                    }
                    rows.push_back(std::move(row));
                }
                g_files["tex/level_" + std::to_string(i) + ".png"] = Png(kSide, kSide, PNG_COLOR_TYPE_RGBA, 8, rows);
            }
        }
        TextureFileServices& f = g_TextureFileServices;
        f.readBundleFile = ReadFile;
        // The callback runs on the calling thread before this returns; a missing file reaches it
        // as null with size 0.
        f.readBundleFileAsync = [](const char* name, void (*done)(uint8_t*, size_t, void*), void* user) {
            size_t size = 0;
            uint8_t* block = ReadFile(name, &size);
            done(block, size, user);
            return true;
        };
        f.freeFile = [](uint8_t* block) { std::free(block); };
        DataFileBuilder b;
        b.Gen8(DataFileBuilder::Header{});
        TextureGroupRecord level{"level", "tex", ".png", 1, {}, {}, {}, {}};
        for (int i = 0; i < kPages; ++i) level.pages.push_back(i);
        WriteTextureGroups(b, {level});
        image = b.Build();
        // Chunks follow an 8-byte file header, each a 4-byte tag, a 4-byte length and its payload.
        // A chunk at 8 with length 100 puts the next at 116.
        uint32_t at = 8, length = 0;
        while (at + 8 <= image.size() && std::memcmp(image.data() + at, "TGIN", 4) != 0) {
            std::memcpy(&length, image.data() + at + 4, 4);
            at += 8 + length;
        }
        std::memcpy(&length, image.data() + at + 4, 4);
        TextureGroup_LoadChunk(image.data(), uint32_t(image.size()), image.data() + at + 8, length);
        std::vector<int32_t> map;
        // map[i] holds the table index given to page i, so the pages must exist before the group's
        // are remapped.
        for (uint32_t i = 0; i < kPages; ++i)
            map.push_back(Texture_CreateFromChunkEntry({i, 0, 0, nullptr, 0, kSide, kSide, i}));
        TextureGroup_RemapPages(map);
        TextureGroup_LinkPages();
        group = 0;
    }
    // The device is a member and outlives this body, so the deletions can still use it; the global
    // pointer to it is cleared last.
    ~GroupWorld() {
        TextureLoadManager::Reset();
        TextureGroup_DeleteAll();
        Texture_DeleteAll();
        GR_Texture_DeleteAllRecords();
        g_TextureFileServices = {};
        Graphics_SetDevice(nullptr);
    }
};

void BM_GroupStreamedMainThread(benchmark::State& state) {
    JobManager jobs;
    jobs.Init(int32_t(std::thread::hardware_concurrency()));
    jobs.StartWorkers();
    Image_SetJobManager(&jobs);
    for (auto _ : state) {
        GroupWorld world;
        double mainThread = 0;
        auto timed = [&](auto&& step) {
            const auto start = std::chrono::steady_clock::now();
            step();
            mainThread += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        timed([&] { TextureLoadManager::LoadGroup(world.group, true, true); });
        while (TextureGroup_GetStatus(world.group) != 3) {
            timed([] { TextureLoadManager::Update(); });
            // Slept outside timed, so the wait for the workers is not counted.
            std::this_thread::sleep_for(std::chrono::microseconds(200));  // the rest of a frame
        }
        state.SetIterationTime(mainThread);
    }
    // Detached before shutdown, since jobs is a local that dies with this function.
    Image_SetJobManager(nullptr);
    jobs.Shutdown();
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_GroupStreamedMainThread)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GroupLoadedAtOnce(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            // On the heap, so that its destruction falls inside the paused stretch.
            GroupWorld* world = new GroupWorld;
            state.ResumeTiming();
            TextureLoadManager::LoadGroup(world->group, true, false);
            state.PauseTiming();
            if (TextureGroup_GetStatus(world->group) != 3) state.SkipWithError("the group did not load");
            delete world;
        }
        // The timer must be running again before the next iteration pauses it.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_GroupLoadedAtOnce)->Unit(benchmark::kMillisecond);

}  // namespace
