// sprite_add_ext: the slot answered at once, the image decoded on workers with each frame's
// opaque bounds, the frames made on the main thread's step, and the image-loaded event with the
// status of every way a load ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "runner/ds/ds_map.h"
#include "runner/graphics/device.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/image_decode_async.h"
#include "runner/graphics/texture_load_manager.h"
#include "runner/script/jobs/job_manager.h"
#include "runner/script/value/ref_string.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_add_ext.h"
#include "runner/sprite/sprite_builtins.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/sprite/vector_fixtures.h"

namespace frame_test {
namespace sprite_add_ext_test {

// Stands in for the disk. The readFile service set in SetUp looks names up here, so a test makes a
// file exist by assigning bytes to its key. It is a static because that lambda captures nothing,
// so SetUp has to empty it for each test.
std::map<std::string, std::vector<uint8_t>>& Files() {
    static std::map<std::string, std::vector<uint8_t>> files;
    return files;
}
// The posted events' maps as text.
std::vector<std::map<std::string, std::string>>& Posted() {
    // Kept in posting order and emptied by SetUp; a test that checks several adds one by one
    // clears it again between them.
    static std::vector<std::map<std::string, std::string>> events;
    return events;
}

// A test puts bytes in Files(), calls AddExt, steps the pending loads with RunLoads and then reads
// Posted(). Two workers run the decode jobs meanwhile, so until a step has run a test can rely
// only on what the call itself did.
class SpriteAddExtTest : public FrameWorld, public BuiltinCaller {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Sprite_DeleteAll();
        TextureLoadManager::Reset();
        Sprite_RegisterFunctions(true);
        Files().clear();
        Posted().clear();
        // A key with no bytes still counts as a found file: the answer is true with an empty
        // vector. That separates status -4 (nothing in the file) from -3 (no such file).
        g_SpriteBuiltinServices.readFile = [](const char* name, std::vector<uint8_t>* bytes) {
            const auto it = Files().find(name);
            if (it == Files().end()) return false;
            *bytes = it->second;
            return true;
        };
        // The receiver owns the map it is handed, so the pairs are copied out as text before the
        // map is destroyed.
        g_SpriteBuiltinServices.postMapEvent = [](int32_t map, int32_t subtype) {
            EXPECT_EQ(subtype, 60);
            std::map<std::string, std::string> out;
            CDS_Map* m = DsMap_Get(map);
            for (DsMapNode* n = m ? m->FindFirst() : nullptr; n; n = m->Next(n)) {
                const std::string key = RValue_StringText(n->key);
                // Numbers pass through int64_t so that 200.0 becomes "200" and not "200.000000",
                // which lets a test compare the whole map with plain strings.
                out[key] = n->value.Kind() == VALUE_STRING ? RValue_StringText(n->value)
                                                           : std::to_string(int64_t(n->value.real));
            }
            DsMap_Destroy(map);
            Posted().push_back(out);
        };
        jobs_.Init(2);
        jobs_.StartWorkers();
        // Set once the workers run, so a decode handed over from here on has a thread to take it.
        Image_SetJobManager(&jobs_);
    }
    void TearDown() override {
        // Detached before the shutdown, so no decode can be given to a manager that has stopped.
        // jobs_ also dies with the fixture, and the image code must not keep its address.
        Image_SetJobManager(nullptr);
        jobs_.Shutdown();
        TextureLoadManager::Reset();
        Release();
        // Default services replace the lambdas above and also the download service that a single
        // test may have set.
        g_SpriteBuiltinServices = SpriteBuiltinServices{};
        Sprite_DeleteAll();
        FrameWorld::TearDown();
    }
    int32_t AddExt(const char* name, int32_t frames, bool prefetch = false) {
        const RValue n = Str(name);
        const RValue r = Call("sprite_add_ext", {n, Num(frames), Num(0), Num(0), Num(prefetch ? 1 : 0)});
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_REF));
        // The index is the low 32 bits of the reference. A refused add is still a reference, and
        // its 0xFFFFFFFF reads back as -1.
        return int32_t(uint32_t(r.bits));
    }
    // Steps the requests, as the frames do, until none is left.
    void RunLoads() {
        // The deadline turns a load that never ends into a failed count check below instead of a
        // hanging test program.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (SpriteLoad_Count() > 0 && std::chrono::steady_clock::now() < until) {
            TextureLoadManager::Update();
            // Gives the workers time to decode between two steps.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(SpriteLoad_Count(), 0);
    }
    // Makes a picture that is transparent black except for the listed (x, y) points, whose alpha
    // alone is set. With w = 64 the point (2, 1) lands on byte (1 * 64 + 2) * 4 + 3 = 267.
    static std::vector<uint8_t> Png(int32_t w, int32_t h, const std::vector<std::pair<int32_t, int32_t>>& opaque) {
        std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, 0);
        for (auto [x, y] : opaque) pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = 255;
        uint8_t* png = nullptr;
        uint32_t length = 0;
        EXPECT_TRUE(PNG_Encode(pixels.data(), w, h, &png, &length));
        std::vector<uint8_t> out(png, png + length);
        // The encoder hands over a malloc'ed buffer, so it is copied first and then given back
        // with free, not delete.
        std::free(png);
        return out;
    }
    JobManager jobs_;
};

