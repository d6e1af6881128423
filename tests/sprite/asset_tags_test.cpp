// Asset tags from "TAGS" fixtures and their edits and queries.
#include <gtest/gtest.h>

#include "runner/sprite/asset_tags.h"
#include "tests/instance/chunk_image.h"
#include "tests/instance/frame_fixture.h"
#include "tools/datafile/tag_chunks.h"

namespace frame_test {
namespace asset_tags_test {

// Loads tags from built "TAGS" chunks and edits them through TagManager, checking the lists per
// asset. An asset is an index together with its kind, so sprite 3 and sound 3 have separate lists.
// TagManager keeps its state globally, which is why the fixture resets it on both sides of a test.
// Lists read from a chunk go with a loaded data file, and TearDown resets the tags before it
// releases that file.
constexpr int32_t kSprite = 1, kSound = 2;

class AssetTagsTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        TagManager::Reset();
    }
    void TearDown() override {
        TagManager::Reset();
        DataFile_Release();
        FrameWorld::TearDown();
    }
    // An asset without a list and one with an empty list both come back empty. Where the
    // difference matters, tests ask GetTags or ClearTags instead.
    static std::vector<std::string> Texts(int32_t index, int32_t kind) {
        std::vector<std::string> out;
        if (const auto* list = TagManager::GetTags(index, kind))
            for (const char* t : *list) out.push_back(t ? t : "(null)");
        return out;
    }
};

TEST_F(AssetTagsTest, ChunkTagsAreSharedTextsPerAsset) {
    DataFileBuilder b;
    b.Gen8(DataFileBuilder::Header{});
    WriteTags(b, {"enemy", "boss", "loud"},
              {{kSprite, 3, {"enemy", "boss"}}, {kSound, 3, {"loud"}}, {kSprite, 0, {"enemy"}}, {kSprite, 3, {"boss"}}});
    auto image = b.Build();
    ASSERT_TRUE(ReadChunk(image, "TAGS", TagManager::LoadChunk));
    EXPECT_EQ(Texts(3, kSprite), std::vector<std::string>{"boss"}) << "a repeated key replaces the earlier list";
    EXPECT_EQ(Texts(3, kSound), std::vector<std::string>{"loud"});
    EXPECT_TRUE(TagManager::HasTags(0, kSprite, {"enemy"}, true));
    // Any one of the tags is enough: sprite 3 now has only "boss" and sprite 0 only "enemy". The
    // order follows the assets' first records, not the order of the tags asked for.
    EXPECT_EQ(TagManager::FindAssets({"enemy", "boss"}, kSprite),
              (std::vector<int32_t>{AssetTag_Key(kSprite, 3), AssetTag_Key(kSprite, 0)}));
    // A kind of -1 searches every kind.
    EXPECT_EQ(TagManager::FindAssets({"loud"}, -1), std::vector<int32_t>{AssetTag_Key(kSound, 3)});
    EXPECT_TRUE(TagManager::FindAssets({"never"}, -1).empty());
}

TEST_F(AssetTagsTest, OtherVersionsLeaveEveryAssetUntaggedAndBadRecordsAreRefused) {
    DataFileBuilder b;
    b.Gen8(DataFileBuilder::Header{});
    WriteTags(b, {"enemy"}, {{kSprite, 1, {"enemy"}}}, 2);
    auto image = b.Build();
    ConsoleText().clear();
    // An unknown version is not a failure: the chunk is accepted with a message and its tags are
    // ignored.
    EXPECT_TRUE(ReadChunk(image, "TAGS", TagManager::LoadChunk));
    EXPECT_NE(ConsoleText().find("unknown TAGS_VERSION:2 expected:1\n"), std::string::npos);
    EXPECT_EQ(TagManager::GetTags(1, kSprite), nullptr);
    // Lets go of the first image before a second one is read.
    DataFile_Release();

    DataFileBuilder c;
    c.Gen8(DataFileBuilder::Header{});
    WriteTags(c, {"enemy"}, {{kSprite, 1, {"enemy"}}});
    auto bad = c.Build();
    const auto [at, length] = FindChunk(bad, "TAGS");
    // The offset points far beyond the small image, so loading must stop with false instead of
    // following it.
    WriteWord(bad, at + 12 + 4, 0x7FFFFF00);  // the first asset record's offset
    EXPECT_FALSE(ReadChunk(bad, "TAGS", TagManager::LoadChunk));
}

TEST_F(AssetTagsTest, AddRemoveAndClearKeepOrderAndReportChanges) {
    // A text repeated within one call is added once, and the call still counts as a change.
    EXPECT_TRUE(TagManager::AddTags(2, kSprite, {"a", "new", "new"}));
    EXPECT_EQ(Texts(2, kSprite), (std::vector<std::string>{"a", "new"}));
    EXPECT_FALSE(TagManager::AddTags(2, kSprite, {"a", "new"})) << "nothing new";
    EXPECT_FALSE(TagManager::AddTags(-1, kSprite, {"x"}));
    EXPECT_FALSE(TagManager::AddTags(2, kSprite, {""})) << "an empty text is no tag";
    TagManager::AddTags(2, kSprite, {"c"});
    // The list is "a", "new", "c". Removing "a" moves "c" into its place and shortens the list, so
    // order is kept only while nothing is removed.
    EXPECT_TRUE(TagManager::RemoveTags(2, kSprite, {"a"}));
    EXPECT_EQ(Texts(2, kSprite), (std::vector<std::string>{"c", "new"})) << "the last takes the removed one's place";
    EXPECT_FALSE(TagManager::RemoveTags(2, kSprite, {"unknown"}));
    // Asset 7 has no list, which is answered like a tag that is not there.
    EXPECT_FALSE(TagManager::RemoveTags(7, kSprite, {"c"}));

    EXPECT_TRUE(TagManager::ClearTags(2, kSprite));
    EXPECT_TRUE(Texts(2, kSprite).empty());
    EXPECT_FALSE(TagManager::HasTags(2, kSprite, {"c"}, false));
    EXPECT_TRUE(TagManager::ClearTags(2, kSprite)) << "the cleared list still exists";
    // Asset 9 never had a list, so there is nothing to clear.
    EXPECT_FALSE(TagManager::ClearTags(9, kSprite));
}

TEST_F(AssetTagsTest, HasTagsInAllAndAnyModes) {
    TagManager::AddTags(1, kSprite, {"red", "big"});
    // Makes "blue" a known tag, so the cases can tell a known tag on another asset from one never
    // seen.
    TagManager::AddTags(5, kSprite, {"blue"});
    struct Case {
        int32_t index;
        std::vector<std::string> tags;
        bool all, any;
    } cases[] = {
        {1, {"red", "big"}, true, true},
        {1, {"red", "never-seen"}, false, true},
        {1, {"red", "blue"}, false, true},  // blue is known, on another asset
        {1, {"blue"}, false, false},
        {4, {"red"}, false, false},  // no list at all
        {1, {}, true, false},
    };
    // Each case runs in both modes. With no tags asked for, "all" holds because nothing is
    // missing, and "any" fails because nothing can match.
    for (const Case& c : cases) {
        EXPECT_EQ(TagManager::HasTags(c.index, kSprite, c.tags, true), c.all) << c.index << " " << c.tags.size();
        EXPECT_EQ(TagManager::HasTags(c.index, kSprite, c.tags, false), c.any) << c.index << " " << c.tags.size();
    }
}

}  // namespace asset_tags_test
}  // namespace frame_test
