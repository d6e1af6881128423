// A skeleton sprite's data: the "SPRT" skeleton block written by the data-file builder (and bad
// blocks), file pairs read through the sprite's file service, paths, pages and name lists.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "runner/datafile/texture_page_chunks.h"
#include "runner/sprite/sprite_builtins.h"
#include "runner/sprite/sprite_chunk.h"
#include "tests/support/builtin_call.h"
#include "tests/instance/chunk_image.h"
#include "tests/skeleton/skeleton_world.h"
#include "tools/datafile/sprite_chunks.h"

namespace skeleton_test {
namespace skeleton_data_test {

class SkeletonDataTest : public SkeletonWorld {
protected:
    void SetUp() override {
        SkeletonWorld::SetUp();
        savedRead_ = g_SpriteBuiltinServices.readFile;
        Files().clear();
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
        DataFileBuilder b;
        DataFileBuilder::Header header;
        header.majorVersion = majorVersion;
        b.Gen8(header);
        std::vector<DataFileBuilder::PageEntry> entries(2);
        entries[0].page = 3;
        entries[1].page = 4;
        const auto labels = b.Tpag(entries);
        skeleton.frames = {labels[0], labels[1]};
        WriteSprites(b, {skeleton}, majorVersion >= 2);
        return b.Build();
    }
    static bool Read(std::vector<uint8_t>& image) {
        if (!frame_test::ReadChunk(image, "TPAG", TPAG_Load)) return false;
        TexturePage_LoadFileEntries();
        const auto [at, length] = frame_test::FindChunk(image, "SPRT");
        return at != 0 && Sprite_LoadChunk(image.data() + at, length);
    }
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
    for (int32_t version : {1, 2, 3}) {
        for (int32_t major : {1, 2}) {
            SpriteRecord r = Skeleton();
            r.skeletonVersion = version;
            r.skeletonPageWidth = r.skeletonPageHeight = 64;
            auto image = Image(r, major);
            ASSERT_TRUE(Read(image)) << version;
            const CSprite* s = Sprite_FromIndex(0);
            ASSERT_TRUE(s && s->skeleton) << version;
            EXPECT_EQ(s->spriteType, SPRITE_SKELETON);
            EXPECT_EQ(s->frameCount, 2147483647);
            EXPECT_TRUE(s->skeleton->IsValid()) << "version " << version << " header " << major;
            EXPECT_EQ(s->skeleton->GetPageCount(), 1);
            // Every index names the first page; it draws with the first entry's page.
            for (int32_t n : {-1, 0, 5}) EXPECT_EQ(s->skeleton->GetPageTexture(n), 3) << n;
            Sprite_DeleteAll();
            DataFile_Release();
        }
    }
}

TEST_F(SkeletonDataTest, BadSkeletonsKeepTheSpriteWithTheBanner) {
    const int32_t errorsBefore = skel::ErrorCount();
    SpriteRecord bad = Skeleton(R"({"bones": []})");
    auto image = Image(bad);
    frame_test::ConsoleText().clear();
    ASSERT_TRUE(Read(image)) << "the load goes on";
    const CSprite* s = Sprite_FromIndex(0);
    ASSERT_TRUE(s && s->skeleton);
    EXPECT_FALSE(s->skeleton->IsValid());
    EXPECT_NE(frame_test::ConsoleText().find("Spine Error Detected: sHero - Skeleton has no bones"), std::string::npos)
        << frame_test::ConsoleText();
    EXPECT_NE(frame_test::ConsoleText().find(std::string(77, '!')), std::string::npos);
    EXPECT_EQ(skel::ErrorCount(), errorsBefore + 1);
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
    cut.resize(at + length - 200);
    EXPECT_FALSE(Read(cut) && Sprite_FromIndex(0) && Sprite_FromIndex(0)->skeleton &&
                 Sprite_FromIndex(0)->skeleton->IsValid());
}

TEST_F(SkeletonDataTest, PathsSplitIntoDirectoryAndBaseName) {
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
    const int32_t size[3] = {64, 64, 0};
    raw.append(reinterpret_cast<const char*>(size), sizeof size);
    raw.append(64 * 64 * 4, char(0x7F));
    File("art/hero.atlas", skeleton_fixture::kAtlas);
    File("art/hero.json", skeleton_fixture::kJson);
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
    EXPECT_EQ(sprite.height, 60);

    frame_test::ConsoleText().clear();
    CSprite missing;
    EXPECT_FALSE(Sprite_LoadSkeletonFile(missing, "art/villain.json"));
    EXPECT_EQ(frame_test::ConsoleText(), "") << "a missing pair fails silently";
    File("art/broken.atlas", skeleton_fixture::kAtlas);
    File("art/broken.json", "{\"bones\": 3}");
    CSprite broken;
    EXPECT_FALSE(Sprite_LoadSkeletonFile(broken, "art/broken.json"));
    EXPECT_NE(frame_test::ConsoleText().find("Error: Skeleton has no bones"), std::string::npos);
    EXPECT_EQ(broken.spriteType, SPRITE_BITMAP) << "the sprite is left as it was";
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
    const int32_t index = int32_t(uint32_t(added.bits));
    ASSERT_GE(index, 0);
    const CSprite* s = Sprite_FromIndex(index);
    EXPECT_EQ(s->spriteType, SPRITE_SKELETON);
    EXPECT_EQ(s->xorigin, 5);
    EXPECT_TRUE(s->skeleton->IsValid());
    // A ".json" that is no skeleton goes on as an image, fails, and takes no slot.
    File("plain.json", "{}");
    const int32_t count = Sprite_Count();
    const RValue none = call.Call("sprite_add", {call.Str("plain.json"), BuiltinCaller::Num(0), BuiltinCaller::Num(0),
                                                 BuiltinCaller::Num(0), BuiltinCaller::Num(0), BuiltinCaller::Num(0)});
    EXPECT_EQ(int32_t(uint32_t(none.bits)), -1);
    EXPECT_EQ(Sprite_Count(), count);
    EXPECT_GT(count, before);
    // The fixture's sprite 0 becomes the file pair's skeleton, keeping its name.
    const char* name = Sprite_FromIndex(sprite)->name;
    RValue ref;
    ref.InitRef(REFTYPE_SPRITE, uint32_t(sprite));
    EXPECT_EQ(call.Number("sprite_replace", {ref, call.Str("hero.json"), BuiltinCaller::Num(0), BuiltinCaller::Num(0),
                                             BuiltinCaller::Num(0), BuiltinCaller::Num(1), BuiltinCaller::Num(2)}),
              1);
    EXPECT_EQ(Sprite_FromIndex(sprite)->name, name);
    EXPECT_EQ(Sprite_FromIndex(sprite)->yorigin, 2);
    EXPECT_TRUE(Sprite_FromIndex(sprite)->skeleton->IsValid());

    // sprite_add_ext reads the pair in the call and reports it through the image-loaded event.
    static std::vector<int32_t> posted;
    posted.clear();
    auto savedPost = g_SpriteBuiltinServices.postMapEvent;
    g_SpriteBuiltinServices.postMapEvent = [](int32_t map, int32_t subtype) {
        posted.push_back(subtype);
        posted.push_back(int32_t(Real(map, "id")));
        posted.push_back(int32_t(Real(map, "status")));
        DsMap_Destroy(map);
    };
    const RValue ext = call.Call("sprite_add_ext", {call.Str("hero.json"), BuiltinCaller::Num(0), BuiltinCaller::Num(0),
                                                    BuiltinCaller::Num(0), BuiltinCaller::Num(0)});
    g_SpriteBuiltinServices.postMapEvent = savedPost;
    const int32_t extIndex = int32_t(uint32_t(ext.bits));
    ASSERT_GE(extIndex, 0);
    EXPECT_EQ(Sprite_FromIndex(extIndex)->spriteType, SPRITE_SKELETON);
    EXPECT_EQ(posted, (std::vector<int32_t>{60, extIndex, 0}));
}

TEST_F(SkeletonDataTest, NameListsAndSlotAttachmentNames) {
    const SkeletonSpriteData& d = *Sprite_FromIndex(sprite)->skeleton;
    EXPECT_EQ(d.AnimationNames(), (std::vector<std::string>{"wave", "walk"}));
    EXPECT_EQ(d.SkinNames(), (std::vector<std::string>{"default", "red", "blue"}));
    EXPECT_EQ(d.SlotNames(), (std::vector<std::string>{"clip", "tail", "body", "arm", "hitbox"}));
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
    const int32_t armMap = int32_t(l->GetItem(3)->AsReal());
    EXPECT_EQ(Text(armMap, "name"), "arm");
    EXPECT_EQ(Text(armMap, "bone"), "arm");
    EXPECT_EQ(Text(armMap, "attachment"), "arm");
}

}  // namespace skeleton_data_test
}  // namespace skeleton_test
