// A skeleton sprite's data: the "SPRT" skeleton block written by the data-file builder (and bad
// blocks), file pairs read through the sprite's file service, paths, pages and name lists.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

#include "runner/datafile/texture_page_chunks.h"
#include "runner/graphics/device.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/image_decode_async.h"
#include "runner/graphics/texture_load_manager.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/jobs/job_manager.h"
#include "runner/skeleton/skeleton_install.h"
#include "runner/sprite/sprite_add_ext.h"
#include "runner/sprite/sprite_builtins.h"
#include "runner/sprite/sprite_chunk.h"
#include "tests/support/builtin_call.h"
#include "tests/instance/chunk_image.h"
#include "tests/skeleton/skeleton_world.h"
#include "tools/datafile/sprite_chunks.h"

namespace skeleton_test {
namespace skeleton_data_test {

// The helpers build a small data-file image in memory and read it back, while file loads are
// answered from the Files() map, so no test here depends on the disk. The service hooks are
// global, so SetUp saves what it replaces and TearDown puts it back.
class SkeletonDataTest : public SkeletonWorld {
protected:
    void SetUp() override {
        SkeletonWorld::SetUp();
        savedRead_ = g_SpriteBuiltinServices.readFile;
        // The map is static and outlives a test, so files left by the previous one have to go
        // before this one adds its own.
        Files().clear();
        // The service is a plain function pointer, so the lambda can capture nothing; that is why
        // Files() is a static function rather than a member map. An unknown name answers false and
        // leaves the caller's bytes alone.
        g_SpriteBuiltinServices.readFile = [](const char* name, std::vector<uint8_t>* bytes) {
            auto it = Files().find(name);
            if (it == Files().end()) return false;
            *bytes = it->second;
            return true;
        };
    }
    void TearDown() override {
        g_SpriteBuiltinServices.readFile = savedRead_;
        Sprite_DeleteAll();
        DataFile_Release();
        SkeletonWorld::TearDown();
    }
    static std::map<std::string, std::vector<uint8_t>>& Files() {
        static std::map<std::string, std::vector<uint8_t>> files;
        return files;
    }
    static void File(const std::string& name, const std::string& text) { Files()[name].assign(text.begin(), text.end()); }

