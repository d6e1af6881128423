// Texture groups read from "TGIN" and the loads of their pages: external files named by group,
// read in the save area or the bundle (on a worker), made into textures a step per frame, and
// cancelled by an unload.
#include <chrono>
#include <cstring>
#include <thread>
#include <map>
#include <string>
#include <vector>

#include "runner/datafile/texture_page_chunks.h"
#include "runner/graphics/image_decode_async.h"
#include "runner/graphics/texture_group.h"
#include "runner/graphics/texture_load_manager.h"
#include "runner/graphics/texture_page.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/image_fixtures.h"
#include "runner/script/jobs/job_manager.h"
#include "tests/support/platform_test_support.h"

namespace texture_load_manager_test {

// One group as a test describes it. TginImage turns it into bytes: an empty string becomes offset
// 0, and the pages are numbers in the data file that TextureGroup_RemapPages later replaces by
// handles.
struct GroupSpec {
    std::string name, directory, extension;
    int32_t type;
    std::vector<int32_t> pages;
};

// A data-file image holding a "TGIN" body at offset 0 and everything it points at after it.
struct TginImage {
    std::vector<uint8_t> bytes;
    uint32_t bodyLength = 0;

    // Overwrites four bytes that must already exist. It never grows the buffer, so the position
    // has to lie within what the constructor reserved or appended.
    void Put(size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
    // Returns the offset at which the data landed. References inside the image are offsets and not
    // pointers, because an insert may move the whole buffer.
    uint32_t Append(const void* data, size_t n) {
        const uint32_t at = uint32_t(bytes.size());
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
        return at;
    }
    // The terminator is copied along, hence size + 1. Offset 0 can stand for "no text" because the
    // body occupies the start of the image, so no string ever lands there.
    uint32_t Text(const std::string& s) { return s.empty() ? 0 : Append(s.c_str(), s.size() + 1); }

    // The body is a version, a count and one record offset for each group: two groups take 8 + 4 *
    // 2 = 16 bytes. It is reserved first and filled in as the records, texts and lists are
    // appended behind it.
    explicit TginImage(const std::vector<GroupSpec>& groups, int32_t version = 1) {
        bodyLength = uint32_t(8 + 4 * groups.size());
        bytes.assign(bodyLength, 0);
        Put(0, uint32_t(version));
        Put(4, uint32_t(groups.size()));
        for (size_t i = 0; i < groups.size(); ++i) {
            const GroupSpec& g = groups[i];
            const uint32_t name = Text(g.name), dir = Text(g.directory), ext = Text(g.extension);
            // The list is preceded by its length, so a group without pages still points at a valid
            // list holding the single word 0.
            std::vector<uint32_t> list{uint32_t(g.pages.size())};
            for (int32_t p : g.pages) list.push_back(uint32_t(p));
            const uint32_t pages = Append(list.data(), list.size() * 4);
            // Eight words, 32 bytes. The last three stay 0 because these groups list nothing but
            // pages.
            const uint32_t record[8] = {name, dir, ext, uint32_t(g.type), pages, 0, 0, 0};
            // The append is an argument and so finishes before Put takes the buffer's address. A
            // reallocation by the append therefore cannot leave Put writing to old memory.
            Put(8 + 4 * i, Append(record, sizeof record));
        }
    }
    bool Load() { return TextureGroup_LoadChunk(bytes.data(), uint32_t(bytes.size()), bytes.data(), bodyLength); }
};

// The save area and the bundle in memory; bundle reads "on a worker" wait until the test runs them.
std::map<std::string, std::vector<uint8_t>> g_save, g_bundle;
// A bundle read that was accepted but not yet answered. The name is copied into a string so that
// the entry does not depend on the caller's pointer, while done and user are kept as given for
// RunReads to call back with.
struct PendingRead {
    std::string name;
    void (*done)(uint8_t*, size_t, void*);
    void* user;
};
std::vector<PendingRead> g_pending;

// Serves both file maps. The caller owns the block, which goes back through the freeFile hook to
// std::free. For an unknown name it returns null and leaves *size alone.
uint8_t* Copy(const std::map<std::string, std::vector<uint8_t>>& files, const char* name, size_t* size) {
    const auto it = files.find(name);
    if (it == files.end()) return nullptr;
    // The spare byte keeps malloc from being asked for 0 bytes, where it may return null, so an
    // empty file stays distinct from a missing one. The reported size does not include it.
    auto* block = static_cast<uint8_t*>(std::malloc(it->second.size() + 1));
    std::memcpy(block, it->second.data(), it->second.size());
    *size = it->second.size();
    return block;
}

// Holds bundle reads back until a test releases them, which lets the tests look at the states
// between asking for a file and receiving it. A typical frame is an Update followed by RunReads.
class TextureLoadManagerTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        Texture_DeleteAll();
        TextureGroup_DeleteAll();
        TextureLoadManager::Reset();
        g_save.clear();
        g_bundle.clear();
        g_pending.clear();
        TextureFileServices& f = g_TextureFileServices;
        f.saveFileExists = [](const char* name) { return g_save.count(name) > 0; };
        f.readSaveFile = [](const char* name, size_t* size) { return Copy(g_save, name, size); };
        f.readBundleFile = [](const char* name, size_t* size) { return Copy(g_bundle, name, size); };
        // Only queues and answers true, meaning that done will be called later. Whether the file
        // exists is found out in RunReads, so a missing file shows up through the callback.
        f.readBundleFileAsync = [](const char* name, void (*done)(uint8_t*, size_t, void*), void* user) {
            g_pending.push_back({name, done, user});
            return true;
        };
        f.freeFile = [](uint8_t* block) { std::free(block); };
    }
    void TearDown() override {
        // Outstanding reads are answered first, while the load manager and the hooks are still in
        // place. Otherwise their callbacks would be dropped with the user pointers they carry.
        RunReads();
        TextureLoadManager::Reset();
        TextureGroup_DeleteAll();
        Texture_DeleteAll();
        g_TextureFileServices = {};
        GraphicsTest::TearDown();
    }
    static void RunReads() {
        std::vector<PendingRead> reads;
        // The queue is swapped out before any callback runs. A callback that asks for another read
        // then appends to the emptied queue, which neither disturbs this loop nor gets answered
        // until the next call.
        reads.swap(g_pending);
        for (const PendingRead& r : reads) {
            size_t size = 0;
            uint8_t* block = Copy(g_bundle, r.name.c_str(), &size);
            r.done(block, size, r.user);
        }
    }
    // A page of a dynamic group: no image in the data file, only its size and slot.
    static int32_t ExternalPage(uint32_t filePage, uint32_t slot) {
        // The null data with length 0 is what makes the page external. The slot, and not the file
        // page number, ends up in the name of the file it is loaded from.
        return Texture_CreateFromChunkEntry({filePage, 0, 0, nullptr, 0, 2, 2, slot});
    }
    static std::vector<uint8_t> Image() {
        using namespace image_fixtures;
        return Png(2, 2, PNG_COLOR_TYPE_RGBA, 8, {Bytes(8, 0x40), Bytes(8, 0x40)});
    }
    // Two pages in group 1 ("ui", dynamic, in "tex"), none in group 0 ("__QZ__base", default).
    int32_t TwoPageGroup() {
        // The tests depend on this setup without creating the files: each puts into the maps just
        // what it wants to be found, so a page can be made to fail by leaving its file out.
        pages[0] = ExternalPage(0, 0);
        pages[1] = ExternalPage(1, 1);
        TginImage tgin({{"__QZ__base", "", ".png", 0, {}}, {"ui", "tex", ".png", 1, {0, 1}}});
        // The builder is a local, so its bytes are copied to a member and the chunk is read from
        // that copy, which is still there after this function returns.
        image = tgin.bytes;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns int32_t.
        EXPECT_TRUE(TextureGroup_LoadChunk(image.data(), uint32_t(image.size()), image.data(), tgin.bodyLength));
        TextureGroup_RemapPages({pages[0], pages[1]});
        TextureGroup_LinkPages();
        return 1;
    }
    std::vector<uint8_t> image;
    int32_t pages[2] = {-1, -1};
};

