// Sprites from URLs: sprite_add and sprite_replace hand the download to the HTTP seam (a fake
// here, never the network) and answer at once; the end of the download fills the sprite and
// builds the image-loaded event's map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "runner/ds/ds_map.h"
#include "runner/graphics/image_decode.h"
#include "runner/script/value/ref_string.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_builtins.h"
#include "runner/sprite/sprite_download.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/builtin_call.h"

namespace frame_test {
namespace sprite_download_test {

// The requests the fake transport was given, and whether it accepts new ones.
struct Started {
    // Held as a std::string because the transport is handed a bare pointer, which need not outlive
    // the call.
    std::string url;
    SpriteAddRecord record;
};
// The list outlives a single test, so SetUp empties it; the tests count on index 0 being their own
// first request.
std::vector<Started>& Requests() {
    static std::vector<Started> list;
    return list;
}
bool g_accept = true;

class SpriteDownloadTest : public FrameWorld, public BuiltinCaller {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Sprite_DeleteAll();
        Sprite_RegisterFunctions(true);
        Requests().clear();
        g_accept = true;
        // The fake notes the request and returns; no download ends by itself. A test ends one by
        // passing the noted record to SpriteAdd_OnHttpDone. False stands for a request that could
        // not start.
        g_SpriteBuiltinServices.httpGet = [](const char* url, const SpriteAddRecord& record) {
            if (!g_accept) return false;
            Requests().push_back({url, record});
            return true;
        };
        // A 4 x 2 strip: two 2 x 2 frames, the right one clear.
        std::vector<uint8_t> pixels(4 * 2 * 4, 0);
        // Only the alpha byte is set, the fourth of a pixel: for (1, 1) it sits at (1 * 4 + 1) * 4
        // + 3 = 23. The colour stays black.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) pixels[size_t(y * 4 + x) * 4 + 3] = 255;
        uint8_t* png = nullptr;
        uint32_t length = 0;
        ASSERT_TRUE(PNG_Encode(pixels.data(), 4, 2, &png, &length));
        // PNG_Encode hands back a buffer that the caller frees with std::free, so the bytes are
        // copied out first.
        png_.assign(png, png + length);
        std::free(png);
    }
    void TearDown() override {
        Release();
        g_SpriteBuiltinServices = SpriteBuiltinServices{};
        Sprite_DeleteAll();
        FrameWorld::TearDown();
    }
    // The event map's entries as text, and the map freed.
    static std::map<std::string, std::string> TakeMap(int32_t index) {
        std::map<std::string, std::string> out;
        CDS_Map* map = DsMap_Get(index);
        if (!map) return out;
        for (DsMapNode* n = map->FindFirst(); n; n = map->Next(n)) {
            const std::string key = RValue_StringText(n->key);
            // Strings are taken as they are and numbers cut to whole ones, so 200 compares as the
            // text "200".
            if (n->value.Kind() == VALUE_STRING) out[key] = RValue_StringText(n->value);
            else out[key] = std::to_string(int64_t(n->value.real));
        }
        // The caller of SpriteAdd_OnHttpDone is left with the map, so it is destroyed here, and an
        // index can be taken once.
        DsMap_Destroy(index);
        return out;
    }
    std::vector<uint8_t> png_;
};

TEST_F(SpriteDownloadTest, AddAnswersAnEmptySpriteThatTheDownloadFills) {
    const RValue ref = Call("sprite_add", {Str("http://example.test/strip.png"), Num(2), Num(0), Num(0), Num(1), Num(1)});
    // The low 32 bits of the reference hold the sprite index, which is what the record and the
    // table lookups use.
    const int32_t index = int32_t(uint32_t(ref.bits));
    ASSERT_GE(index, 0);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].url, "http://example.test/strip.png");
    EXPECT_EQ(Requests()[0].record.index, index);
    EXPECT_EQ(Call("sprite_get_number", {Num(index)}).real, 0) << "empty until the download ends";

    int32_t map = -1;
    EXPECT_EQ(SpriteAdd_OnHttpDone(Requests()[0].record, "http://example.test/strip.png", 200, png_.data(), png_.size(), &map),
              kImageLoadedEventSubtype);
    const auto event = TakeMap(map);
    // Comparing whole maps also fails on an entry too many.
    EXPECT_EQ(event, (std::map<std::string, std::string>{
                         {"filename", "http://example.test/strip.png"}, {"id", std::to_string(index)},
                         {"http_status", "200"}, {"status", "0"}}));
    const CSprite* s = Sprite_FromIndex(index);
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->width, 2);
    EXPECT_EQ(s->height, 2);
    EXPECT_EQ(s->xorigin, 1);
    EXPECT_EQ(s->yorigin, 1);
    EXPECT_EQ(s->collisionKind, 0);
}