    // Two page entries and a skeleton sprite over them.
    static std::vector<uint8_t> Image(SpriteRecord skeleton, int32_t majorVersion = 2) {
        // Returns a whole file image with GEN8, TPAG and SPRT data. The page entries are written
        // before the sprite because the labels Tpag returns are what the sprite's frames refer to.
        DataFileBuilder b;
        DataFileBuilder::Header header;
        header.majorVersion = majorVersion;
        b.Gen8(header);
        // The two entries have different pages, 3 and 4, so a test can tell which entry a skeleton
        // draws with.
        std::vector<DataFileBuilder::PageEntry> entries(2);
        entries[0].page = 3;
        entries[1].page = 4;
        const auto labels = b.Tpag(entries);
        skeleton.frames = {labels[0], labels[1]};
        WriteSprites(b, {skeleton}, majorVersion >= 2);
        return b.Build();
    }
    // Loads the chunks in the order they depend on each other: the page entries first, then the
    // sprites that point at them. It answers false when TPAG fails, when SPRT is not found (an
    // offset of 0), or when the sprite loader refuses the chunk.
    static bool Read(std::vector<uint8_t>& image) {
        if (!frame_test::ReadChunk(image, "TPAG", TPAG_Load)) return false;
        TexturePage_LoadFileEntries();
        const auto [at, length] = frame_test::FindChunk(image, "SPRT");
        return at != 0 && Sprite_LoadChunk(image.data() + at, length);
    }
    // A valid record that a test alters in just the field it is about, such as the JSON text or
    // skeletonVersion. The single 64 x 64 page matches the size line of the fixture's atlas.
    static SpriteRecord Skeleton(const char* json = skeleton_fixture::kJson) {
        SpriteRecord r;
        r.name = "sHero";
        r.spriteType = 2;
        r.layoutVersion = 1;
        r.collisionKind = 3;
        r.skeletonJson = json;
        r.skeletonAtlas = skeleton_fixture::kAtlas;
        r.skeletonPages = {{64, 64}};
        return r;
    }
    bool (*savedRead_)(const char*, std::vector<uint8_t>*) = nullptr;
};

TEST_F(SkeletonDataTest, ChunkBlocksOfEveryVersionRead) {
    // Three block versions under two header versions make six images; the header version also
    // decides the flag Image passes to WriteSprites.
    for (int32_t version : {1, 2, 3}) {
        for (int32_t major : {1, 2}) {
            SpriteRecord r = Skeleton();
            r.skeletonVersion = version;
            // The single page size is filled in besides the page list Skeleton() sets, with the
            // same 64 x 64, so one record serves all three block versions.
            r.skeletonPageWidth = r.skeletonPageHeight = 64;
            auto image = Image(r, major);
            ASSERT_TRUE(Read(image)) << version;
            const CSprite* s = Sprite_FromIndex(0);
            ASSERT_TRUE(s && s->skeleton) << version;
            EXPECT_EQ(s->spriteType, SPRITE_SKELETON);
            // The largest int32_t, not the two page entries the record lists: a skeleton sprite's
            // frame count does not come from its frames. The fixture's MakeSprite sets the same
            // value.
            EXPECT_EQ(s->frameCount, 2147483647);
            EXPECT_TRUE(s->skeleton->IsValid()) << "version " << version << " header " << major;
            EXPECT_EQ(s->skeleton->GetPageCount(), 1);
            // Every index names the first page; it draws with the first entry's page.
            for (int32_t n : {-1, 0, 5}) EXPECT_EQ(s->skeleton->GetPageTexture(n), 3) << n;
            // Each round looks for its sprite at index 0, so what this round loaded has to be
            // dropped before the next image is read.
            Sprite_DeleteAll();
            DataFile_Release();
        }
    }
}

TEST_F(SkeletonDataTest, BadSkeletonsKeepTheSpriteWithTheBanner) {
    // The error count is a running total that other tests may have raised, so it is compared by
    // its difference and not with 1.
    const int32_t errorsBefore = skel::ErrorCount();
    // This is well-formed JSON with an empty bone list, so it parses and the failure comes from
    // building the skeleton.
    SpriteRecord bad = Skeleton(R"({"bones": []})");
    auto image = Image(bad);
    frame_test::ConsoleText().clear();
    ASSERT_TRUE(Read(image)) << "the load goes on";
    const CSprite* s = Sprite_FromIndex(0);
    // A failed build still leaves a skeleton object on the sprite. Code that uses it must ask
    // IsValid() and not just test the pointer.
    ASSERT_TRUE(s && s->skeleton);
    EXPECT_FALSE(s->skeleton->IsValid());
    EXPECT_NE(frame_test::ConsoleText().find("Spine Error Detected: sHero - Skeleton has no bones"), std::string::npos)
        << frame_test::ConsoleText();
    EXPECT_NE(frame_test::ConsoleText().find(std::string(77, '!')), std::string::npos);
    EXPECT_EQ(skel::ErrorCount(), errorsBefore + 1);
    // The console is searched for the message among other text, but LastError must be exactly this
    // one line, newline included.
    EXPECT_EQ(skel::LastError(), "Spine Error Detected: sHero - Skeleton has no bones\n");
    Sprite_DeleteAll();
    DataFile_Release();

    SpriteRecord future = Skeleton();
    future.skeletonVersion = 4;
    auto image4 = Image(future);
    ASSERT_TRUE(Read(image4));
    EXPECT_FALSE(Sprite_FromIndex(0)->skeleton->IsValid()) << "a version above 3 builds nothing";
    Sprite_DeleteAll();
    DataFile_Release();

    // A block whose texts run past the chunk is a malformed entry.
    auto cut = Image(Skeleton());
    const auto [at, length] = frame_test::FindChunk(cut, "SPRT");
    // The image now ends 200 bytes before the end of the SPRT chunk, and whatever followed the
    // chunk is gone with it.
    cut.resize(at + length - 200);
    // The test passes if any link fails: the read, the sprite, its skeleton or its validity. The
    // order of the && terms matters, since each pointer is tested before it is followed.
    EXPECT_FALSE(Read(cut) && Sprite_FromIndex(0) && Sprite_FromIndex(0)->skeleton &&
                 Sprite_FromIndex(0)->skeleton->IsValid());
}

TEST_F(SkeletonDataTest, PathsSplitIntoDirectoryAndBaseName) {
    // The split is at the last slash or backslash, and the extension is cut from what follows it.
    // In "art/v1.2/hero.json" the dot in "v1.2" must stay in the directory, giving "art/v1.2/" and
    // "hero". A path with no slash gives an empty directory, and a name with no dot is kept whole.
    const struct {
        const char* path;
        const char* directory;
        const char* base;
    } cases[] = {
        {"C:\\game\\hero.json", "C:\\game\\", "hero"},
        {"art/v1.2/hero.json", "art/v1.2/", "hero"},
        {"hero.json", "", "hero"},
        {"dir/hero", "dir/", "hero"},
    };
    for (const auto& c : cases) {
        std::string directory, base;
        Skeleton_SplitPath(c.path, &directory, &base);
        EXPECT_EQ(directory, c.directory) << c.path;
        EXPECT_EQ(base, c.base) << c.path;
    }
}

TEST_F(SkeletonDataTest, FilePairsLoadWithTheirPageImages) {
    // The page as a raw image: "RAW ", width, height, a word, then the pixels.
    std::string raw = "RAW ";
    // Three 32-bit words after the four-letter tag make a 16-byte header. The pixels add 64 * 64 *
    // 4 = 16384 bytes, so the file is 16400 bytes long.
    const int32_t size[3] = {64, 64, 0};
    raw.append(reinterpret_cast<const char*>(size), sizeof size);
    raw.append(64 * 64 * 4, char(0x7F));
    File("art/hero.atlas", skeleton_fixture::kAtlas);
    File("art/hero.json", skeleton_fixture::kJson);
    // The page's name comes from the first line of the atlas text, "skel.png", and its directory
    // from the skeleton's path, so the file has to be stored under "art/".
    File("art/skel.png", raw);
    frame_test::ConsoleText().clear();
    CSprite sprite;
    ASSERT_TRUE(Sprite_LoadSkeletonFile(sprite, "art/hero.json"));
    EXPECT_EQ(sprite.spriteType, SPRITE_SKELETON);
    EXPECT_GE(sprite.skeleton->GetPageTexture(0), 0) << "the page image became a texture page";
    EXPECT_NE(frame_test::ConsoleText().find("First region name: body, x: 0, y: 0\n"), std::string::npos);
    EXPECT_NE(frame_test::ConsoleText().find("First page name: skel.png, size: 64, 64\n"), std::string::npos);
    EXPECT_NE(frame_test::ConsoleText().find("Default skin name: default\n"), std::string::npos);
    // The setup pose's size: the tail mesh (x -26 .. -10) to the body (x 8), y -52 .. 8.
    EXPECT_EQ(sprite.width, 34);
    // The body bone is at y 20 and its 32-high region is centred 16 above it, so it spans 20 to
    // 52, or -52 to -20 with y down. The tail reaches 8 either side of y 0, giving 8 - (-52) = 60.
    // Across, the tail bone at x -10 is turned by 180 degrees, so its x 0 .. 16 lands on -10 ..
    // -26, and the body ends at 8: 8 - (-26) = 34. The arm adds nothing, as the default skin has
    // no attachment for it.
    EXPECT_EQ(sprite.height, 60);

    frame_test::ConsoleText().clear();
    CSprite missing;
    EXPECT_FALSE(Sprite_LoadSkeletonFile(missing, "art/villain.json"));
    EXPECT_EQ(frame_test::ConsoleText(), "") << "a missing pair fails silently";
    // The atlas is good, so the failure can only come from the JSON, where "bones" is a number
    // instead of an array.
    File("art/broken.atlas", skeleton_fixture::kAtlas);
    File("art/broken.json", "{\"bones\": 3}");
    CSprite broken;
    EXPECT_FALSE(Sprite_LoadSkeletonFile(broken, "art/broken.json"));
    EXPECT_NE(frame_test::ConsoleText().find("Error: Skeleton has no bones"), std::string::npos);
    EXPECT_EQ(broken.spriteType, SPRITE_BITMAP) << "the sprite is left as it was";
}

// A skeleton file from anywhere is read as every JSON text from a file is, through the runner's
// read: a file of a mebibyte of empty objects (json-c's own tree of it took some 270 MiB) is
// refused before its parse in one line and the pair is not loaded; the fixture's pair loads
// through the same read.
TEST_F(SkeletonDataTest, AFileOfAMebibyteOfEmptyObjectsIsRefusedBeforeItsParse) {
    // Routes skeleton JSON through the runner's read by way of skel::g_JsonHooks, which is global
    // and is emptied again at the end of the test.
    Skeleton_InstallJsonRead();
    File("art/hero.atlas", skeleton_fixture::kAtlas);
    File("art/hero.json", skeleton_fixture::kJson);
    std::string empties = "{\"bones\":[";
    // 1048576 / 3 gives 349525 objects. Each takes three bytes with its comma except the first, so
    // they come to 1048574 bytes; the 12 bytes around them make a text of 1048586.
    for (size_t i = 0; i < (size_t(1) << 20) / 3; ++i) empties += i ? ",{}" : "{}";
    empties += "]}";
    File("art/empties.atlas", skeleton_fixture::kAtlas);
    File("art/empties.json", empties);
    frame_test::ConsoleText().clear();
    CSprite refused;
    EXPECT_FALSE(Sprite_LoadSkeletonFile(refused, "art/empties.json"));
    const std::string said = frame_test::ConsoleText();
    // The check stops before the estimated memory figure, so a change in how the estimate is
    // worked out does not break the test. The size in bytes must match exactly.
    EXPECT_NE(said.find("skeleton JSON: a text of " + std::to_string(empties.size()) + " bytes would take some "), std::string::npos)
        << said;
    EXPECT_NE(said.find("Error: Invalid skeleton JSON: not read (the line before says why)\n"), std::string::npos) << said;
    EXPECT_EQ(refused.spriteType, SPRITE_BITMAP);
    // Loading a normal pair with the hooks still installed shows that the refusal was about that
    // text and not about the read itself.
    CSprite hero;
    EXPECT_TRUE(Sprite_LoadSkeletonFile(hero, "art/hero.json"));
    EXPECT_EQ(hero.spriteType, SPRITE_SKELETON);
    // The checks above are all EXPECT, which carry on after a failure, so this reset is reached
    // and later tests do not inherit the hooks.
    skel::g_JsonHooks = {};
}

TEST_F(SkeletonDataTest, SpriteAddAndReplaceTakeFilePairs) {
    FunctionTableScope table;
    static const BuiltinFunctionEntry rows[] = {
        {"sprite_add", F_SpriteAdd, 6}, {"sprite_replace", F_SpriteReplace, 7}, {"sprite_add_ext", F_SpriteAddExt, 5}};
    Builtins_Register(rows);
    BuiltinCaller call;
    File("hero.atlas", skeleton_fixture::kAtlas);
    File("hero.json", skeleton_fixture::kJson);
    const int32_t before = Sprite_Count();
    const RValue added = call.Call("sprite_add", {call.Str("hero.json"), BuiltinCaller::Num(0), BuiltinCaller::Num(0),
                                                  BuiltinCaller::Num(0), BuiltinCaller::Num(5), BuiltinCaller::Num(6)});
    // The index is held in the low 32 bits of the value. It is not a plain real: the double -1.0
    // has zeros in its low 32 bits, while the failing call further down must give -1 here.
    const int32_t index = int32_t(uint32_t(added.bits));
    ASSERT_GE(index, 0);
    const CSprite* s = Sprite_FromIndex(index);
    EXPECT_EQ(s->spriteType, SPRITE_SKELETON);
    EXPECT_EQ(s->xorigin, 5);
    EXPECT_TRUE(s->skeleton->IsValid());
    // A ".json" that is no skeleton goes on as an image, fails, and takes no slot.
    File("plain.json", "{}");
    // Taken after the first sprite_add, so that the failed one can be shown to leave the count
    // exactly as it was.
    const int32_t count = Sprite_Count();
    const RValue none = call.Call("sprite_add", {call.Str("plain.json"), BuiltinCaller::Num(0), BuiltinCaller::Num(0),
                                                 BuiltinCaller::Num(0), BuiltinCaller::Num(0), BuiltinCaller::Num(0)});
    EXPECT_EQ(int32_t(uint32_t(none.bits)), -1);
    EXPECT_EQ(Sprite_Count(), count);
    EXPECT_GT(count, before);
    // The fixture's sprite 0 becomes the file pair's skeleton, keeping its name.
    const char* name = Sprite_FromIndex(sprite)->name;
    RValue ref;
    // sprite_replace is given a typed sprite reference here, whereas the prefetch and flush tests
    // pass the sprite as a number.
    ref.InitRef(REFTYPE_SPRITE, uint32_t(sprite));
    EXPECT_EQ(call.Number("sprite_replace", {ref, call.Str("hero.json"), BuiltinCaller::Num(0), BuiltinCaller::Num(0),
                                             BuiltinCaller::Num(0), BuiltinCaller::Num(1), BuiltinCaller::Num(2)}),
              1);
    // Both sides are const char*, so this compares addresses: the sprite must keep the very same
    // name pointer, not merely equal text.
    EXPECT_EQ(Sprite_FromIndex(sprite)->name, name);
    EXPECT_EQ(Sprite_FromIndex(sprite)->yorigin, 2);
    EXPECT_TRUE(Sprite_FromIndex(sprite)->skeleton->IsValid());

}

// sprite_add_ext of a file pair: the slot answered at once and empty; the texts read (the save
// area at once, the bundle on a worker), parsed on a worker, the page file read (and decoded
// ahead with prefetch) by the manager; the sprite built on a later step and the event posted.
class SkeletonAddExtTest : public SkeletonDataTest {
protected:
    // The base SetUp has to run first, since it clears Files(), which is filled at the end of this
    // one. The hooks, the manager and the workers are ready before a test can start a load.
    void SetUp() override {
        SkeletonDataTest::SetUp();
        savedFiles_ = g_TextureFileServices;
        TextureFileServices& f = g_TextureFileServices;
        f.saveFileExists = [](const char* name) { return SaveArea().count(name) > 0; };
        f.readSaveFile = [](const char* name, size_t* size) { return Copy(SaveArea(), name, size); };
        f.readBundleFile = [](const char* name, size_t* size) { return Copy(Files(), name, size); };
        // Stands in for an asynchronous bundle read by calling done from another thread. The name
        // is copied into a string first, because the caller's pointer need not be valid once this
        // lambda has returned.
        f.readBundleFileAsync = [](const char* name, void (*done)(uint8_t*, size_t, void*), void* user) {
            std::string n = name;
            // The thread is detached and reads Files() without a lock. A test must therefore not
            // change that map while a load is running, and should step its loads to the end with
            // RunLoads() before it finishes.
            std::thread([n, done, user] {
                // For a missing file Copy returns null and leaves the size alone, so done is
                // called with a null block and a size of 0.
                size_t size = 0;
                uint8_t* block = Copy(Files(), n.c_str(), &size);
                done(block, size, user);
            }).detach();
            return true;
        };
        // Has to match the new[] in Copy, which makes the blocks that all three read services hand
        // out.
        f.freeFile = [](uint8_t* block) { delete[] block; };
        posted_.clear();
        savedPost_ = g_SpriteBuiltinServices.postMapEvent;
        g_SpriteBuiltinServices.postMapEvent = [](int32_t map, int32_t subtype) {
            // The values are read before the map is destroyed. This hook takes the place of the
            // real event, so destroying the map falls to it.
            posted_.push_back({subtype, int32_t(Real(map, "id")), int32_t(Real(map, "status"))});
            DsMap_Destroy(map);
        };
        TextureLoadManager::Reset();
        jobs_.Init(2);
        jobs_.StartWorkers();
        Image_SetJobManager(&jobs_);
        Builtins_Register(rows_);
        // The page: a 64 x 64 PNG of one colour.
        std::vector<uint8_t> pixels(64 * 64 * 4, 0xC0);
        uint8_t* png = nullptr;
        uint32_t length = 0;
        // A fatal failure in SetUp makes the test framework skip the test's body, so no test runs
        // without its page image.
        ASSERT_TRUE(PNG_Encode(pixels.data(), 64, 64, &png, &length));
        Files()["art/skel.png"].assign(png, png + length);
        // The encoder's block is released with free, not delete[], once its bytes have been copied
        // into the map.
        std::free(png);
        File("art/hero.atlas", skeleton_fixture::kAtlas);
        File("art/hero.json", skeleton_fixture::kJson);
    }
    // The image decoder is detached from the job manager before the workers are shut down. The
    // workers stop before the request state and the file services go, so no job is left running on
    // them.
    void TearDown() override {
        Image_SetJobManager(nullptr);
        jobs_.Shutdown();
        TextureLoadManager::Reset();
        g_TextureFileServices = savedFiles_;
        g_SpriteBuiltinServices.postMapEvent = savedPost_;
        SaveArea().clear();
        SkeletonDataTest::TearDown();
    }
    static std::map<std::string, std::vector<uint8_t>>& SaveArea() {
        static std::map<std::string, std::vector<uint8_t>> files;
        return files;
    }
    // Returns a new[] block the caller owns and gives back through freeFile, or null when the name
    // is unknown. In that case *size is not written, so callers have to set it beforehand.
    static uint8_t* Copy(const std::map<std::string, std::vector<uint8_t>>& from, const char* name, size_t* size) {
        const auto it = from.find(name);
        if (it == from.end()) return nullptr;
        auto* block = new uint8_t[it->second.size()];
        std::memcpy(block, it->second.data(), it->second.size());
        *size = it->second.size();
        return block;
    }
    // The origin is fixed at 3, 4, which the load test looks for on the finished sprite. The
    // result is the slot's index, or -1 when no slot was taken.
    int32_t AddExt(const char* name, bool prefetch) {
        const RValue r = call_.Call("sprite_add_ext", {call_.Str(name), BuiltinCaller::Num(0), BuiltinCaller::Num(3),
                                                       BuiltinCaller::Num(4), BuiltinCaller::Num(prefetch ? 1 : 0)});
        return int32_t(uint32_t(r.bits));
    }
    // Steps the requests as the frames do until none is left.
    static void RunLoads() {
        // The limit of 20 seconds turns a load that never ends into a failed check on the count
        // below instead of a hung test run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (SpriteLoad_Count() > 0 && std::chrono::steady_clock::now() < until) {
            // Requests move on only when this is called, from the test's own thread; the short
            // sleep gives the workers time between two steps.
            TextureLoadManager::Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(SpriteLoad_Count(), 0);
    }
    struct Posted {
        int32_t subtype, id, status;
        // The defaulted comparison lets a test compare the whole list of events at once, which
        // also catches an extra or repeated event.
        bool operator==(const Posted&) const = default;
    };
    static inline std::vector<Posted> posted_;
    static inline const BuiltinFunctionEntry rows_[] = {{"sprite_add_ext", F_SpriteAddExt, 5}};
    FunctionTableScope table_;
    BuiltinCaller call_;
    JobManager jobs_;
    TextureFileServices savedFiles_;
    void (*savedPost_)(int32_t, int32_t) = nullptr;
};

TEST_F(SkeletonAddExtTest, AFilePairLoadsOnWorkersAndIsBuiltOnALaterStep) {
    for (const bool prefetch : {false, true}) {
        posted_.clear();
        // The atlas from the save area (read in the call), the JSON from the bundle (a worker).
        SaveArea()["art/hero.atlas"] = Files()["art/hero.atlas"];
        const int32_t index = AddExt("art/hero.json", prefetch);
        ASSERT_GE(index, 0) << prefetch;
        // No Update has run since the call, so this holds however quickly the workers finish their
        // part.
        EXPECT_EQ(Sprite_FromIndex(index)->spriteType, SPRITE_BITMAP) << "empty until the steps build it";
        EXPECT_TRUE(posted_.empty());
        RunLoads();
        // Exactly one event, listed as subtype, id and status. In these tests a status of 0 is a
        // finished load, and a load that fails has a negative one.
        EXPECT_EQ(posted_, (std::vector<Posted>{{60, index, 0}})) << prefetch;
        const CSprite& s = *Sprite_FromIndex(index);
        ASSERT_EQ(s.spriteType, SPRITE_SKELETON) << prefetch;
        ASSERT_TRUE(s.skeleton && s.skeleton->IsValid());
        EXPECT_EQ(s.frameCount, 2147483647);
        EXPECT_EQ(s.width, 34);
        EXPECT_EQ(s.height, 60);
        EXPECT_EQ(s.xorigin, 3);
        EXPECT_EQ(s.yorigin, 4);
        const int32_t page = s.skeleton->GetPageTexture(0);
        ASSERT_GE(page, 0) << "the page file became a texture page";
        const TexturePage* p = Texture_Find(page);
        ASSERT_TRUE(p && p->texture);
        EXPECT_EQ(p->texture->width, 64);
        // The second round writes the atlas here again before its call, so both rounds start from
        // the same state.
        SaveArea().clear();
    }
}

TEST_F(SkeletonAddExtTest, FailuresEndThroughTheEvent) {
    // No ".json": reported at once, no slot taken.
    const int32_t count = Sprite_Count();
    EXPECT_EQ(AddExt("art/villain.json", false), -1);
    // There has been no RunLoads() yet, so the event was posted inside the call itself. Its id is
    // -1, as there is no sprite to name.
    EXPECT_EQ(posted_, (std::vector<Posted>{{60, -1, -3}}));
    EXPECT_EQ(Sprite_Count(), count);
    // No atlas, or JSON that is no skeleton: the slot is answered, the load ends with no data.
    File("art/lonely.json", skeleton_fixture::kJson);
    File("art/broken.atlas", skeleton_fixture::kAtlas);
    File("art/broken.json", "{\"bones\": 3}");
    for (const char* name : {"art/lonely.json", "art/broken.json"}) {
        posted_.clear();
        // Cleared for each name, so the console check after the loop sees just the output of the
        // last one. "art/broken.json" must stay last for that check to find its message.
        frame_test::ConsoleText().clear();
        const int32_t index = AddExt(name, false);
        ASSERT_GE(index, 0) << name;
        RunLoads();
        EXPECT_EQ(posted_, (std::vector<Posted>{{60, index, -4}})) << name;
        EXPECT_EQ(Sprite_FromIndex(index)->spriteType, SPRITE_BITMAP) << name;
    }
    EXPECT_NE(frame_test::ConsoleText().find("Error: Skeleton has no bones"), std::string::npos);
}

TEST_F(SkeletonAddExtTest, ASpriteDeletedWhileItsPairLoadsIsNeverBuilt) {
    const int32_t index = AddExt("art/hero.json", true);
    ASSERT_GE(index, 0);
    // The sprite goes before the first step, while its request is still open. The request must
    // notice this and not build into the freed slot.
    Sprite_Delete(index);
    RunLoads();
    ASSERT_EQ(posted_.size(), 1u);
    // Either status is accepted. What matters is that the request still ends with one event and
    // that the slot stays empty.
    EXPECT_TRUE(posted_[0].status == -2 || posted_[0].status == -3) << posted_[0].status;
    EXPECT_EQ(Sprite_FromIndex(index), nullptr);
}

TEST_F(SkeletonDataTest, NameListsAndSlotAttachmentNames) {
    const SkeletonSpriteData& d = *Sprite_FromIndex(sprite)->skeleton;
    // The names come in the order the fixture's JSON lists them, not sorted: "wave" is before
    // "walk".
    EXPECT_EQ(d.AnimationNames(), (std::vector<std::string>{"wave", "walk"}));
    EXPECT_EQ(d.SkinNames(), (std::vector<std::string>{"default", "red", "blue"}));
    EXPECT_EQ(d.SlotNames(), (std::vector<std::string>{"clip", "tail", "body", "arm", "hitbox"}));
    // Both the red and the blue skin have an "arm" attachment for this slot, yet the name is
    // listed once. A slot that does not exist gives an empty list instead of an error.
    EXPECT_EQ(d.GetSlotAttachmentNames("arm"), (std::vector<std::string>{"arm"}));
    EXPECT_TRUE(d.GetSlotAttachmentNames("wing").empty());
    const int32_t list = DsList_Create();
    EXPECT_TRUE(d.ListNames(list, d.SkinNames()));
    EXPECT_EQ(ListTexts(list), d.SkinNames());
    EXPECT_FALSE(d.ListNames(9999, d.SkinNames()));
    const int32_t slots = DsList_Create();
    ASSERT_TRUE(d.ListSlotData(slots));
    const CDS_List* l = g_DsLists.Get(slots);
    ASSERT_EQ(l->GetCount(), 5);
    // Each list item is the handle of a map, stored as a real. Item 3 is the arm because the items
    // follow the slot order: clip, tail, body, arm, hitbox.
    const int32_t armMap = int32_t(l->GetItem(3)->AsReal());
    EXPECT_EQ(Text(armMap, "name"), "arm");
    EXPECT_EQ(Text(armMap, "bone"), "arm");
    EXPECT_EQ(Text(armMap, "attachment"), "arm");
}

}  // namespace skeleton_data_test
}  // namespace skeleton_test