// Reads a good table, then three variations of it: a newer version, a record that runs off the end
// and an older version.
TEST_F(TextureLoadManagerTest, TginIsReadWithItsPagesLinkedAndRefusedWhenForgedOrNewer) {
    const int32_t a = ExternalPage(0, 0), b = ExternalPage(1, 3);
    // Both groups list file page 1, to settle which of them owns it, and that page has slot 3, to
    // tell slot and page number apart in the file name.
    TginImage tgin({{"__QZ__fonts", "", ".png", 0, {1}}, {"ui", "tex", ".png", 1, {0, 1}}});
    ASSERT_TRUE(tgin.Load());
    TextureGroup_RemapPages({a, b});
    TextureGroup_LinkPages();
    ASSERT_EQ(TextureGroup_Count(), 2);
    const TextureGroup* ui = TextureGroup_Get(1);
    EXPECT_STREQ(ui->name, "ui");
    EXPECT_STREQ(ui->directory, "tex");
    EXPECT_EQ(ui->type, 1);
    EXPECT_FALSE(ui->loaded);
    EXPECT_TRUE(TextureGroup_Get(0)->loaded);
    EXPECT_EQ(ui->pages, (std::vector<int32_t>{a, b}));
    EXPECT_EQ(Texture_Find(a)->group, 1);
    EXPECT_EQ(Texture_Find(b)->group, 1);  // the later group wins the page both list
    int32_t index = -1;
    EXPECT_EQ(TextureGroup_FindByName("ui", &index), ui);
    EXPECT_EQ(index, 1);

    char name[260];
    TextureGroup_PageFileName(b, name, sizeof name);
    // Built from directory, group name, slot and extension: "tex", "ui", 3 and ".png" for the page
    // whose number in the file is 1.
    EXPECT_STREQ(name, "tex/ui_3.png");

    TginImage newer({{"ui", "", ".png", 1, {}}}, 2);
    EXPECT_FALSE(newer.Load());
    // A refused chunk leaves no groups at all: the two read above are gone as well, so a caller
    // cannot go on using the previous table after a failure.
    EXPECT_EQ(TextureGroup_Count(), 0);
    TginImage forged({{"ui", "", ".png", 1, {0}}});
    // Position 8 holds the first record's offset. It is moved to 8 bytes before the end, where a
    // 32-byte record cannot fit.
    forged.Put(8, uint32_t(forged.bytes.size()) - 8);  // the record runs past the end
    EXPECT_FALSE(forged.Load());
    TginImage older({{"ui", "", ".png", 1, {}}}, 0);
    // The version check has an upper limit only: 0 is read like 1, while 2 was refused above.
    EXPECT_TRUE(older.Load());
    TextureGroup_PageFileName(b, name, sizeof name);  // a page of no group of this table
    EXPECT_STREQ(name, "texture_1.qztex");
}

