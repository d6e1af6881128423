// The data files of the demo's seam scenes: one texture page (a three-frame animation, a solid
// block and three glyphs), three sprites over it, the scene's objects and one room.
#include <utility>

#include "game/demo/demo_data.h"
#include "game/demo/demo_game.h"
#include "runner/script/game_api/data_file_codes.h"
#include "tools/content/script_table.h"
#include "tools/datafile/datafile_builder.h"
#include "tools/datafile/object_chunks.h"
#include "tools/datafile/png_image.h"
#include "tools/datafile/room_chunks.h"
#include "tools/datafile/sprite_chunks.h"

namespace demo_seam_data_cpp {

// The page, 64 x 16: animation frames at x 0, 8, 16 (8 x 8: red, green, blue), the block at 24
// (16 x 16, grey with a dark edge) and the glyphs A, B, C at 40, 48, 56 (8 x 8, each a shape that
// shows a turned or mirrored picture: a bar with a top arm, a lower-left triangle, an open box).
constexpr int32_t kPageWidth = 64, kPageHeight = 16, kGlyph = 8, kBlock = 16;

// Gives the colour of one page pixel as 0xAARRGGBB, 0 being fully transparent. The columns pick
// the picture: 0 to 23 the animation frames, 24 to 39 the block, 40 to 63 the glyphs. The order of
// the tests matters, since each later test relies on the smaller x values having returned already.
uint32_t PageColour(int32_t x, int32_t y) {
    if (x < 24) {
        if (y >= kGlyph) return 0;
        const uint32_t frames[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
        return frames[x / kGlyph];
    }
    if (x < 40) {
        const int32_t u = x - 24;
        // The dark border is one pixel wide: u or y equal to 0 or 15.
        const bool edge = u == 0 || y == 0 || u == kBlock - 1 || y == kBlock - 1;
        return edge ? 0xFF303030u : 0xFF909090u;
    }
    if (y >= kGlyph) return 0;
    // The pixel at (50, 3) gives glyph 10 / 8 = 1 and u = 10 % 8 = 2; as 2 <= 3, it belongs to B's
    // triangle and is cyan.
    const int32_t glyph = (x - 40) / kGlyph, u = (x - 40) % kGlyph;
    switch (glyph) {
        case 0: return u < 2 || y < 2 ? 0xFFFFFF00u : 0;                       // A: bar and top arm
        case 1: return u <= y ? 0xFF00FFFFu : 0;                               // B: lower-left triangle
        default: return u < 2 || y < 2 || y > kGlyph - 3 ? 0xFFFF00FFu : 0;  // C: open on the right
    }
}

// Paints the page pixel by pixel from PageColour and encodes it as a PNG. The builder below treats
// an empty result as failure.
std::vector<uint8_t> PagePng() {
    std::vector<uint8_t> rgba(size_t(kPageWidth) * kPageHeight * 4);
    for (int32_t y = 0; y < kPageHeight; ++y)
        for (int32_t x = 0; x < kPageWidth; ++x) {
            const uint32_t argb = PageColour(x, y);
            uint8_t* p = &rgba[(size_t(y) * kPageWidth + size_t(x)) * 4];
            // The bytes go out as R, G, B, A whatever the machine's byte order: 0xFFFF0000 becomes
            // FF 00 00 FF, an opaque red.
            p[0] = uint8_t(argb >> 16), p[1] = uint8_t(argb >> 8), p[2] = uint8_t(argb), p[3] = uint8_t(argb >> 24);
        }
    return PngImage(rgba.data(), kPageWidth, kPageHeight);
}

// A square page entry whose target and bounding sizes equal its source size, so the picture is
// neither scaled nor trimmed. Only x is passed because the pictures stand side by side along the
// top of the page.
DataFileBuilder::PageEntry Entry(uint16_t x, uint16_t size) {
    DataFileBuilder::PageEntry e;
    e.x = x, e.width = e.height = size;
    e.targetWidth = e.boundingWidth = e.targetHeight = e.boundingHeight = size;
    return e;
}

SpriteRecord Sprite(const char* name, int32_t size, std::vector<DataFileBuilder::Label> frames) {
    SpriteRecord sprite;
    sprite.name = name;
    sprite.width = sprite.height = size;
    // The box edges are inclusive: a size of 16 gives 15, so the block placed at x 8 covers 8 to
    // 23.
    sprite.bboxRight = sprite.bboxBottom = size - 1;
    sprite.frames = std::move(frames);
    return sprite;
}

// What differs from one seam scene to the next. An instance names its object by position in
// objects, so the order of the AddObject calls must match those numbers.
struct Scene {
    int32_t width = demo::kSeamRoomSize, height = demo::kSeamRoomSize;
    std::vector<ObjtObject> objects;
    std::vector<RoomInstance> instances;  // ids are given in order
    std::vector<LayerRecord> layers;      // empty: one instance layer holds every instance
};

// An object with its compiled events; false when one is missing from the registry.
bool AddObject(Scene& scene, const char* name, int32_t sprite, bool solid,
               std::initializer_list<std::pair<int32_t, const char*>> events) {
    ObjtObject type;
    type.name = name;
    type.sprite = sprite;
    type.solid = solid;
    for (auto [eventType, code] : events) {
        // Events are stored as indices into the compiled code registry, so the name is needed only
        // for this lookup.
        const int32_t index = zvs::CodeIndexOf(code);
        if (index < 0) return false;
        type.events.push_back({eventType, 0, index});
    }
    // Reached only when all events were found; a failed call leaves the scene's object list as it
    // was.
    scene.objects.push_back(type);
    return true;
}

// Builds the registry name of an event numbered 0: "oProbe" and "Step" give
// "zvs_Object_oProbe_Step_0".
std::string EventName(const char* object, const char* event) {
    return std::string("zvs_Object_") + object + "_" + event + "_0";
}

// Fills in the chosen scene. False means an unlisted scene or an event missing from the registry;
// the scene may then be partly filled, and the caller drops it.
bool Describe(DemoScene which, Scene& scene) {
    using zvs::kEventCreate, zvs::kEventDraw, zvs::kEventStep;
    // These strings own the text behind the c_str() pointers in the event lists, so they must
    // outlive the AddObject calls.
    const std::string animCreate = EventName("oAnim", "Create"), animStep = EventName("oAnim", "Step"),
                      probeStep = EventName("oProbe", "Step"), layeredCreate = EventName("oLayered", "Create"),
                      layeredStep = EventName("oLayered", "Step"), layeredDraw = EventName("oLayered", "Draw"),
                      glyphsCreate = EventName("oGlyphs", "Create"), glyphsStep = EventName("oGlyphs", "Step"),
                      glyphsDraw = EventName("oGlyphs", "Draw");
    switch (which) {
        case DemoScene::Animation:
            scene.instances.push_back({.x = 8, .y = 8, .object = 0});
            return AddObject(scene, "oAnim", demo::kAnimSprite, false,
                             {{kEventCreate, animCreate.c_str()}, {kEventStep, animStep.c_str()}});
        case DemoScene::Collision:
            // The probe's box is 8..23, the wall's 64..79: 40 pixels apart.
            scene.width = 128;
            scene.instances.push_back({.x = 8, .y = 8, .object = 0});
            scene.instances.push_back({.x = 64, .y = 8, .object = 1});
            // && runs left to right, which makes oProbe object 0 and oWall object 1, as the
            // instances expect. The probe's query at x + 48 covers 56 to 71 and overlaps the solid
            // wall at 64.
            return AddObject(scene, "oProbe", demo::kBlockSprite, false, {{kEventStep, probeStep.c_str()}}) &&
                   AddObject(scene, "oWall", demo::kBlockSprite, true, {});
        case DemoScene::LayerScripts: {
            scene.instances.push_back({.x = 4, .y = 4, .object = 0});
            LayerRecord top, middle;
            // Top holds no instances. It gives the room a second layer, while the scripts are
            // attached to Middle alone, which oLayered finds by that name.
            top.name = "Top", top.id = 1, top.depth = -100;
            middle.name = "Middle", middle.id = 2, middle.depth = 0;
            // This must be the id the builder gives the first instance, kFirstMover + 0; otherwise
            // the layer would refer to an instance the room doesn't have.
            middle.instances = {demo::kFirstMover};
            scene.layers = {top, middle};
            return AddObject(scene, "oLayered", -1, false,
                             {{kEventCreate, layeredCreate.c_str()},
                              {kEventStep, layeredStep.c_str()},
                              {kEventDraw, layeredDraw.c_str()}});
        }
        case DemoScene::SpriteFont:
            scene.instances.push_back({.x = 0, .y = 0, .object = 0});
            return AddObject(scene, "oGlyphs", -1, false,
                             {{kEventCreate, glyphsCreate.c_str()},
                              {kEventStep, glyphsStep.c_str()},
                              {kEventDraw, glyphsDraw.c_str()}});
        case DemoScene::Handled: {
            const std::string create = EventName("oHandled", "Create"), step = EventName("oHandled", "Step");
            scene.instances.push_back({.x = 0, .y = 0, .object = 0});
            return AddObject(scene, "oHandled", -1, false, {{kEventCreate, create.c_str()}, {kEventStep, step.c_str()}});
        }
        default:
            return false;
    }
}

}  // namespace demo_seam_data_cpp

// Builds the complete data file for the scene in settings. An empty vector reports failure: no
// scene description, picture, script table or bytecode.
std::vector<uint8_t> DemoData_BuildSeamScene(const DemoDataSettings& settings) {
    using namespace demo_seam_data_cpp;
    Scene scene;
    if (!Describe(settings.scene, scene)) return {};
    const std::vector<uint8_t> png = PagePng();
    if (png.empty()) return {};
    DataFileBuilder builder;
    DataFileBuilder::Header header;
    header.gameName = settings.gameName;
    header.displayName = "Qazo Seam Scene";
    header.windowWidth = scene.width;
    header.windowHeight = scene.height;
    header.gameSpeed = settings.gameSpeed;
    header.roomOrder = {0};
    // The highest id handed out below: two instances give 100001 + 2 - 1 = 100002.
    header.lastInstanceId = demo::kFirstMover + int32_t(scene.instances.size()) - 1;
    builder.Gen8(header);
    builder.Optn({});
    if (!WriteScriptTable(builder)) return {};
    // The labels are used by position: e[0] to e[2] are the animation, e[3] the block and e[4] to
    // e[6] the glyphs.
    const auto e = builder.Tpag({Entry(0, kGlyph), Entry(8, kGlyph), Entry(16, kGlyph), Entry(24, kBlock),
                                 Entry(40, kGlyph), Entry(48, kGlyph), Entry(56, kGlyph)});
    SpriteRecord anim = Sprite("sAnim", kGlyph, {e[0], e[1], e[2]});
    // Frames per second, at twice the speed the seam scenes run at (200 game frames a second): the
    // instance steps two frames a game frame.
    anim.playbackSpeedType = 0, anim.playbackSpeed = 400;
    // The order fixes the sprite numbers and must match kAnimSprite, kBlockSprite and
    // kGlyphSprite. The glyph frames must also stay in the order A, B, C, because oGlyphs maps the
    // string "ABC" onto them.
    WriteSprites(builder, {anim, Sprite("sBlock", kBlock, {e[3]}), Sprite("sGlyphs", kGlyph, {e[4], e[5], e[6]})});
    WriteObjt(builder, scene.objects);

    RoomRecord room;
    room.name = "rSeamScene";
    room.width = scene.width, room.height = scene.height;
    room.speed = int32_t(settings.gameSpeed);
    room.colour = 0;
    room.formatLevel = 2;
    for (size_t i = 0; i < scene.instances.size(); ++i) {
        RoomInstance placed = scene.instances[i];
        // Ids follow the list order from kFirstMover; the collision scene's probe gets 100001 and
        // its wall 100002.
        placed.id = demo::kFirstMover + int32_t(i);
        room.instances.push_back(placed);
    }
    room.layers = scene.layers;
    // Scenes without layers of their own get one here, after the ids are assigned, because the
    // layer lists its instances by id.
    if (room.layers.empty()) {
        LayerRecord layer;
        layer.name = "Instances", layer.id = 1;
        for (const RoomInstance& placed : room.instances) layer.instances.push_back(placed.id);
        room.layers = {layer};
    }
    WriteRoom(builder, {room});
    // The size must be the one PagePng encoded, as the page entries above are measured in its
    // pixels.
    builder.Txtr({{.width = kPageWidth, .height = kPageHeight, .data = png}});
    if (!DemoData_AddBytecode(builder, settings)) return {};
    return builder.Build();
}