#include "runner/graphics/recording/recording_device.h"
#include "runner/script/value/ref_array.h"
#include "tests/support/image_page.h"

namespace skeleton_test {
namespace skeleton_data_test {

using test_support::ImagePage;

// A skeleton sprite is prefetched and flushed through its atlas pages; one without a skeleton, or
// whose page has no texture, says so.
TEST_F(SkeletonDataTest, PrefetchAndFlushMoveTheAtlasPagesOnAndOffTheDevice) {
    FunctionTableScope table;
    static const BuiltinFunctionEntry rows[] = {{"sprite_prefetch", F_SpritePrefetch, 1}, {"sprite_flush", F_SpriteFlush, 1}};
    Builtins_Register(rows);
    BuiltinCaller call;
    auto answer = [&](const char* name) { return call.Number(name, {BuiltinCaller::Num(sprite)}); };
    RecordingDevice device;
    Graphics_SetDevice(&device);
    const int32_t page = ImagePage();
    // The skeleton is built with the address of this entry, so it is declared at the test's own
    // scope and outlives the calls that use it.
    TexturePageEntry entry{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, int16_t(page)};
    skeleton_fixture::MakeSprite(*Sprite_FromIndex(sprite), &entry);
    const DeviceTexture* texture = Texture_Find(page)->texture;
    frame_test::ConsoleText().clear();
    // The answer is -1 here and in the failing calls below alike, so it tells nothing about
    // success. The texture's gpu pointer and the console text do.
    EXPECT_EQ(answer("sprite_prefetch"), -1);
    EXPECT_NE(texture->gpu, nullptr);
    EXPECT_EQ(answer("sprite_flush"), -1);
    EXPECT_EQ(texture->gpu, nullptr);
    EXPECT_EQ(frame_test::ConsoleText(), "");

    skeleton_fixture::MakeSprite(*Sprite_FromIndex(sprite));  // its page has no texture
    EXPECT_EQ(answer("sprite_prefetch"), -1);
    EXPECT_NE(frame_test::ConsoleText().find("sprite_prefetch: spine sprite atlas texture not valid (sprite id 0)\n"), std::string::npos);
    // The sprite keeps its skeleton type but loses its data, which is a different case from a
    // skeleton whose page has no texture.
    Sprite_FromIndex(sprite)->skeleton.reset();
    EXPECT_EQ(answer("sprite_flush"), -1);
    EXPECT_NE(frame_test::ConsoleText().find("sprite_flush: spine sprite does not have skeleton (sprite id 0)\n"), std::string::npos);
    // Sprites and textures are deleted while the device is still set. The device is a local
    // variable, so the global pointer has to be cleared before the test returns.
    Sprite_DeleteAll();
    Texture_DeleteAll();
    Graphics_SetDevice(nullptr);
}

// The multi forms walk [bitmap, skeleton, bitmap]: the first two move on and off the device, the
// skeleton's atlas page among them, and the walk ends at the skeleton with -1, the third untouched.
TEST_F(SkeletonDataTest, TheMultiFormsMoveASkeletonsAtlasPagesAndEndTheirWalkThere) {
    FunctionTableScope table;
    static const BuiltinFunctionEntry rows[] = {{"sprite_prefetch_multi", F_SpritePrefetchMulti, 1},
                                                {"sprite_flush_multi", F_SpriteFlushMulti, 1}};
    Builtins_Register(rows);
    BuiltinCaller call;
    RecordingDevice device;
    Graphics_SetDevice(&device);
    const int32_t atlas = ImagePage();
    TexturePageEntry entry{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, int16_t(atlas)};
    skeleton_fixture::MakeSprite(*Sprite_FromIndex(sprite), &entry);
    // Two bitmap sprites of one frame each, on pages of their own.
    int32_t bitmaps[2], pages[2];
    for (int32_t i = 0; i < 2; ++i) {
        bitmaps[i] = Sprite_AddNew();
        pages[i] = ImagePage();
        CSprite* s = Sprite_FromIndex(bitmaps[i]);
        s->frameCount = 1;
        // With this flag the sprite's frames come from its own ownedEntries, so each bitmap can
        // point at a page made here without a data file.
        s->ownsFrameEntries = true;
        s->ownedEntries = {TexturePageEntry{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, int16_t(pages[i])}};
    }
    RValue list;
    RValue_InitArray(&list, RefArray_NewSized(3));
    list.arr->elements[0].SetReal(bitmaps[0]);
    list.arr->elements[1].SetReal(sprite);
    list.arr->elements[2].SetReal(bitmaps[1]);
    // Keeps the array for the two calls that share it, until the Release() at the end.
    call.Keep(list);
    auto onDevice = [](int32_t page) { return Texture_Find(page)->texture->gpu != nullptr; };
    frame_test::ConsoleText().clear();

    EXPECT_EQ(call.Number("sprite_prefetch_multi", {list}), -1);
    EXPECT_TRUE(onDevice(pages[0]));
    EXPECT_TRUE(onDevice(atlas)) << "the skeleton's atlas page";
    EXPECT_FALSE(onDevice(pages[1])) << "past the skeleton";

    // The third page is put on the device by hand. Otherwise it would be off the device whether or
    // not the flush reached it, and the check below would prove nothing.
    Texture_Prefetch(pages[1]);
    ASSERT_TRUE(onDevice(pages[1]));
    EXPECT_EQ(call.Number("sprite_flush_multi", {list}), -1);
    EXPECT_FALSE(onDevice(pages[0]));
    EXPECT_FALSE(onDevice(atlas));
    EXPECT_TRUE(onDevice(pages[1])) << "past the skeleton";
    // Ending at the skeleton is not reported as an error, in either the prefetch or the flush.
    EXPECT_EQ(frame_test::ConsoleText(), "");
    call.Release();
    Sprite_DeleteAll();
    Texture_DeleteAll();
    Graphics_SetDevice(nullptr);
}

}  // namespace skeleton_data_test
}  // namespace skeleton_test