// Follows one load from request to GPU and back to unloaded, with one page from each file source.
TEST_F(TextureLoadManagerTest, AGroupLoadsAStepAFrameWithItsFilesReadOnAWorker) {
    const int32_t group = TwoPageGroup();
    g_bundle["tex/ui_0.png"] = Image();
    g_save["tex/ui_1.png"] = Image();  // the save area is read first, at once
    EXPECT_EQ(TextureGroup_GetStatus(group), 0);
    ASSERT_TRUE(TextureLoadManager::LoadGroup(group, true, true));
    // Returns false while the first request is pending, so a caller cannot read false as "the load
    // failed".
    EXPECT_FALSE(TextureLoadManager::LoadGroup(group, true, true));  // already under way
    EXPECT_EQ(TextureGroup_GetStatus(group), 1);
    int frames = 0;
    // The update comes first because it issues the read that RunReads then answers. The limit of
    // 20 turns a load that gets stuck into a failed check instead of an endless loop.
    while (TextureGroup_GetStatus(group) != 3 && frames < 20) {
        TextureLoadManager::Update();
        RunReads();
        ++frames;
    }
    EXPECT_EQ(TextureGroup_GetStatus(group), 3);
    for (int32_t page : pages) {
        const TexturePage* p = Texture_Find(page);
        ASSERT_NE(p->texture, nullptr);
        // Having a texture is not enough, since a waiting page may show someone else's. Only with
        // borrowed false is it the page's own.
        EXPECT_FALSE(p->borrowed);
        EXPECT_EQ(p->deviceWidth, 2);
        EXPECT_NE(p->texture->gpu, nullptr);
    }
    // One more frame after the group is complete, so that finished requests have left both queues
    // before they are counted.
    TextureLoadManager::Update();
    EXPECT_EQ(TextureLoadManager::QueuedPageRequests(), 0);
    EXPECT_EQ(TextureLoadManager::QueuedGroupRequests(), 0);

    ASSERT_TRUE(TextureLoadManager::UnloadGroup(group));
    EXPECT_EQ(Texture_Find(pages[0])->texture, nullptr);
    EXPECT_EQ(TextureGroup_GetStatus(group), 0);
}

// The load is synchronous, so the outcome is known when the call returns. Only the file for the
// first page exists.
TEST_F(TextureLoadManagerTest, AMissingFileFailsThePageAndTheGroup) {
    const int32_t group = TwoPageGroup();
    g_bundle["tex/ui_0.png"] = Image();
    EXPECT_FALSE(TextureLoadManager::LoadGroup(group, false, false));
    // The page that was found keeps its texture: a failing neighbour fails the group but does not
    // undo the pages already made.
    EXPECT_NE(Texture_Find(pages[0])->texture, nullptr);
    EXPECT_EQ(Texture_Find(pages[1])->loadFailed, -1);
    EXPECT_TRUE(TextureGroup_Get(group)->failed);
    EXPECT_EQ(TextureLoadManager::QueuedGroupRequests(), 0);
}

// Unloads in the narrow window in which the reads have been issued and not yet answered.
TEST_F(TextureLoadManagerTest, UnloadingCancelsQueuedLoadsBeforeTheyMakeTextures) {
    const int32_t group = TwoPageGroup();
    g_bundle["tex/ui_0.png"] = Image();
    g_bundle["tex/ui_1.png"] = Image();
    ASSERT_TRUE(TextureLoadManager::LoadGroup(group, false, true));
    TextureLoadManager::Update();  // the reads are queued
    ASSERT_FALSE(g_pending.empty());
    ASSERT_TRUE(TextureLoadManager::UnloadGroup(group));
    // The blocks now arrive for requests that are already cancelled. The requests must still be
    // able to receive them, so an unload may not simply free a request whose read is outstanding.
    RunReads();
    for (int i = 0; i < 5; ++i) TextureLoadManager::Update();
    EXPECT_EQ(Texture_Find(pages[0])->texture, nullptr);
    EXPECT_EQ(Texture_Find(pages[1])->texture, nullptr);
    // A cancelled page is not a failed one, in contrast to the -1 a missing file leaves, so it can
    // be asked for again.
    EXPECT_EQ(Texture_Find(pages[0])->loadFailed, 0);
    EXPECT_EQ(TextureLoadManager::QueuedPageRequests(), 0);
    EXPECT_EQ(TextureLoadManager::QueuedGroupRequests(), 0);
}

