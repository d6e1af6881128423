// The texture and texture-group built-ins as scripts call them, on groups written by the data-file
// builder's "TGIN" writer: residency, prefetch and flush, the group lists, loads and unloads, the
// load manager's mode, the texture log lines, the UV and scale queries and the group debug view.
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runner/builtin/misc_builtins.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/texture_builtins.h"
#include "runner/graphics/texture_group.h"
#include "runner/graphics/texture_load_manager.h"
#include "runner/graphics/texture_page.h"
#include "runner/datafile/texture_page_chunks.h"
#include "runner/script/error/error.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/instance/chunk_image.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"
#include "tools/datafile/texture_group_chunks.h"

namespace texture_builtins_test {

// The bundle as the tests see it: file names with directory, such as "tex/ui_0.png", mapped to
// encoded bytes. FileCopy is the one reader, and both bundle hooks installed by SetUp go through
// it, so a load finds a file here or finds none.
std::map<std::string, std::vector<uint8_t>> g_files;

// Returns a malloc'd copy that the receiver owns. The freeFile hook hands it to std::free, so the
// allocation here and that hook must change together. For an unknown name the result is null and
// *size is left untouched, so a caller has to set the size beforehand.
uint8_t* FileCopy(const char* name, size_t* size) {
    const auto it = g_files.find(name);
    if (it == g_files.end()) return nullptr;
    auto* block = static_cast<uint8_t*>(std::malloc(it->second.size()));
    std::memcpy(block, it->second.data(), it->second.size());
    *size = it->second.size();
    return block;
}

// The data file's groups: "__QZ__default" (type 0, page 0 in the file), "ui" (dynamic, pages 1
// and 2 in "tex", with sprites, fonts and tile sets) and "empty" (dynamic, nothing).
std::vector<TextureGroupRecord> Groups() {
    // After the type come four lists: pages, sprites, fonts and tile sets. The pages are numbers
    // within the data file, not runtime handles, until SetUp remaps them. The list getter test
    // relies on these numbers, so a change here has to be made there too.
    return {
        {"__QZ__default", "", ".png", 0, {0}, {}, {}, {}},
        {"ui", "tex", ".png", 1, {1, 2}, {4, 9}, {2}, {7, 8, 11}},
        {"empty", "", ".qoi", 1, {}, {}, {}, {}},
    };
}

class TextureBuiltinsTest : public GraphicsTest, public BuiltinCaller {
protected:
    // Prepares the process-wide state in order: tables emptied, built-ins registered, file hooks
    // installed, then the groups read and their pages linked. A test therefore starts with "ui"
    // unloaded and its files waiting in the bundle.
    void SetUp() override {
        GraphicsTest::SetUp();
        // The harness sits in an optional so that it is built after the graphics base is up and
        // destroyed before that base goes down. It keeps a pointer to the clock, which is declared
        // before it and so outlives it.
        runtime.emplace(&clock);
        Texture_DeleteAll();
        TextureGroup_DeleteAll();
        TextureLoadManager::Reset();
        Texture_SetDebugLevel(0);
        Texture_RegisterFunctions(true);
        g_files.clear();
        // Every read is done when it is asked for: the loads run the same steps, only sooner.
        TextureFileServices& f = g_TextureFileServices;
        f.readBundleFile = FileCopy;
        // Calls done before returning, so no test here has to pump reads. A missing file still
        // answers true and reaches done as a null block with size 0, which makes the failure
        // arrive through the callback and not through the return value.
        f.readBundleFileAsync = [](const char* name, void (*done)(uint8_t*, size_t, void*), void* user) {
            size_t size = 0;
            uint8_t* block = FileCopy(name, &size);
            done(block, size, user);
            return true;
        };
        f.freeFile = [](uint8_t* block) { std::free(block); };
        // The overlay state is a global that the mode test writes to. It is copied here and put
        // back by TearDown, so an opened view does not carry over into another test.
        savedOverlay = g_DebugOverlay;

        // The chunk goes through the real builder and is then searched for in the finished image,
        // so writer and reader are tested against each other. The buffer is a member because the
        // reader is given pointers into it, and it stays in place for the whole test.
        DataFileBuilder b;
        b.Gen8(DataFileBuilder::Header{});
        WriteTextureGroups(b, Groups());
        image = b.Build();
        const auto [at, length] = frame_test::FindChunk(image, "TGIN");
        ASSERT_NE(at, 0u);
        ASSERT_TRUE(TextureGroup_LoadChunk(image.data(), uint32_t(image.size()), image.data() + at, length));
        std::vector<uint8_t> pixels(16, 0xff);
        // Page 0 has its pixels from the start: 2 x 2 texels of 4 bytes make the 16 bytes passed.
        // Pages 1 and 2 get only a size and a slot, i - 1, so their images have to come from
        // ui_0.png and ui_1.png.
        pages[0] = Texture_CreateFromPixels(2, 2, pixels.data(), 16, kTexFormatRGBA8);
        for (uint32_t i = 1; i < 3; ++i) pages[i] = Texture_CreateFromChunkEntry({i, 0, 0, nullptr, 0, 2, 2, i - 1});
        // Replaces the file's page numbers by handles, so the list {1, 2} of "ui" becomes
        // {pages[1], pages[2]}. The vector is indexed by file page number, so its order matters.
        // Linking comes afterwards and gives the pages their group index.
        TextureGroup_RemapPages({pages[0], pages[1], pages[2]});
        TextureGroup_LinkPages();
        g_files["tex/ui_0.png"] = g_files["tex/ui_1.png"] = PagePng();
    }
    // Takes things down while what they depend on still stands: kept script values are released
    // before the harness goes, and the file hooks are cleared only after the load manager, groups
    // and pages are gone, so freeFile is there for as long as they run.
    void TearDown() override {
        Release();
        runtime.reset();
        g_DebugOverlay = savedOverlay;
        g_TextureBuiltinServices = {};
        g_TextureGroupDebugServices = {};
        Texture_SetDebugLevel(0);
        TextureLoadManager::Reset();
        TextureGroup_DeleteAll();
        Texture_DeleteAll();
        g_TextureFileServices = {};
        GraphicsTest::TearDown();
    }
    static std::vector<uint8_t> PagePng() {
        using namespace image_fixtures;
        // A row of two RGBA texels is 8 bytes, so two rows of 0x40 describe the 2 x 2 image that
        // the page entries promise.
        return image_fixtures::Png(2, 2, PNG_COLOR_TYPE_RGBA, 8, {Bytes(8, 0x40), Bytes(8, 0x40)});
    }
    // Twenty updates are a generous fixed budget and not an exact count. A load advances in steps
    // over several frames, and with the reads answered at once nothing else needs to be driven
    // between them.
    void RunFrames() {
        for (int frame = 0; frame < 20; ++frame) TextureLoadManager::Update();
    }

    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    std::vector<uint8_t> image;
    // Handles indexed by the page number in the data file, so pages[0] belongs to the default
    // group and the other two to "ui".
    int32_t pages[3] = {-1, -1, -1};
    DebugOverlayState savedOverlay;
};

// Compares what the reader made of the chunk with the records that were written, then checks the
// links from pages back to their groups.
TEST_F(TextureBuiltinsTest, TheWrittenGroupsReadBackWithTheirTextsTypesAndLists) {
    ASSERT_EQ(TextureGroup_Count(), 3);
    const std::vector<TextureGroupRecord> written = Groups();
    for (int32_t i = 0; i < 3; ++i) {
        const TextureGroup* g = TextureGroup_Get(i);
        const TextureGroupRecord& w = written[size_t(i)];
        EXPECT_STREQ(g->name, w.name.c_str());
        EXPECT_STREQ(g->extension, w.extension.c_str());
        // An empty directory reads back as a null pointer and not as an empty string, so code
        // using the field has to test for null.
        if (w.directory.empty()) EXPECT_EQ(g->directory, nullptr) << w.name;
        else EXPECT_STREQ(g->directory, w.directory.c_str());
        EXPECT_EQ(g->type, w.type);
        // A group of type 0 counts as loaded as soon as it is read, while a dynamic one starts
        // unloaded.
        EXPECT_EQ(g->loaded, w.type == 0);
        EXPECT_EQ(g->pages.size(), w.pages.size());
        EXPECT_EQ(g->spriteCount, int32_t(w.sprites.size()));
        EXPECT_EQ(g->fontCount, int32_t(w.fonts.size()));
        EXPECT_EQ(g->tilesetCount, int32_t(w.tilesets.size()));
    }
    EXPECT_EQ(TextureGroup_Get(1)->pages, (std::vector<int32_t>{pages[1], pages[2]}));
    EXPECT_EQ(Texture_Find(pages[0])->group, 0);
    EXPECT_TRUE(Texture_Find(pages[0])->internal);
    EXPECT_FALSE(Texture_Find(pages[2])->internal);

    // A version the reader does not know is refused whole.
    DataFileBuilder b;
    b.Gen8(DataFileBuilder::Header{});
    // The last argument replaces the default version number, so this chunk differs from the
    // accepted one in its version alone.
    WriteTextureGroups(b, Groups(), 2);
    std::vector<uint8_t> newer = b.Build();
    const auto [at, length] = frame_test::FindChunk(newer, "TGIN");
    EXPECT_FALSE(TextureGroup_LoadChunk(newer.data(), uint32_t(newer.size()), newer.data() + at, length));
}

// Runs the same five calls against each getter: a filled group, an empty one, an unknown name, a
// number, and the wrong number of arguments.
TEST_F(TextureBuiltinsTest, ListGettersGiveTheGroupsNumbersAndNeedExactlyOneArgument) {
    struct Case {
        const char* builtin;
        std::vector<double> ui;
    };
    const Case cases[] = {
        {"texturegroup_get_textures", {double(pages[1]), double(pages[2])}},
        {"texturegroup_get_sprites", {4, 9}},
        {"texturegroup_get_fonts", {2}},
        {"texturegroup_get_tilesets", {7, 8, 11}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Numbers(Call(c.builtin, {Str("ui")})), c.ui) << c.builtin;
        EXPECT_EQ(Numbers(Call(c.builtin, {Str("empty")})), std::vector<double>{}) << c.builtin;
        EXPECT_EQ(Numbers(Call(c.builtin, {Str("missing")})), std::vector<double>{}) << c.builtin;
        // A number is not taken as a group index. Index 1 would be "ui", yet the answer is an
        // empty list, the same as for an unknown name and without an error.
        EXPECT_EQ(Numbers(Call(c.builtin, {Num(1)})), std::vector<double>{}) << c.builtin;
        EXPECT_EQ(Error(c.builtin, {}), std::string(c.builtin) + "() - needs the name of the texture group");
        EXPECT_EQ(Error(c.builtin, {Str("ui"), Str("ui")}), std::string(c.builtin) + "() - needs the name of the texture group");
    }
    const RValue names = Call("texturegroup_get_names", {});
    ASSERT_EQ(names.Kind(), VALUE_ARRAY);
    std::vector<std::string> texts;
    // The names come in table order, which makes a position in this array the index that
    // TextureGroup_Get takes.
    for (int32_t i = 0; i < names.arr->length; ++i) texts.push_back(RValue_StringText(names.arr->elements[i]));
    EXPECT_EQ(texts, (std::vector<std::string>{"__QZ__default", "ui", "empty"}));
}

// First the refusals with their console lines, then one group taken through its states: 0
// unloaded, 1 loading, 2 loaded but not on the GPU, 3 fetched to the GPU.
TEST_F(TextureBuiltinsTest, LoadUnloadAndStatusAnswerWithTheirCodesAndLines) {
    platform_test::ConsoleCapture console;
    // Loading the default group answers 0, as a success does, although it prints a line. Unloading
    // the same group answers -1.
    EXPECT_EQ(Number("texturegroup_load", {Str("__QZ__default")}), 0);
    EXPECT_EQ(Number("texturegroup_load", {Str("missing")}), -1);
    EXPECT_EQ(Number("texturegroup_load", {Num(5)}), -1);
    EXPECT_EQ(Number("texturegroup_unload", {Str("__QZ__default")}), -1);
    EXPECT_EQ(Number("texturegroup_unload", {Str("missing")}), -1);
    EXPECT_EQ(Number("texturegroup_unload", {Num(1)}), -1);
    EXPECT_EQ(Number("texturegroup_get_status", {Str("missing")}), -1);
    EXPECT_EQ(Number("texturegroup_get_status", {Num(1)}), -1);
    // Eight calls give five lines: the three that pass a number in place of a name answer -1
    // without printing.
    EXPECT_EQ(console.Text(),
              "TextureLoadManager::LoadGroup(): Only dynamic groups can be loaded with texturegroup_load() - "
              "\"__QZ__default\" is of type Default\n"
              "texturegroup_load(): Texture group \"missing\" not found\n"
              "TextureLoadManager::UnloadGroup(): Texture group __QZ__default is in WAD and can't be unloaded\n"
              "texturegroup_unload(): Texture group \"missing\" not found\n"
              "texturegroup_get_status(): Texture group \"missing\" not found\n");

    EXPECT_EQ(Number("texturegroup_get_status", {Str("ui")}), 0);
    EXPECT_EQ(Number("texturegroup_load", {Str("ui")}), 0);
    EXPECT_EQ(Number("texturegroup_load", {Str("ui")}), -1);  // already under way
    EXPECT_EQ(Number("texturegroup_get_status", {Str("ui")}), 1);
    EXPECT_EQ(Number("texture_is_ready", {Str("ui")}), 0);
    RunFrames();
    EXPECT_EQ(Number("texturegroup_get_status", {Str("ui")}), 3);
    EXPECT_EQ(Number("texture_is_ready", {Str("ui")}), 1);
    EXPECT_EQ(Number("texture_is_ready", {Num(pages[1])}), 1);
    EXPECT_EQ(Number("texture_is_ready", {Num(99)}), 0);

    EXPECT_EQ(Number("texturegroup_unload", {Str("ui")}), 0);
    EXPECT_EQ(Number("texturegroup_get_status", {Str("ui")}), 0);
    // The unload drops the page's texture itself, unlike a flush, so the load below has to read
    // the files again.
    EXPECT_EQ(Texture_Find(pages[1])->texture, nullptr);
    // Loaded without fetching: loaded, not on the GPU.
    EXPECT_EQ(Number("texturegroup_load", {Str("ui"), Num(0)}), 0);
    RunFrames();
    EXPECT_EQ(Number("texturegroup_get_status", {Str("ui")}), 2);
}

// The same built-ins take either a group name or a page handle. The test crosses the two forms to
// show that neither reaches beyond the pages it names.
TEST_F(TextureBuiltinsTest, PrefetchAndFlushTouchExactlyTheNamedPages) {
    platform_test::ConsoleCapture console;
    Call("texture_prefetch", {Str("ui")});
    RunFrames();
    // No frames are run for this page: its pixels are already in memory, so the prefetch makes it
    // ready within the call.
    Call("texture_prefetch", {Num(pages[0])});
    EXPECT_EQ(Number("texture_is_ready", {Str("ui")}), 1);
    EXPECT_EQ(Number("texture_is_ready", {Num(pages[0])}), 1);

    // The answer is -1 even though the flush worked, as the next two checks show, so the result
    // says nothing about success.
    EXPECT_EQ(Number("texture_flush", {Str("ui")}), -1);
    EXPECT_EQ(Number("texture_is_ready", {Str("ui")}), 0);
    EXPECT_NE(Number("texturegroup_get_status", {Str("ui")}), 3);
    EXPECT_EQ(Number("texture_is_ready", {Num(pages[0])}), 1);  // not in the group
    Call("texture_flush", {Num(pages[0])});
    EXPECT_EQ(Number("texture_is_ready", {Num(pages[0])}), 0);
    Call("texture_flush", {Num(1000)});  // names nothing: nothing happens

    Call("texture_prefetch", {Str("missing")});
    Call("texture_flush", {Str("missing")});
    EXPECT_EQ(Number("texture_is_ready", {Str("missing")}), 0);
    // Each of the three built-ins reports an unknown group once. The flush of handle 1000 above
    // leaves no line, so only names are reported.
    EXPECT_EQ(console.Text(),
              "texture_prefetch(): Texture group missing not found\n"
              "texture_flush(): Texture group missing not found\n"
              "texture_is_ready(): Texture group missing not found\n");
}

// The arguments are, in order, explicit loading, the debug view and the loading sprite. One that
// is left out must leave its setting as it was.
TEST_F(TextureBuiltinsTest, SetModeAppliesOnlyTheArgumentsGiven) {
    g_TextureBuiltinServices.spriteExists = [](int32_t sprite) { return sprite == 3; };
    // A bit that is not the group view's is set beforehand, to show that opening and closing that
    // view leaves the other bits alone.
    g_DebugOverlay.openMask = 0x2;
    Call("texturegroup_set_mode", {});
    EXPECT_TRUE(TextureLoadManager::ImplicitLoading());
    EXPECT_FALSE(TextureLoadManager::DebugView());
    EXPECT_EQ(g_DebugOverlay.openMask, 0x2u);

    Call("texturegroup_set_mode", {Num(1)});
    EXPECT_FALSE(TextureLoadManager::ImplicitLoading());
    Call("texturegroup_set_mode", {Num(0), Num(1), Num(3)});
    EXPECT_TRUE(TextureLoadManager::ImplicitLoading());
    EXPECT_TRUE(TextureLoadManager::DebugView());
    // Opening the view adds its own bit 0x80 and the shown flag to the 0x2 already there.
    EXPECT_EQ(g_DebugOverlay.openMask, 0x2u | 0x80u | DebugOverlayState::kShown);
    EXPECT_EQ(TextureLoadManager::LoadingSprite(), 3);

    platform_test::ConsoleCapture console;
    Call("texturegroup_set_mode", {Num(0), Num(0), Num(999)});
    EXPECT_EQ(console.Text(), "texturegroup_mode: Specified sprite 999 does not exist, switching back to default\n");
    // A sprite that does not exist resets the setting to -1 and does not keep the earlier sprite
    // 3.
    EXPECT_EQ(TextureLoadManager::LoadingSprite(), -1);
    EXPECT_FALSE(TextureLoadManager::DebugView());
    EXPECT_EQ(g_DebugOverlay.openMask, 0x2u | DebugOverlayState::kShown);  // only the view's bit goes
}

TEST_F(TextureBuiltinsTest, UploadsAndFlushesAreLoggedByLevel) {
    platform_test::ConsoleCapture console;
    std::vector<uint8_t> pixels(16, 0x20);
    // This page is in no group, which is what separates level 2 from level 1 below.
    const int32_t loose = Texture_CreateFromPixels(2, 2, pixels.data(), 16, kTexFormatRGBA8);
    struct Case {
        int32_t level;
        std::string expected;
    };
    const std::string grouped = "Texture unpacked - Group: \"__QZ__default\", Texture ID: " + std::to_string(pages[0]) +
                                ", Width: 2, Height 2\nTexture flushed - Group: \"__QZ__default\", Texture ID: " +
                                std::to_string(pages[0]) + ", Width: 2, Height 2\n";
    const std::string none = "Texture unpacked - Group: None, Texture ID: " + std::to_string(loose) +
                             ", Width: 2, Height 2\nTexture flushed - Group: None, Texture ID: " + std::to_string(loose) +
                             ", Width: 2, Height 2\n";
    // The levels build on each other: 0 logs nothing, 1 logs pages that have a group, and 2 adds
    // those without one, printed as "Group: None".
    const Case cases[] = {{0, ""}, {1, grouped}, {2, grouped + none}};
    for (const Case& c : cases) {
        Call("texture_debug_messages", {Num(c.level)});
        platform_test::CapturedConsole().clear();
        for (int32_t page : {pages[0], loose}) {
            Texture_Prefetch(page);
            // Flushing after each prefetch also takes the page off the GPU again. Without it the
            // next level's prefetch would find the page ready and have nothing to unpack.
            Texture_FlushPage(page);
        }
        EXPECT_EQ(console.Text(), c.expected) << "level " << c.level;
    }

    // A page loaded from its file says so.
    platform_test::CapturedConsole().clear();
    // Neither prefetched nor queued, so the files are read and their lines written before the call
    // returns. The level is still 2 from the last case.
    TextureLoadManager::LoadGroup(1, false, false);
    EXPECT_NE(console.Text().find("Loaded texture - tex/ui_0.png - " + std::to_string(PagePng().size())), std::string::npos)
        << console.Text();
}

// Calls the routines directly through function pointers and covers both kinds of handle: one for
// an entry on a page and one for the page itself.
TEST_F(TextureBuiltinsTest, GraphicsFamilyQueriesMeasureEntriesAndCheckTheScale) {
    // A 32 x 16 page, and an entry of 8 x 4 at (4, 2), trimmed from 10 x 8.
    std::vector<uint8_t> pixels(32 * 16 * 4, 0);
    const int32_t page = Texture_CreateFromPixels(32, 16, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
    // Static because the handle is made from the entry's address, so the entry must not vanish
    // with the stack frame.
    static TexturePageEntry entry;
    entry = {4, 2, 8, 4, 1, 3, 8, 4, 10, 8, int16_t(page)};
    const int32_t handle = TPE_Handle(&entry);
    // The result starts as -1, a value none of the queries below expects, so a routine that writes
    // nothing is noticed. Keep holds the result for the fixture to release.
    auto call = [&](void (*routine)(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*), std::vector<RValue> args) {
        RValue result;
        result.InitReal(-1);
        routine(result, nullptr, nullptr, int32_t(args.size()), args.data());
        return Keep(result);
    };
    // The corners are divided by the page size: 4/32, 2/16, (4 + 8)/32 and (2 + 4)/16. Then come
    // the trim offsets 1 and 3, and the share of the untrimmed size that is left, 8/10 and 4/8.
    EXPECT_EQ(Numbers(call(F_TextureGetUvs, {Num(handle)})),
              (std::vector<double>{4.0 / 32, 2.0 / 16, 12.0 / 32, 6.0 / 16, 1, 3, 0.8, 0.5}));
    // A page number, a negative, zero and the entry count are not entry handles. They answer with
    // the whole texture, untrimmed, and raise no error.
    for (double notEntry : {double(page), -1.0, 0.0, double(TexturePage_Count())})
        EXPECT_EQ(Numbers(call(F_TextureGetUvs, {Num(notEntry)})), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}))
            << notEntry;
    // The page is 32 texels wide and the answer is still 1, so these two do not report a size in
    // texels.
    EXPECT_EQ(call(F_TextureGetWidth, {Num(page)}).real, 1.0);
    EXPECT_EQ(call(F_TextureGetHeight, {Num(99)}).real, 1.0);

