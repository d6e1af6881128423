// Rooms read from a game data file with backgrounds, views, tiles and every layer kind.
#include <gtest/gtest.h>

#include "runner/room/background.h"
#include "runner/room/camera.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "tests/instance/chunk_image.h"
#include "tests/instance/frame_fixture.h"
#include "tools/datafile/room_chunks.h"

namespace frame_test {
namespace room_data_test {

// Lists the kinds from front to back. Comparing the whole vector also checks the number of
// elements, so tests do it before they cast the first one.
std::vector<int32_t> TypesOf(const CLayer* layer) {
    std::vector<int32_t> out;
    for (const CLayerElement* e = layer->firstElement; e; e = e->next) out.push_back(e->type);
    return out;
}

// Other kinds are skipped, so the legacy tile on "Props" does not show in the result.
std::vector<int32_t> SpritesOf(const CLayer* layer) {
    std::vector<int32_t> out;
    for (const CLayerElement* e = layer->firstElement; e; e = e->next)
        if (e->type == kElementSprite) out.push_back(static_cast<const CLayerSpriteElement*>(e)->sprite);
    return out;
}

std::vector<int32_t> IdsOf(const CLayer* layer) {
    std::vector<int32_t> out;
    for (const CLayerElement* e = layer->firstElement; e; e = e->next) out.push_back(e->id);
    return out;
}

class RoomDataTest : public FrameWorld {
protected:
    // The highest data id is global and is compared for exact values below, so each test has to
    // start with it reset.
    void SetUp() override {
        FrameWorld::SetUp();
        Layer_ResetGlobals();
    }
    // Backgrounds and the data file are global as well and are released before the base fixture
    // goes.
    void TearDown() override {
        Background_FreeAll();
        DataFile_Release();
        FrameWorld::TearDown();
    }

    // rLevel: a 1280 x 720 room with a stretched background, two views, two legacy tiles and
    // a layer of each kind.
    static std::vector<uint8_t> Image() {
        DataFileBuilder b;
        DataFileBuilder::Header header;
        b.Gen8(header);
        RoomRecord r;
        r.name = "rLevel";
        r.width = 1280;
        r.height = 720;
        r.enableViews = true;
        r.formatLevel = 2;
        // The record holds no scale; stretching makes the loader work it out from the sizes of the
        // room and the background.
        RoomBackgroundRecord bg;
        bg.visible = true;
        bg.index = 0;
        bg.stretch = true;
        r.backgrounds = {bg};
        // The first view names no object, so its camera must follow nothing. The second names
        // object 3 and has a size of its own.
        RoomViewRecord v0;
        v0.visible = true;
        v0.xview = 100, v0.yview = 50;
        RoomViewRecord v1;
        v1.object = 3;
        v1.wview = 320, v1.hview = 240;
        r.views = {v0, v1};
        RoomTileRecordData t;
        t.id = 10000005;
        // The same record twice: both are kept, although they share an id.
        r.tiles = {t, t};
        r.instances = {RoomInstance{}};
        r.instances[0].id = 100001;

        LayerRecord background;
        background.name = "Sky";
        background.id = 10;
        background.type = 1;
        background.depth = 1000;
        background.bgSprite = 4;
        // Alpha 0x80 in the top byte and blend 0xFF8040 below it; the loader has to separate the
        // two.
        background.bgColour = 0x80FF8040;
        background.bgSpeedType = 1;
        LayerRecord instances;
        instances.name = "Actors";
        instances.id = 11;
        instances.type = 2;
        // Only 100001 is placed in this room. The element for 100777 is there to be dropped when
        // the running copy starts its layers.
        instances.instances = {100001, 100777};
        LayerRecord assets;
        assets.name = "Props";
        assets.id = 12;
        assets.type = 3;
        assets.depth = -100;
        for (int32_t s : {1, 2, 3}) {
            LayerSpriteRecord sprite;
            sprite.name = "prop" + std::to_string(s);
            sprite.sprite = s;
            // A fraction is used because the frame becomes the position in the sprite's animation,
            // where rounding would go unnoticed with a whole number.
            sprite.frame = 2.5f;
            assets.sprites.push_back(sprite);
        }
        assets.tiles = {t};
        LayerRecord tiles;
        tiles.name = "Ground";
        tiles.id = 13;
        tiles.type = 4;
        tiles.depth = 500;
        tiles.tileset = 0;
        tiles.tilesWide = 4;
        tiles.tilesHigh = 3;
        // The map has 4 x 3 = 12 cells and four are given here. The last has high bits set, which
        // must survive loading together with the tile number.
        tiles.cells = {1, 2, 3, 0x10000004};
        // The same map with no tileset. The layer must still be made, but without a tilemap
        // element.
        LayerRecord noMap = tiles;
        noMap.name = "NoMap";
        noMap.id = 14;
        noMap.tileset = -1;
        LayerRecord effect;
        effect.name = "Glow";
        effect.id = 40;
        effect.type = 6;
        effect.effect = "_filter_glow";
        // The parameters are mixed on purpose: "size" returns after other names, so its values
        // must be gathered by name and not by neighbourhood. "mask" names an image file and must
        // be left out, while "image" is kept as text.
        effect.params = {{1, "tint", "#FF000080"},
                         {0, "size", "2"},
                         {0, "size", "3.5"},
                         {2, "mask", "mask.png"},
                         {2, "image", "sprGlow"},
                         {0, "size", "7"}};
        LayerRecord odd;
        odd.name = "Odd";
        odd.id = 41;
        // This type has no payload to build, yet the record carries an effect, which has to end up
        // on the layer itself.
        odd.type = 5;
        odd.effect = "_filter_tint";
        // The order here differs from the depth order, so the loader can't pass by keeping the
        // records as they come.
        r.layers = {background, instances, assets, tiles, noMap, effect, odd};
        WriteRoom(b, {r});
        return b.Build();
    }