TEST_F(SpriteDownloadTest, ResponsesThatBringNoImageLeaveTheSpriteAlone) {
    const RValue ref = Call("sprite_add", {Str("https://example.test/x"), Num(1), Num(0), Num(0), Num(0), Num(0)});
    const SpriteAddRecord record = Requests().at(0).record;
    const uint8_t junk[6] = {1, 2, 3, 4, 5, 6};
    // A 404 with a perfectly good picture still builds nothing, an empty body is the one case with
    // status -1, and bytes that do not decode keep status 0 but print a line.
    const struct {
        int32_t httpStatus;
        const uint8_t* body;
        size_t size;
        const char* status;
        const char* console;
    } cases[] = {
        {404, png_.data(), png_.size(), "0", ""},
        {200, nullptr, 0, "-1", ""},
        {200, junk, sizeof junk, "0", "Failed to decode data in Sprite_Add https://example.test/x\n"},
    };
    for (const auto& c : cases) {
        ConsoleText().clear();
        int32_t map = -1;
        SpriteAdd_OnHttpDone(record, "https://example.test/x", c.httpStatus, c.body, c.size, &map);
        const auto event = TakeMap(map);
        EXPECT_EQ(event.at("status"), c.status) << c.httpStatus;
        EXPECT_EQ(event.at("http_status"), std::to_string(c.httpStatus));
        EXPECT_EQ(ConsoleText(), c.console);
        // The sprite is still empty after each response, so the cases can share one record.
        EXPECT_EQ(Sprite_FromIndex(record.index)->frameCount, 0);
    }
    // A slot deleted meanwhile: the event still comes, nothing is built.
    Sprite_Delete(record.index);
    // The record names the sprite by index, so it can still be used after the deletion; the lookup
    // then finds no sprite to fill.
    int32_t map = -1;
    EXPECT_EQ(SpriteAdd_OnHttpDone(record, "https://example.test/x", 200, png_.data(), png_.size(), &map),
              kImageLoadedEventSubtype);
    EXPECT_EQ(TakeMap(map).at("id"), std::to_string(record.index));
    EXPECT_EQ(Sprite_FromIndex(record.index), nullptr);
    (void)ref;
}

TEST_F(SpriteDownloadTest, ReplaceAnswersFalseAndReplacesWhenTheDownloadEnds) {
    const int32_t index = Sprite_AddNew();
    EXPECT_EQ(Call("sprite_replace", {Num(index), Str("http://example.test/r.png"), Num(1), Num(0), Num(0), Num(0), Num(0)}).real,
              0);
    ASSERT_EQ(Requests().size(), 1u);
    const SpriteAddRecord record = Requests()[0].record;
    EXPECT_EQ(record.index, index);
    // Masking leaves the other flags out of the comparison; comparing with both bits demands that
    // both are set.
    EXPECT_EQ(record.flags & (SPRITE_ADD_PRECISE | SPRITE_ADD_REPLACE), SPRITE_ADD_PRECISE | SPRITE_ADD_REPLACE);
    int32_t map = -1;
    SpriteAdd_OnHttpDone(record, "http://example.test/r.png", 200, png_.data(), png_.size(), &map);
    DsMap_Destroy(map);
    // One frame was asked for, so the strip is not cut and the new width is the full 4.
    EXPECT_EQ(Sprite_FromIndex(index)->width, 4);
    EXPECT_EQ(Sprite_FromIndex(index)->collisionKind, 1);
}

TEST_F(SpriteDownloadTest, ARequestThatCannotStartGivesNoSprite) {
    g_accept = false;
    const RValue ref = Call("sprite_add", {Str("http://example.test/a.png"), Num(1), Num(0), Num(0), Num(0), Num(0)});
    EXPECT_EQ(int32_t(uint32_t(ref.bits)), -1);
    // The reference around -1 is still a value a script can hold and pass on, and it names no
    // sprite.
    EXPECT_EQ(Call("sprite_exists", {ref}).real, 0);
}

}  // namespace sprite_download_test
}  // namespace frame_test