// Loading the default group prints a line and still returns true, whereas unloading it returns
// false. The status query with a bad index answers -1 and prints nothing, which is why five calls
// give four messages.
TEST_F(TextureLoadManagerTest, DefaultGroupsAndBadIndicesAreRefusedWithTheirMessages) {
    TwoPageGroup();
    platform_test::ConsoleCapture console;
    EXPECT_TRUE(TextureLoadManager::LoadGroup(0, true, true));
    EXPECT_FALSE(TextureLoadManager::UnloadGroup(0));
    EXPECT_FALSE(TextureLoadManager::LoadGroup(7, true, true));
    EXPECT_FALSE(TextureLoadManager::UnloadGroup(-1));
    EXPECT_EQ(TextureGroup_GetStatus(7), -1);
    EXPECT_EQ(console.Text(),
              "TextureLoadManager::LoadGroup(): Only dynamic groups can be loaded with texturegroup_load() - "
              "\"__QZ__base\" is of type Default\n"
              "TextureLoadManager::UnloadGroup(): Texture group __QZ__base is in WAD and can't be unloaded\n"
              "TextureLoadManager::LoadGroup(): Texture group with index 7 not found\n"
              "TextureLoadManager::UnloadGroup(): Texture group with index -1 not found\n");
}

TEST_F(TextureLoadManagerTest, DrawingAnUnloadedPageAsksForItsGroupUnlessLoadingIsExplicit) {
    const int32_t group = TwoPageGroup();
    g_bundle["tex/ui_0.png"] = Image();
    g_bundle["tex/ui_1.png"] = Image();
    TextureLoadManager::SetImplicitLoading(false);
    // The fourth argument chooses a synchronous load. With it false the answer is false here
    // whether or not a load was queued, so the queue count is what tells the two cases apart.
    EXPECT_FALSE(Texture_RequestLoad(pages[0], false, false, false, true));
    EXPECT_EQ(TextureLoadManager::QueuedGroupRequests(), 0);
    TextureLoadManager::SetImplicitLoading(true);
    EXPECT_FALSE(Texture_RequestLoad(pages[0], false, false, false, true));
    EXPECT_FALSE(Texture_RequestLoad(pages[1], false, false, false, true));
    // The load is queued by group and not by page, so the second page finds the request its
    // neighbour made.
    EXPECT_EQ(TextureLoadManager::QueuedGroupRequests(), 1);  // one load for both
    // Synchronous: the page is there when the call returns.
    TextureLoadManager::Reset();
    EXPECT_TRUE(Texture_RequestLoad(pages[0], false, false, true, true));
    EXPECT_NE(Texture_Find(pages[0])->texture, nullptr);
    (void)group;
}