TEST_F(SpriteAddExtTest, FramesAreTrimmedToTheirOpaquePixels) {
    // Two 32 x 8 frames: the first opaque at (2, 1) and (30, 6); the second only at column 40, row 5.
    Files()["strip.png"] = Png(64, 8, {{2, 1}, {30, 6}, {40, 5}});
    const int32_t index = AddExt("strip.png", 2);
    ASSERT_GE(index, 0);
    // Holds however fast the workers are: frames are made in a step, and none has run yet.
    EXPECT_EQ(Sprite_FromIndex(index)->frameCount, 0) << "empty until the load is stepped";
    RunLoads();
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Posted()[0], (std::map<std::string, std::string>{
                               {"filename", "strip.png"}, {"id", std::to_string(index)}, {"http_status", "200"},
                               {"status", "0"}}));
    const CSprite& s = *Sprite_FromIndex(index);
    EXPECT_EQ(s.frameCount, 2);
    EXPECT_EQ(s.width, 32);
    EXPECT_EQ(s.height, 8);
    ASSERT_EQ(s.ownedEntries.size(), 2u);
    const TexturePageEntry& second = s.ownedEntries[1];
    // Column 40 of the strip is 40 - 32 = 8 columns into the second frame. The entry therefore
    // keeps x 40 on the page and offset 8 in the frame, while frameWidth stays at the untrimmed
    // 32.
    EXPECT_EQ(second.x, 40);
    EXPECT_EQ(second.xOffset, 8);
    EXPECT_EQ(second.yOffset, 5);
    EXPECT_EQ(second.width, 1);
    EXPECT_EQ(second.height, 1);
    EXPECT_EQ(second.frameWidth, 32);
    // Both ends count: columns 2 to 30 are 30 - 2 + 1 = 29, rows 1 to 6 are 6.
    EXPECT_EQ(s.ownedEntries[0].width, 29);
    EXPECT_EQ(s.ownedEntries[0].height, 6);
    EXPECT_EQ(second.page, s.texturePages.at(0));
    // The box over every frame, in frame coordinates.
    EXPECT_EQ(s.bboxLeft, 2);
    // The second frame adds just the point (8, 5), which lies inside the first frame's 2..30 by
    // 1..6, so the first frame's box is also the union. Right and bottom are the last opaque
    // column and row, not one past them.
    EXPECT_EQ(s.bboxRight, 30);
    EXPECT_EQ(s.bboxTop, 1);
    EXPECT_EQ(s.bboxBottom, 6);
}