    EXPECT_EQ(Texture_PageOfHandle(handle), page);
    call(F_TexturePreload, {Num(handle)});
    EXPECT_TRUE(Texture_IsReady(page));

    // 3 and 6 are positive but not powers of two, while 0 and -2 are not positive.
    for (double bad : {3.0, 0.0, -2.0, 6.0}) {
        try {
            call(F_TextureGlobalScale, {Num(bad)});
            ADD_FAILURE() << bad << " was accepted";
        } catch (const QZZVSException& e) {
            EXPECT_EQ(std::string(e.Message()), "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
        }
    }
    call(F_TextureGlobalScale, {Num(4)});
    EXPECT_EQ(Image_GetTextureGlobalScale(), 4);
    // The scale is global and the fixture does not restore it, so it is set back to 1 here for the
    // tests that follow.
    Image_SetTextureGlobalScale(1);
}

// Draws into a list of strings through hooks, so position, colours, text and order are all
// compared at once.
TEST_F(TextureBuiltinsTest, TheDebugViewListsTheGamesGroupsWithTheirStatus) {
    // Static, because the hook is a plain function pointer and its lambda cannot capture a local.
    static std::vector<std::string> drawn;
    drawn.clear();
    TextureGroup_DrawDebugInfo();  // nothing to draw with: nothing drawn
    EXPECT_TRUE(drawn.empty());
    g_TextureGroupDebugServices.text = [](float x, float y, uint32_t outline, uint32_t colour, const char* text) {
        char line[300];
        std::snprintf(line, sizeof line, "%g,%g %08X/%08X %s", double(x), double(y), outline, colour, text);
        drawn.push_back(line);
    };
    g_TextureGroupDebugServices.lineHeight = [] { return 10.0f; };
    // A name wider than the column's least width pushes the status column right.
    g_TextureGroupDebugServices.textWidth = [](const char* text) { return std::strcmp(text, "empty") == 0 ? 250.0f : 40.0f; };
    TextureLoadManager::LoadGroup(1, true, true);
    TextureGroup_DrawDebugInfo();
    // The default group is left out. The widest name measures 250, so the status column starts at
    // 10 + 250 plus a gap of 20, which is 280. The rows are one line height of 10 apart.
    EXPECT_EQ(drawn, (std::vector<std::string>{
                         "10,100 FF000000/FFFFFFFF Texture Group Info",
                         "10,120 FF000000/FFFFFFFF Name:",
                         "280,120 FF000000/FFFFFFFF Status:",
                         "10,130 FF000000/FFFFFFFF ui",
                         "280,130 FF000000/FFFFFFFF Loading",
                         "10,140 FF000000/FFFFFFFF empty",
                         "280,140 FF000000/FFFFFFFF Unloaded",
                     }));
    RunFrames();
    drawn.clear();
    TextureGroup_DrawDebugInfo();
    // Index 4 is the status of "ui": the title, two headings and the group's name come before it.
    EXPECT_EQ(drawn[4], "280,130 FF000000/FFFFFFFF Fetched");
    TextureLoadManager::UnloadGroup(1);
    drawn.clear();
    TextureGroup_DrawDebugInfo();
    EXPECT_EQ(drawn[4], "280,130 FF000000/FFFFFFFF Unloaded");
}

}  // namespace texture_builtins_test