    // The asset of the image read, and tileset 0 of 640 x 360 pixels (for the stretch).
    CRoom* Load(std::vector<uint8_t>& image) {
        // The background must exist with its size before the room is read, because the stretch is
        // computed during loading: 1280 / 640 = 2 and 720 / 360 = 2.
        Background_Add(0, "bgSky");
        Background_FromIndex(0)->width = 640;
        Background_FromIndex(0)->height = 360;
        // An EXPECT is used since this function returns a value, which an ASSERT would not allow.
        // The callers therefore check the returned room for null themselves.
        EXPECT_TRUE(ReadChunk(image, "ROOM", Room_Load)) << ConsoleText();
        return Room_FromIndex(0);
    }
};

TEST_F(RoomDataTest, SettingsBackgroundsViewsAndTilesComeFromTheRecord) {
    std::vector<uint8_t> image = Image();
    CRoom* asset = Load(image);
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(asset->enableViews);
    EXPECT_TRUE(asset->clearDisplayBuffer);
    EXPECT_EQ(asset->formatLevel, 2);
    EXPECT_FLOAT_EQ(asset->backgrounds[0].xscale, 2.0f);
    EXPECT_FLOAT_EQ(asset->backgrounds[0].yscale, 2.0f);
    EXPECT_EQ(asset->backgrounds[1].index, -1);  // unlisted ones keep their defaults
    EXPECT_EQ(asset->views[0].xview, 100.0f);
    // View 2 is not in the record, so it shows the defaults, and further down it also has no
    // camera.
    EXPECT_EQ(asset->views[2].hborder, 32);
    ASSERT_EQ(asset->tileRecords.size(), 2u);

    // Each listed view has a camera made from it, after the default camera.
    const CCamera* first = Camera_FindById(asset->views[0].cameraID);
    const CCamera* second = Camera_FindById(asset->views[1].cameraID);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Camera 0 is the default one, so the cameras of the views must have other ids.
    EXPECT_EQ(g_DefaultCameraId, 0);
    EXPECT_EQ(first->target, -1);
    EXPECT_EQ(second->target, 3);
    EXPECT_EQ(second->viewWidth, 320.0f);
    EXPECT_EQ(asset->views[2].cameraID, -1);

    // A live copy clones the cameras and makes the runtime tiles.
    CRoom live;
    live.CopyFrom(asset, false, false);
    // The running room needs cameras of its own: sharing an id would let changes made during play
    // reach the asset.
    EXPECT_NE(live.views[0].cameraID, asset->views[0].cameraID);
    EXPECT_TRUE(Camera_FindById(live.views[0].cameraID)->roomViewCopy);
    EXPECT_EQ(live.views[0].xview, 100.0f);
}

TEST_F(RoomDataTest, LayersOfEveryKindAreBuiltInTheirDepthOrder) {
    std::vector<uint8_t> image = Image();
    CRoom* asset = Load(image);
    ASSERT_NE(asset, nullptr);
    std::vector<std::string> names;
    for (CLayer* l : asset->Layers()) names.push_back(l->name);
    // Layers are sorted by depth, lowest first, and equal depths keep their data order: "Ground"
    // comes before "NoMap", both at 500.
    EXPECT_EQ(names, (std::vector<std::string>{"Props", "Actors", "Glow", "Odd", "Ground", "NoMap", "Sky"}));
    // The largest id in the data belongs to "Odd"; layers made at run time continue above it.
    EXPECT_EQ(Layer_HighestDataId(), 41);

    const CLayer* sky = Layer_FindByName(asset, "Sky");
    ASSERT_EQ(TypesOf(sky), std::vector<int32_t>{kElementBackground});
    // The cast relies on the kind checked just before; that is why the check is an ASSERT.
    const CLayerBackgroundData& d = *static_cast<const CLayerBackgroundElement*>(sky->firstElement)->data;
    EXPECT_EQ(d.sprite, 4);
    EXPECT_EQ(d.blend, 0xFF8040);
    EXPECT_FLOAT_EQ(d.alpha, 128.0f / 255.0f);
    // The record gives the background no name, so its element takes the name of the layer.
    EXPECT_EQ(sky->firstElement->name, "Sky");

    // The asset keeps both elements, also the one whose instance doesn't exist. It goes when a
    // running copy starts its layers.
    EXPECT_EQ(TypesOf(Layer_FindByName(asset, "Actors")), (std::vector<int32_t>{kElementInstance, kElementInstance}));
    // The template holds inserted sprites in reverse data order, after the tile.
    EXPECT_EQ(SpritesOf(Layer_FindByName(asset, "Props")), (std::vector<int32_t>{3, 2, 1}));
    const CLayer* ground = Layer_FindByName(asset, "Ground");
    ASSERT_EQ(TypesOf(ground), std::vector<int32_t>{kElementTilemap});
    const auto* map = static_cast<const CLayerTilemapElement*>(ground->firstElement);
    EXPECT_EQ(map->width, 4);
    // The full 4 x 3 grid is present, even though the test set just four cells.
    EXPECT_EQ(map->cells.size(), 12u);
    EXPECT_EQ(map->cells[3], 0x10000004u);
    EXPECT_TRUE(TypesOf(Layer_FindByName(asset, "NoMap")).empty());

    // A layer of a kind with no payload keeps its effect on itself; an effect layer's does not.
    EXPECT_TRUE(Layer_FindByName(asset, "Odd")->effectInfo->appliesToLayer);
    const LayerEffectInfo& fx = *Layer_FindByName(asset, "Glow")->effectInfo;
    EXPECT_FALSE(fx.appliesToLayer);
    EXPECT_STREQ(fx.effectName.get(), "_filter_glow");
    ASSERT_EQ(fx.paramCount, 3);  // tint, size, image: the image file is left out
    EXPECT_STREQ(fx.params[0].name.get(), "tint");
    // The hex pairs are used from last to first: 80 gives 128/255 for the first value, the two 00
    // pairs give 0, and FF gives 1 for the last.
    EXPECT_EQ(fx.params[0].reals, (std::vector<float>{128 / 255.0f, 0, 0, 1}));
    // The size given again after other names adds to its own entry.
    EXPECT_EQ(fx.params[1].reals, (std::vector<float>{2, 3.5f, 7}));
    EXPECT_EQ(fx.params[1].count, 3);
    EXPECT_EQ(fx.params[2].kind, LayerEffectParam::kText);
    EXPECT_STREQ(fx.params[2].texts[0].get(), "sprGlow");
}

TEST_F(RoomDataTest, TheRunningCopyKeepsIdsRestoresDataOrderAndBindsItsInstances) {
    std::vector<uint8_t> image = Image();
    CRoom* asset = Load(image);
    ASSERT_NE(asset, nullptr);
    Object(0, "oThing", {});
    // The room is put in the array and made current before the copy, as the instances and layers
    // are then started in it.
    CRoom* live = new CRoom();
    RoomArray_Set(0, live);
    Room_SetCurrent(0, live);
    live->CopyFrom(*asset);
    Room_StartLayers(live);

    const CLayer* props = Layer_FindByName(live, "Props");
    // The asset holds the sprites as 3, 2, 1. Copying inserts them in reverse once more, which
    // brings back the data order 1, 2, 3.
    EXPECT_EQ(SpritesOf(props), (std::vector<int32_t>{1, 2, 3}));
    std::vector<int32_t> templateIds = IdsOf(Layer_FindByName(asset, "Props"));
    std::vector<int32_t> liveIds = IdsOf(props);
    // The copy turns the order around, so both lists are sorted before comparing; what must match
    // is the set of ids.
    std::sort(templateIds.begin(), templateIds.end());
    std::sort(liveIds.begin(), liveIds.end());
    EXPECT_EQ(liveIds, templateIds);
    // The layer also holds a legacy tile, so the first element need not be a sprite and the walk
    // goes on to one before casting.
    const CLayerElement* sprite = props->firstElement;
    while (sprite && sprite->type != kElementSprite) sprite = sprite->next;
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(static_cast<const CLayerSpriteElement*>(sprite)->sequencePos, 2.5f);

    // The placed instance is bound on its named layer; the element of the absent id is gone.
    const CLayer* actors = Layer_FindByName(live, "Actors");
    CInstance* placed = CInstance::FindById(100001);
    ASSERT_NE(placed, nullptr);
    // Binding writes the designed layer's id into the instance, so it doesn't get an automatic
    // layer as a stray would.
    EXPECT_EQ(placed->layerId, actors->id);
    EXPECT_EQ(actors->elementCount, 1);
    EXPECT_EQ(Layer_FindById(live, 11), actors);

    // Effect descriptions are deep copies.
    const CLayer* glow = Layer_FindByName(live, "Glow");
    ASSERT_NE(glow->effectInfo, nullptr);
    // Different pointers with equal text show that the string was duplicated. A shared one would
    // be freed by both rooms.
    EXPECT_NE(glow->effectInfo->params[2].texts[0].get(), Layer_FindByName(asset, "Glow")->effectInfo->params[2].texts[0].get());
    EXPECT_STREQ(glow->effectInfo->params[2].texts[0].get(), "sprGlow");
    ExpectAudit();
}

TEST_F(RoomDataTest, EveryWordOfTheChunkSpoiltLoadsOrFailsCleanly) {
    const std::vector<uint8_t> clean = Image();
    const auto [at, length] = FindChunk(clean, "ROOM");
    ASSERT_NE(at, 0u);
    int32_t refused = 0;
    // Steps through the chunk one 32-bit word at a time, stopping before a word that would reach
    // past its end.
    for (uint32_t word = at; word + 4 <= at + length; word += 4) {
        // One value is a huge positive number, the other reads as -1 when signed, so counts,
        // offsets and indexes are tried both far too large and negative.
        for (uint32_t spoilt : {0x7FFFFFF0u, 0xFFFFFFFFu}) {
            // Each round starts from the unspoilt image, so exactly one word is wrong at a time.
            std::vector<uint8_t> image = clean;
            WriteWord(image, word, spoilt);
            Background_Add(0, "bgSky");
            // Loading may succeed or fail, since not every word is checked by the loader; what
            // matters is that each round comes to an end.
            if (!ReadChunk(image, "ROOM", Room_Load)) ++refused;
            // Freed after either outcome, so that a room left by one round can't affect the next.
            Room_FreeAll();
            DataFile_Release();
        }
    }
    // At least one refusal is needed, otherwise the loop could pass without the spoilt words ever
    // being read.
    EXPECT_GT(refused, 0);
}

TEST_F(RoomDataTest, TheRoomsSequencesPlayOnASequenceLayer) {
    DataFileBuilder b;
    b.Gen8(DataFileBuilder::Header{});
    RoomRecord r;
    r.name = "rShow";
    r.formatLevel = 3;
    LayerRecord layer;
    layer.name = "Stage";
    layer.id = 30;
    r.layers = {layer};
    // The data has no layer for these sequences; the loader makes one named "Sequence" for them.
    r.sequences = {0, 5};
    WriteRoom(b, {r});
    std::vector<uint8_t> image = b.Build();
    // The services are global. They are put back before the ASSERT on the result, because a failed
    // ASSERT returns at once and would leave the stub in place for later tests.
    const LayerElementServices saved = g_LayerElementServices;
    // Of the two listed sequences only 5 exists, so one element is expected, while the room's own
    // list keeps both ids.
    g_LayerElementServices.sequenceExists = [](int32_t sequence) { return sequence == 5; };
    const bool loaded = ReadChunk(image, "ROOM", Room_Load);
    g_LayerElementServices = saved;
    ASSERT_TRUE(loaded) << ConsoleText();
    CRoom* asset = Room_FromIndex(0);
    const CLayer* sequences = Layer_FindByName(asset, "Sequence");
    ASSERT_NE(sequences, nullptr);
    EXPECT_EQ(sequences->depth, 0);
    // The new layer takes an id above the 30 found in the data and raises the highest data id with
    // it, so later layers can't get the same one.
    EXPECT_GT(sequences->id, 30);
    EXPECT_EQ(Layer_HighestDataId(), sequences->id);
    EXPECT_EQ(asset->sequenceIds, (std::vector<int32_t>{0, 5}));
    ASSERT_EQ(TypesOf(sequences), std::vector<int32_t>{kElementSequence});
    EXPECT_EQ(static_cast<const CLayerSequenceElement*>(sequences->firstElement)->sequence, 5);
}

TEST(LayerEffectInfoTest, ACopySharesNothingAndKeepsNullsAndOddKinds) {
    LayerEffectInfo source;
    source.effectName = nullptr;
    source.paramCount = 2;
    source.params.resize(2);
    source.params[0].kind = LayerEffectParam::kText;
    source.params[0].count = 3;
    source.params[0].texts.push_back(LayerText_Copy("a"));
    // A null between two texts: the copy must keep it in place, so that "c" stays at index 2.
    source.params[0].texts.push_back(nullptr);
    source.params[0].texts.push_back(LayerText_Copy("c"));
    // Kind 9 is none of the known kinds, and its count of 2 has no values behind it. A copy that
    // trusted the count would read past empty arrays.
    source.params[1].kind = 9;
    source.params[1].count = 2;
    source.params[1].name = LayerText_Copy("odd");
    auto copy = std::make_unique<LayerEffectInfo>(source);
    source.params.clear();  // the copy outlives what it was made from
    // A copy of the copy, made after the source was emptied. Both stay alive to the end, which
    // makes comparing their text pointers meaningful.
    auto again = std::make_unique<LayerEffectInfo>(*copy);
    for (const LayerEffectInfo* info : {copy.get(), again.get()}) {
        EXPECT_EQ(info->effectName, nullptr);
        ASSERT_EQ(info->params.size(), 2u);
        EXPECT_STREQ(info->params[0].texts[0].get(), "a");
        EXPECT_EQ(info->params[0].texts[1], nullptr);
        EXPECT_STREQ(info->params[0].texts[2].get(), "c");
        EXPECT_EQ(info->params[1].kind, 9);
        EXPECT_EQ(info->params[1].count, 2);
        EXPECT_TRUE(info->params[1].reals.empty() && info->params[1].ints.empty());
    }
    EXPECT_NE(copy->params[0].texts[0].get(), again->params[0].texts[0].get());
}

class TilesetTest : public FrameWorld {
protected:
    void TearDown() override {
        Background_FreeAll();
        DataFile_Release();
        FrameWorld::TearDown();
    }
};

TEST_F(TilesetTest, TilesetsGiveTileRectanglesFramesAndAnimation) {
    DataFileBuilder b;
    b.Gen8(DataFileBuilder::Header{});
    BackgroundRecord set;
    set.name = "tsGround";
    set.tilesetFormat = 2;
    set.tileWidth = set.tileHeight = 16;
    // The separation is added on both sides of a tile, so tiles repeat every 16 + 2 * 2 = 20
    // pixels.
    set.hsep = set.vsep = 2;
    set.columns = 8;
    set.frames = 4;
    set.count = 12;
    set.frameLength = 100000;
    set.collisionSprite = 3;
    // Each entry encodes its own place, tile times 10 plus frame, so a wrong lookup shows which
    // one was read: 32 is tile 3 in frame 2.
    for (int32_t t = 0; t < 12; ++t)
        for (int32_t f = 0; f < 4; ++f) set.tileFrames.push_back(t * 10 + f);
    BackgroundRecord plain;
    plain.name = "bgPlain";
    // Tile width and collision sprite are filled in although this is no tileset; the loader must
    // ignore them and leave 0 and -1.
    plain.tilesetFormat = 1;
    plain.tileWidth = 16;
    plain.collisionSprite = 3;
    // The empty record in the middle still takes up index 1, so "bgPlain" keeps index 2.
    WriteBackgrounds(b, {set, BackgroundRecord{false}, plain});
    std::vector<uint8_t> image = b.Build();
    ASSERT_TRUE(ReadChunk(image, "BGND", Background_Load)) << ConsoleText();

    const CBackground* tiles = Background_FromIndex(0);
    ASSERT_NE(tiles, nullptr);
    int32_t left = 0, top = 0;
    ASSERT_TRUE(tiles->TileRect(10, &left, &top));
    // With 8 columns tile 10 is in column 2 of row 1: left is 2 * 20 + 2 = 42 and top is 1 * 20 +
    // 2 = 22.
    EXPECT_EQ(left, 42);
    EXPECT_EQ(top, 22);
    EXPECT_EQ(tiles->TileAt(3, 6.5), 32);  // frame 6 of 4 is frame 2
    // Twelve tiles have the numbers 0 to 11, so 12 is the first one out of range.
    EXPECT_EQ(tiles->TileAt(12, 0), 0);     // beyond the tile count: nothing
    EXPECT_EQ(tiles->collisionSprite, 3);
    EXPECT_STREQ(Background_GetName(1), "<undefined>");
    EXPECT_STREQ(Background_GetName(-1), "<undefined>");
    EXPECT_EQ(Background_FindByName("bgPlain"), 2);

    // Not a tileset: no grid, nothing to draw, nothing to divide by.
    const CBackground* flat = Background_FromIndex(2);
    EXPECT_FALSE(flat->IsTileset());
    EXPECT_EQ(flat->tileWidth, 0);
    EXPECT_EQ(flat->collisionSprite, -1);
    // The frame count can't be used as a divisor here, so the answer has to come before the frame
    // is wrapped.
    EXPECT_EQ(flat->TileAt(1, 3), 0);
    EXPECT_FALSE(flat->TileRect(1, &left, &top));

    // A step at 60 frames per second moves 1/6 frame; a map on the flat background stays.
    CRoom room;
    CLayer* layer = room.CreateLayer(0, "Ground", false);
    auto* map = ElementPool_TakeAs<CLayerTilemapElement>(kElementTilemap);
    // The two maps share a layer and differ in their tileset, so the one on the flat background
    // shows that stepping skips it.
    map->tileset = 0;
    auto* still = ElementPool_TakeAs<CLayerTilemapElement>(kElementTilemap);
    still->tileset = 2;
    Layer_AddElement(&room, layer, map, false);
    Layer_AddElement(&room, layer, still, false);
    for (int i = 0; i < 3; ++i) room.StepLayers(60);
    // Three steps of 1/6 frame make 0.5; the tolerance allows for rounding in the added fractions.
    EXPECT_NEAR(map->frame, 0.5, 1e-5);
    EXPECT_EQ(still->frame, 0.0f);
    // With the 3 steps before, these 21 make 24, and 24 / 6 = 4 frames is one full round.
    for (int i = 0; i < 21; ++i) room.StepLayers(60);
    EXPECT_NEAR(map->frame, 0.0, 1e-4);  // wrapped at the frame count
}

}  // namespace room_data_test
}  // namespace frame_test