TEST_F(SpriteAddExtTest, AMissingFileIsReportedAtOnceAndTakesNoSlot) {
    const int32_t before = Sprite_Count();
    EXPECT_EQ(AddExt("nowhere.png", 1), -1);
    // No step has run, so the event was posted inside the call.
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Posted()[0], (std::map<std::string, std::string>{
                               {"filename", "nowhere.png"}, {"id", "-1"}, {"http_status", "0"}, {"status", "-3"}}));
    Files()["one.png"] = Png(4, 4, {{1, 1}});
    // After Sprite_DeleteAll a new sprite goes at the end of the table, so an index equal to the
    // old count shows that the refused add left nothing behind.
    EXPECT_EQ(AddExt("one.png", 1), before) << "the next add takes the same index";
    RunLoads();  // the decode that add started ends before the workers stop
}

TEST_F(SpriteAddExtTest, LoadsThatFailEndWithTheirStatus) {
    Files()["junk.png"] = {1, 2, 3, 4, 5, 6, 7, 8};
    Files()["empty.png"] = {};
    Files()["bad.png"] = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};  // a PNG start with nothing after it
    // These files are found, so unlike a missing file each add gets a slot first and the failure
    // comes later, through a step.
    const int32_t junk = AddExt("junk.png", 1);
    const int32_t empty = AddExt("empty.png", 1);
    const int32_t bad = AddExt("bad.png", 1);
    RunLoads();
    // Keyed by file name, because decodes on two workers may end in another order than the adds.
    std::map<std::string, std::string> statuses;
    for (const auto& e : Posted()) statuses[e.at("filename")] = e.at("status");
    EXPECT_EQ(statuses, (std::map<std::string, std::string>{{"junk.png", "-5"}, {"empty.png", "-4"}, {"bad.png", "-5"}}));
    for (int32_t index : {junk, empty, bad}) {
        ASSERT_NE(Sprite_FromIndex(index), nullptr) << "the slot stays, empty";
        EXPECT_EQ(Sprite_FromIndex(index)->frameCount, 0);
    }
}

TEST_F(SpriteAddExtTest, ASpriteDeletedWhileLoadingIsNeverBuilt) {
    Files()["late.png"] = Png(16, 16, {{3, 3}});
    const int32_t index = AddExt("late.png", 1);
    // No step has run since the add, so the sprite goes while its load is still pending and before
    // a frame could be made.
    Sprite_Delete(index);
    RunLoads();
    // Deleting the sprite does not silence the load: its one event still comes, with a failing
    // status.
    ASSERT_EQ(Posted().size(), 1u);
    const std::string status = Posted()[0].at("status");
    EXPECT_TRUE(status == "-2" || status == "-3") << status;
    EXPECT_EQ(Sprite_FromIndex(index), nullptr);
}

TEST_F(SpriteAddExtTest, ADownloadThatBringsNothingEndsWithNoData) {
    // Answers from inside the request call, before sprite_add_ext has returned, so the load must
    // already be known by its id when this service is called. No network is touched.
    g_SpriteBuiltinServices.httpGetForRequest = [](const char*, int32_t id) {
        SpriteLoad_OnDataLoaded(id, 404, nullptr, 0);
        return true;
    };
    const int32_t index = AddExt("https://example.test/a.png", 1);
    ASSERT_GE(index, 0);
    RunLoads();
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Posted()[0].at("http_status"), "404");
    // The same status as an empty local file; only http_status tells the two apart.
    EXPECT_EQ(Posted()[0].at("status"), "-4");
}