// Uses a page outside the group as a witness: its GPU copy must survive the group's flush and go
// only when it is flushed by its own handle.
TEST_F(TextureLoadManagerTest, PrefetchAndFlushWorkOnExactlyTheGroupsPages) {
    const int32_t group = TwoPageGroup();
    g_bundle["tex/ui_0.png"] = Image();
    g_bundle["tex/ui_1.png"] = Image();
    std::vector<uint8_t> pixels(16, 0xff);
    const int32_t other = Texture_CreateFromPixels(2, 2, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
    Texture_Prefetch(other);
    ASSERT_TRUE(Texture_IsReady(other));

    TextureLoadManager::SetImplicitLoading(false);  // prefetching loads all the same
    TextureGroup_Prefetch(group);
    EXPECT_FALSE(TextureGroup_IsReady(group));  // queued: ready a few frames later
    // Ends as soon as the group is ready, so the limit matters only if the load never completes.
    for (int frame = 0; frame < 20 && !TextureGroup_IsReady(group); ++frame) {
        TextureLoadManager::Update();
        RunReads();
    }
    EXPECT_TRUE(TextureGroup_IsReady(group));
    EXPECT_EQ(TextureGroup_GetStatus(group), 3);

    TextureGroup_Flush(group);
    EXPECT_FALSE(TextureGroup_IsReady(group));
    EXPECT_FALSE(Texture_IsReady(pages[0]));
    EXPECT_NE(Texture_Find(pages[0])->texture, nullptr);  // only the GPU copy went
    // Back to 2, loaded but not fetched, rather than 0: a flush gives up GPU memory only, and
    // nothing has to be read again.
    EXPECT_EQ(TextureGroup_GetStatus(group), 2);
    EXPECT_TRUE(Texture_IsReady(other));

    Texture_FlushPage(other);
    EXPECT_FALSE(Texture_IsReady(other));
    Texture_Prefetch(pages[1]);
    // Ready without a single update, because the texture kept in memory is enough for a new
    // upload.
    EXPECT_TRUE(Texture_IsReady(pages[1]));
}

// While a page waits it may show the texture of a placeholder sprite. The test follows that loan
// from its start, through the loss of the lender, to the page's own texture.
TEST_F(TextureLoadManagerTest, ALoadingPageBorrowsThePlaceholderUntilItsOwnTextureComes) {
    const int32_t group = TwoPageGroup();
    g_bundle["tex/ui_0.png"] = Image();
    std::vector<uint8_t> pixels(16, 0x80);
    // Static so that the captureless lambda below can reach it. It is assigned on the next line
    // and not in the initialiser, which would run only once per process.
    static int32_t holder = -1;
    holder = Texture_CreateFromPixels(2, 2, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
    g_TexturePlaceholderServices.spriteFirstPage = [](int32_t sprite) { return sprite == 4 ? holder : -1; };
    // This call does more than return null: implicit loading is on, so it also queues the group's
    // load that completes at the end of the test.
    EXPECT_EQ(Texture_Resolve(pages[0], false, false, false, true), nullptr);  // no placeholder set
    TextureLoadManager::SetLoadingSprite(4);
    TexturePage* p = Texture_Resolve(pages[0], false, false, false, true);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->borrowed);
    // The pointers are equal, so the texture is shared and not copied. That is why the lender's
    // unload has to find its borrowers.
    EXPECT_EQ(p->texture, Texture_Find(holder)->texture);
    EXPECT_EQ(TextureGroup_GetStatus(group), 1);  // borrowing is not loading

    // The placeholder goes: the borrower lets go of its texture instead of keeping a freed one.
    Texture_Unload(holder);
    EXPECT_EQ(Texture_Find(pages[0])->texture, nullptr);
    EXPECT_FALSE(Texture_Find(pages[0])->borrowed);

    // Watches the first page alone, because the file for the second is not in the bundle and the
    // group as a whole could never reach 3.
    for (int frame = 0; frame < 20 && !Texture_Find(pages[0])->texture; ++frame) {
        TextureLoadManager::Update();
        RunReads();
    }
    EXPECT_NE(Texture_Find(pages[0])->texture, nullptr);
    EXPECT_FALSE(Texture_Find(pages[0])->borrowed);
    // The fixture's TearDown does not cover these services, so the test clears them itself.
    g_TexturePlaceholderServices = {};
}

// Runs the load with real worker threads, then resets the manager in the middle of a second load.
TEST_F(TextureLoadManagerTest, FetchedPagesAreDecodedOnWorkersAndMadeOnTheMainThread) {
    const int32_t group = TwoPageGroup();
    g_bundle["tex/ui_0.png"] = Image();
    g_bundle["tex/ui_1.png"] = Image();
    JobManager jobs;
    jobs.Init(3);
    jobs.StartWorkers();
    Image_SetJobManager(&jobs);
    ASSERT_TRUE(TextureLoadManager::LoadGroup(group, true, true));
    // Real threads make a count of frames meaningless, so the limit is wall-clock time. The short
    // sleep in the loop gives the workers room to run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (TextureGroup_GetStatus(group) != 3 && std::chrono::steady_clock::now() < until) {
        TextureLoadManager::Update();
        RunReads();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(TextureGroup_GetStatus(group), 3);
    EXPECT_EQ(Texture_Find(pages[1])->deviceWidth, 2);

    // A reset while decodes are under way leaves the workers' bytes alone until they are done.
    TextureLoadManager::UnloadGroup(group);
    TextureLoadManager::Update();  // the cancelled request leaves the queue at the next frame
    ASSERT_TRUE(TextureLoadManager::LoadGroup(group, true, true));
    // Three frames with their reads carry the second load far enough for decodes to be queued or
    // running, without waiting for it to complete.
    for (int frame = 0; frame < 3; ++frame) {
        TextureLoadManager::Update();
        RunReads();
    }
    TextureLoadManager::Reset();
    // The decodes still queued finish (and hand back what the reset kept for them) before the
    // workers stop; a stop drops queued jobs unrun.
    const auto drained = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Looks at the state as well as the queue: a job already taken off the queue no longer counts
    // there, although its worker is still using the bytes.
    auto busy = [&] {
        for (int32_t i = 0; i < jobs.WorkerCount(); ++i)
            if (jobs.Worker(i)->QueuedCount() > 0 || jobs.Worker(i)->State() != kJobWorkerIdle) return true;
        return false;
    };
    while (busy() && std::chrono::steady_clock::now() < drained) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    jobs.Shutdown();
    // The job manager is a local, so the global pointer to it has to be cleared before the test
    // returns.
    Image_SetJobManager(nullptr);
}


// An "EMBI" body at offset 0 of an image with its names and entries after it.
std::vector<uint8_t> EmbiImage(uint32_t version, const std::vector<std::pair<std::string, int16_t>>& images,
                               uint32_t* bodyLength) {
    // The body takes 8 bytes for version and count and 8 for each image, one offset for the name
    // and one for the entry: 24 bytes for two images. Names and entries follow behind it.
    std::vector<uint8_t> bytes(8 + 8 * images.size());
    auto put = [&](size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
    put(0, version);
    put(4, uint32_t(images.size()));
    *bodyLength = uint32_t(bytes.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // The current size is stored before the name is appended, which makes it the offset at
        // which the name will begin. The entry's offset below works the same way.
        put(8 + 8 * i, uint32_t(bytes.size()));
        bytes.insert(bytes.end(), images[i].first.begin(), images[i].first.end());
        bytes.push_back(0);
        const TexturePageEntry entry{0, 0, 2, 2, 0, 0, 2, 2, 2, 2, images[i].second};
        put(12 + 8 * i, uint32_t(bytes.size()));
        const auto* raw = reinterpret_cast<const uint8_t*>(&entry);
        // Copies the eleven two-byte values and nothing beyond them: 22 bytes is the size of an
        // entry in the file, whatever size the struct has in memory.
        bytes.insert(bytes.end(), raw, raw + 22);
    }
    return bytes;
}

TEST_F(TextureLoadManagerTest, EmbeddedImagesAreFoundByNameAndTheFallbackStandsInLast) {
    const int32_t group = TwoPageGroup();
    std::vector<uint8_t> pixels(16, 0x80);
    const int32_t fallback = Texture_CreateFromPixels(2, 2, pixels.data(), 16, kTexFormatRGBA8);
    static int32_t holder = -1;
    holder = Texture_CreateFromPixels(2, 2, pixels.data(), 16, kTexFormatRGBA8);
    uint32_t length = 0;
    std::vector<uint8_t> embi =
        EmbiImage(1, {{"particle_disk", 0}, {"__fallbacktexture__", int16_t(fallback)}}, &length);
    ASSERT_TRUE(Texture_LoadEmbeddedImages(embi.data(), uint32_t(embi.size()), embi.data(), length));
    // The flag allows part of a name to match, so "disk" finds "particle_disk". Without it the
    // whole name is needed, as the failed lookup two lines further on shows.
    EXPECT_STREQ(Texture_FindEmbeddedImage("disk", true)->name, "particle_disk");
    EXPECT_STREQ(Texture_FindEmbeddedImage("particle_disk", false)->name, "particle_disk");
    EXPECT_EQ(Texture_FindEmbeddedImage("disk", false), nullptr);
    EXPECT_EQ(Texture_FindEmbeddedImage(nullptr, true), nullptr);
    EXPECT_EQ(Texture_Fallback(), nullptr);  // found once every chunk is read
    Texture_FindFallback();
    ASSERT_NE(Texture_Fallback(), nullptr);
    EXPECT_EQ(Texture_Fallback()->entry->page, fallback);

    // A page that cannot be drawn yet borrows the fallback, unless the loading placeholder is there.
    TextureLoadManager::SetImplicitLoading(false);
    TexturePage* p = Texture_Resolve(pages[0], false, false, false, true);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->borrowed);
    EXPECT_EQ(p->texture, Texture_Find(fallback)->texture);
    g_TexturePlaceholderServices.spriteFirstPage = [](int32_t) { return holder; };
    TextureLoadManager::SetLoadingSprite(1);
    EXPECT_EQ(Texture_Resolve(pages[1], false, false, false, true)->texture, Texture_Find(holder)->texture);
    g_TexturePlaceholderServices = {};
    EXPECT_EQ(TextureGroup_GetStatus(group), 0);  // borrowing is not loading

    // Other versions are refused; an empty table has no fallback.
    for (uint32_t version : {0u, 2u}) {
        std::vector<uint8_t> other = EmbiImage(version, {{"fallbacktexture", 0}}, &length);
        EXPECT_FALSE(Texture_LoadEmbeddedImages(other.data(), uint32_t(other.size()), other.data(), length)) << version;
    }
    // A name or an entry outside the image refuses the chunk whole.
    for (size_t word : {8u, 12u}) {
        // Page 0x0101 makes the image's last byte 0x01 in either byte order. A name that starts on
        // that byte has no terminator before the end, whereas a zero byte there would have passed
        // for an empty name.
        std::vector<uint8_t> forged = EmbiImage(1, {{"fallbacktexture", 0x0101}}, &length);
        const uint32_t outside = uint32_t(forged.size()) - 1;  // the last byte: no room for an entry, nor a name's end
        std::memcpy(forged.data() + word, &outside, 4);
        EXPECT_FALSE(Texture_LoadEmbeddedImages(forged.data(), uint32_t(forged.size()), forged.data(), length)) << word;
        // The table is left empty after the refusal, so names read earlier are not found either.
        EXPECT_EQ(Texture_FindEmbeddedImage("fallbacktexture", true), nullptr);
    }
    std::vector<uint8_t> none = EmbiImage(1, {}, &length);
    ASSERT_TRUE(Texture_LoadEmbeddedImages(none.data(), uint32_t(none.size()), none.data(), length));
    // Searching again also forgets the fallback found earlier, which would otherwise point into a
    // table that has been replaced.
    Texture_FindFallback();
    EXPECT_EQ(Texture_Fallback(), nullptr);
}


// Runs every job queued on the manager's workers here, on the test's thread: the loads take the
// same steps as with worker threads, in an order the test decides.
void RunJobs(JobManager& jobs) {
    for (bool ran = true; ran;) {
        ran = false;
        for (int32_t i = 0; i < jobs.WorkerCount(); ++i)
            while (jobs.Worker(i)->QueuedCount() > 0) {
                jobs.Worker(i)->RunOne();
                ran = true;
            }
    }
}

// The same load as with threads, but with every step made by the test, so that the way the pixels
// travelled can be checked exactly.
TEST_F(TextureLoadManagerTest, WithASynchronousExecutorAPageIsDecodedOnceOffTheMainPath) {
    const int32_t group = TwoPageGroup();
    g_bundle["tex/ui_0.png"] = Image();
    g_bundle["tex/ui_1.png"] = Image();
    JobManager jobs;
    // Without StartWorkers the jobs stay queued until RunJobs takes them, so there is no timing to
    // wait for and a count of frames is a fair limit.
    jobs.Init(3);  // no threads: the test runs the jobs
    Image_SetJobManager(&jobs);
    ASSERT_TRUE(TextureLoadManager::LoadGroup(group, true, true));
    for (int frame = 0; frame < 20 && TextureGroup_GetStatus(group) != 3; ++frame) {
        TextureLoadManager::Update();
        RunReads();
        RunJobs(jobs);
    }
    EXPECT_EQ(TextureGroup_GetStatus(group), 3);
    for (int32_t page : pages) {
        const DeviceTexture* t = Texture_Find(page)->texture;
        ASSERT_NE(t, nullptr);
        // Made from the worker's pixels: no encoded copy kept to be decoded again here.
        EXPECT_EQ(t->blob, nullptr);
        ASSERT_NE(t->pixels, nullptr);
        // 2 x 2 texels of 4 bytes are 16 bytes, and each must be the 0x40 that Image encoded.
        EXPECT_EQ(std::vector<uint8_t>(t->pixels, t->pixels + 16), std::vector<uint8_t>(16, 0x40));
        EXPECT_NE(t->gpu, nullptr);
    }
    // The global pointer is cleared before the shutdown, so no new decode can be handed to a
    // manager that is stopping.
    Image_SetJobManager(nullptr);
    jobs.Shutdown();
}

// The arguments of one postResult call. The defaulted comparison lets a test compare the whole
// list, which also catches a result that is posted twice.
struct PostedResult {
    std::string file;
    int32_t sprite, http, status;
    bool operator==(const PostedResult&) const = default;
};
std::vector<PostedResult> g_posted;
int32_t g_framesFreed = 0;
// The answers the sprite hooks give: whether the sprite still exists, and whether it accepts what
// was loaded. They are globals because the hooks cannot capture the fixture.
bool g_spriteAlive = true, g_spriteTakes = true;
// What the sprite saw when it took the request: atlas pages read, and decoded.
int32_t g_atlasRead = 0, g_atlasDecoded = 0;

// Adds the sprite side to the load manager's fixture. Requests are added by hand, moved on with
// SetRequestState, and their outcome is collected in g_posted.
class ImageRequestTest : public TextureLoadManagerTest {
protected:
    void SetUp() override {
        TextureLoadManagerTest::SetUp();
        g_posted.clear();
        g_framesFreed = g_atlasRead = g_atlasDecoded = 0;
        g_spriteAlive = g_spriteTakes = true;
        ImageRequestServices& s = g_ImageRequestServices;
        s.spriteExists = [](int32_t) { return g_spriteAlive; };
        // Looks into the request at the moment it is offered to the sprite and counts the atlas
        // pages that have file bytes and those that have pixels. The counters add up over calls,
        // so a test that runs several cases resets them.
        s.loadFromRequest = [](TextureLoadRequest& r) {
            for (const auto& page : r.atlasPages) {
                g_atlasRead += page.data != nullptr;
                g_atlasDecoded += page.pixels != nullptr;
            }
            return g_spriteTakes;
        };
        s.postResult = [](const char* file, int32_t sprite, int32_t http, int32_t status) {
            g_posted.push_back({file, sprite, http, status});
        };
        jobs.Init(2);
        Image_SetJobManager(&jobs);
    }
    void TearDown() override {
        // The reset comes first so that no new work is queued, then the jobs still waiting are run
        // by hand, since a shutdown would drop them without running them.
        TextureLoadManager::Reset();
        RunJobs(jobs);
        Image_SetJobManager(nullptr);
        jobs.Shutdown();
        g_ImageRequestServices = {};
        TextureLoadManagerTest::TearDown();
    }
    // The request is made with new and never deleted by the tests: it belongs to the load manager
    // once it has been added.
    static TextureLoadRequest* Request(const char* file, bool prefetch = false) {
        auto* r = new TextureLoadRequest;
        r->sprite = 5;
        r->fileName = file;
        r->prefetch = prefetch;
        static int frames = 0;
        // A dummy address that makes the request look as if it had frames. Nothing is really
        // freed: the callback only counts how often the manager gave the frames back.
        r->frames = &frames;
        r->freeFrames = [](void*) { ++g_framesFreed; };
        return r;
    }
    // One round in the order in which the steps depend on each other: the update issues reads, the
    // reads supply bytes, and the jobs decode them for the next update.
    void Frames() {
        for (int frame = 0; frame < 10; ++frame) {
            TextureLoadManager::Update();
            RunReads();
            RunJobs(jobs);
        }
    }
    JobManager jobs;
};

// Each case reaches a different ending by the state it sets, by the hooks' answers or by a cancel,
// and must post exactly one result.
TEST_F(ImageRequestTest, TheSpriteSidesOutcomesArePostedWithTheirStatus) {
    struct Case {
        const char* what;
        int32_t setState;  // what the sprite side moves the request to
        bool alive, takes, deleted;
        int32_t status, framesFreed;
    };
    const Case cases[] = {
        {"taken", 6, true, true, false, 0, 0},
        {"sprite deleted", 6, true, true, true, -2, 1},
        {"sprite gone from the table", 6, false, true, false, -3, 1},
        {"read failed", 13, true, true, false, -4, 1},
        {"download empty", 14, true, true, false, -5, 1},
        {"refused", 6, true, false, false, -6, 1},
    };
    for (const Case& c : cases) {
        g_posted.clear();
        g_framesFreed = 0;
        g_spriteAlive = c.alive;
        g_spriteTakes = c.takes;
        const int32_t id = TextureLoadManager::AddImageRequest(Request("hero.png"));
        EXPECT_EQ(TextureLoadManager::QueuedImageRequests(), 1);
        TextureLoadManager::Update();
        EXPECT_TRUE(g_posted.empty()) << c.what << ": waits for the sprite side";
        // The cancel comes before the state moves on. The request is not dropped silently: it
        // still posts its result, with -2, and gives its frames back.
        if (c.deleted) TextureLoadManager::CancelSpriteRequests(5);
        ASSERT_TRUE(TextureLoadManager::SetRequestState(id, c.setState));
        Frames();
        EXPECT_EQ(g_posted, (std::vector<PostedResult>{{"hero.png", 5, 200, c.status}})) << c.what;
        // The frames are given back once in every case except "taken", where they pass to the
        // sprite and the manager must leave them alone.
        EXPECT_EQ(g_framesFreed, c.framesFreed) << c.what;
        EXPECT_EQ(TextureLoadManager::QueuedImageRequests(), 0) << c.what;
        EXPECT_FALSE(TextureLoadManager::SetRequestState(id, 6)) << c.what << ": freed";
    }
}

// State 2 starts the reading of the atlas pages. With prefetch they are decoded too, without it
// the sprite receives the file bytes alone.
TEST_F(ImageRequestTest, ASkeletonsAtlasPagesAreReadAndDecodedWhenPrefetched) {
    g_save["atlas_0.png"] = Image();
    g_bundle["atlas_1.png"] = Image();
    struct Case {
        bool prefetch;
        std::vector<std::string> pages;
        int32_t status, read, decoded;
    };
    const Case cases[] = {
        {true, {"atlas_0.png", "atlas_1.png"}, 0, 2, 2},
        {false, {"atlas_0.png", "atlas_1.png"}, 0, 2, 0},
        {true, {"missing.png"}, -3, 0, 0},  // nothing read: nothing to decode
        {true, {}, -3, 0, 0},
    };
    for (const Case& c : cases) {
        g_posted.clear();
        // The hook adds to these counters, so without this reset the second case would see the two
        // pages of the first.
        g_atlasRead = g_atlasDecoded = 0;
        TextureLoadRequest* r = Request("hero.json", c.prefetch);
        r->skeletonJson = "{}";
        r->skeletonAtlas = "atlas";
        for (const std::string& name : c.pages) r->atlasPages.push_back({name});
        const int32_t id = TextureLoadManager::AddImageRequest(r);
        ASSERT_TRUE(TextureLoadManager::SetRequestState(id, 2));
        Frames();
        ASSERT_EQ(g_posted.size(), 1u) << c.prefetch;
        EXPECT_EQ(g_posted[0].status, c.status) << c.prefetch << " " << c.pages.size();
        EXPECT_EQ(g_atlasRead, c.read) << c.prefetch;
        EXPECT_EQ(g_atlasDecoded, c.decoded) << c.prefetch;
    }
}

// The decodes finish at a time and in an order the test does not control, and the request must
// still wait for both pages before the sprite is called.
TEST_F(ImageRequestTest, AtlasPagesDecodedOnWorkerThreadsReachTheSprite) {
    jobs.StartWorkers();
    g_bundle["atlas_0.png"] = Image();
    g_bundle["atlas_1.png"] = Image();
    TextureLoadRequest* r = Request("hero.json", true);
    r->skeletonJson = "{}";
    for (const char* name : {"atlas_0.png", "atlas_1.png"}) r->atlasPages.push_back({name});
    const int32_t id = TextureLoadManager::AddImageRequest(r);
    ASSERT_TRUE(TextureLoadManager::SetRequestState(id, 2));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Runs until the result is posted, not until the decodes are done, because the result comes
    // last. RunJobs is left out since the started workers take the jobs themselves.
    while (g_posted.empty() && std::chrono::steady_clock::now() < until) {
        TextureLoadManager::Update();
        RunReads();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].status, 0);
    EXPECT_EQ(g_atlasDecoded, 2);
}

}  // namespace texture_load_manager_test