TEST_F(SpriteAddExtTest, PrefetchUploadsTheDecodedPixelsWhenTheFramesAreMade) {
    RecordingDevice device;
    // The device is a local, so it has to be taken out again before the test returns.
    Graphics_SetDevice(&device);
    Files()["strip.png"] = Png(8, 4, {{1, 1}, {6, 2}});
    const int32_t later = AddExt("strip.png", 2, false);
    const int32_t now = AddExt("strip.png", 2, true);
    RunLoads();
    const auto texture = [](int32_t sprite) { return Texture_Find(Sprite_FromIndex(sprite)->texturePages.at(0))->texture; };
    ASSERT_NE(texture(later), nullptr);
    EXPECT_EQ(texture(later)->gpu, nullptr) << "without prefetch the page waits for its first draw";
    ASSERT_NE(texture(now), nullptr);
    EXPECT_NE(texture(now)->gpu, nullptr);
    // One upload for two frames: the page goes up whole, and the sprite added without prefetch
    // adds none.
    ASSERT_EQ(device.uploads.size(), 1u);
    const RecordingDevice::Upload& up = device.uploads[0];
    EXPECT_EQ(up.texture, texture(now)->gpu);
    EXPECT_EQ(up.width, 8);
    EXPECT_EQ(up.height, 4);
    // Alpha of the pixel (6, 2), byte (2 * 8 + 6) * 4 + 3 = 91. Its left neighbour below must stay
    // clear, which would show a shifted row or column.
    EXPECT_EQ(up.rgba[(2 * 8 + 6) * 4 + 3], 255);
    EXPECT_EQ(up.rgba[(2 * 8 + 5) * 4 + 3], 0);
    // Sprites go while their device is still set, and the device is unset while it still exists.
    Sprite_DeleteAll();
    Graphics_SetDevice(nullptr);
}

TEST_F(SpriteAddExtTest, VectorSpriteFilesLoadInTheCall) {
    // A vector sprite file that does not read fails in the call (a PNG here); a missing one is
    // missing; one that reads is a vector sprite at once, with no event.
    Files()["shape.qzs"] = Png(4, 4, {{1, 1}});
    // The same bytes under an upper-case ending. Were the ending compared by case, this PNG would
    // decode as an ordinary picture and take a slot.
    Files()["SHAPE.QZS"] = Files()["shape.qzs"];
    struct Case {
        const char* name;
        const char* status;
    } cases[] = {{"shape.qzs", "-4"}, {"SHAPE.QZS", "-4"}, {"gone.qzs", "-3"}};
    const int32_t before = Sprite_Count();
    for (const Case& c : cases) {
        // Emptied each round so that the size check counts this case's event alone.
        Posted().clear();
        EXPECT_EQ(AddExt(c.name, 1), -1) << c.name;
        ASSERT_EQ(Posted().size(), 1u) << c.name;
        EXPECT_EQ(Posted()[0], (std::map<std::string, std::string>{
                                   {"filename", c.name}, {"id", "-1"}, {"http_status", "0"}, {"status", c.status}}));
    }
    EXPECT_EQ(Sprite_Count(), before) << "no slot is taken";
    const RValue n = Str("shape.qzs");
    // The plain add refuses the same file too and takes no slot either.
    const RValue added = Call("sprite_add", {n, Num(1), Num(0), Num(0), Num(0), Num(0)});
    EXPECT_EQ(int32_t(uint32_t(added.bits)), -1);
    EXPECT_EQ(Sprite_Count(), before);
    Files()["good.qzs"] = vector_fixtures::Scene().Bytes();
    Posted().clear();
    const int32_t good = AddExt("good.qzs", 1);
    ASSERT_GE(good, 0);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(Sprite_FromIndex(good)->spriteType, SPRITE_VECTOR);
    // One frame was asked for; the count comes from the file.
    EXPECT_EQ(Sprite_FromIndex(good)->frameCount, 2);
    const RValue g = Str("good.qzs");
    const RValue again = Call("sprite_add", {g, Num(1), Num(0), Num(0), Num(3), Num(4)});
    ASSERT_GE(int32_t(uint32_t(again.bits)), 0);
    EXPECT_EQ(Sprite_FromIndex(int32_t(uint32_t(again.bits)))->xorigin, 3);
}

}  // namespace sprite_add_ext_test
}  // namespace frame_test
