/*
 * Turns a scene setting into a complete data file in memory. DemoData_Build picks the builder for
 * the scene, and the ones here follow the same path: look up the compiled events by name, write
 * header, options and script table, then assets, objects and rooms, then optional bytecode, and
 * finally build. Records refer to one another by their position in the lists handed to the
 * writers, so reordering a list means changing the numbers that point into it. A missing event, a
 * failed script table or failed bytecode ends the path with an empty vector.
 */
#include "game/demo/demo_data.h"

#include <cstdio>

#include "game/demo/demo_bytecode.h"
#include "game/demo/demo_game.h"
#include "runner/script/game_api/data_file_codes.h"
#include "tools/content/script_table.h"
#include "tools/datafile/datafile_builder.h"
#include "tools/datafile/object_chunks.h"
#include "tools/datafile/room_chunks.h"
#include "tools/datafile/sequence_chunks.h"
#include "tools/datafile/png_image.h"
#include "tools/datafile/sprite_chunks.h"

namespace demo_data_cpp {

// One texture page of 80 x 16: the tileset's three 16 x 16 tiles (the empty tile 0, grass, stone),
// the mover and the sky.
constexpr int32_t kPageWidth = 80, kPageHeight = 16;

// Paints the page pixel by pixel as RGBA and encodes it as PNG. The page is one row of cell-wide
// parts, so a pixel's column alone decides which picture it belongs to.
std::vector<uint8_t> PagePng() {
    std::vector<uint8_t> rgba(size_t(kPageWidth) * kPageHeight * 4);
    for (int32_t y = 0; y < kPageHeight; ++y)
        for (int32_t x = 0; x < kPageWidth; ++x) {
            uint8_t* p = &rgba[(size_t(y) * kPageWidth + size_t(x)) * 4];
            // With 16-pixel cells, x = 37 gives part 2 (stone) and u = 5, the column inside that
            // part.
            const int32_t part = x / demo::kCell, u = x % demo::kCell;
            const bool edge = u == 0 || y == 0 || u == demo::kCell - 1 || y == kPageHeight - 1;
            uint32_t colour = 0;
            switch (part) {
                case 0: break;                                          // the empty tile: clear
                case 1: colour = y < 4 ? 0x3CB43C : 0x7A5230; break;  // grass over earth
                case 2: colour = edge ? 0x505050 : 0x8C8C8C; break;   // stone with a dark edge
                case 3: colour = edge ? 0x202020 : 0xF0C828; break;   // the mover
                default: colour = 0x87CEEB; break;                     // sky
            }
            // Colours are written 0xRRGGBB, so the top byte goes first: 0x3CB43C becomes 3C, B4,
            // 3C.
            p[0] = uint8_t(colour >> 16), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour);
            // Part 0 gets zero alpha so that cells holding tile 0 let the sky show through; the
            // other parts are opaque.
            p[3] = part == 0 ? 0 : 0xFF;
        }
    return PngImage(rgba.data(), kPageWidth, kPageHeight);
}

// Describes a full-height strip of the page. Source, target and bounding sizes are equal, so the
// picture is stored untrimmed.
DataFileBuilder::PageEntry Entry(uint16_t x, uint16_t width) {
    DataFileBuilder::PageEntry e;
    e.x = x, e.width = width, e.height = kPageHeight;
    e.targetWidth = e.boundingWidth = width;
    e.targetHeight = e.boundingHeight = kPageHeight;
    return e;
}

// The room scene: movers on an instance layer over a tilemap of ground and stones, over the sky.
std::vector<uint8_t> BuildRoomScene(const DemoDataSettings& settings) {
    // The lookups come before any writing: a negative index means the event is not in the
    // registry, and an object must not be written with it.
    const int32_t create = zvs::CodeIndexOf(demo::kMoverCreate), step = zvs::CodeIndexOf(demo::kMoverStep),
                  draw = zvs::CodeIndexOf(demo::kMoverDraw), crateStep = zvs::CodeIndexOf(demo::kCrateStep),
                  crateCollision = zvs::CodeIndexOf(demo::kCrateCollision);
    if (create < 0 || step < 0 || draw < 0 || crateStep < 0 || crateCollision < 0) return {};
    const std::vector<uint8_t> png = PagePng();
    if (png.empty()) return {};
    DataFileBuilder builder;
    DataFileBuilder::Header header;
    header.gameName = settings.gameName;
    header.displayName = "Qazo Demo Room";
    header.windowWidth = demo::kRoomWidth;
    header.windowHeight = demo::kRoomHeight;
    header.gameSpeed = settings.gameSpeed;
    // Positions in the list given to WriteRoom below: the drawn room starts, and the mover's
    // room_goto_next leads to the physics room.
    header.roomOrder = {0, 1};
    // The id of the last ground block: 320 / 16 = 20 floor blocks and 5 ledge blocks take
    // kFirstGround + 0 to kFirstGround + 24. Adding blocks means raising this as well.
    header.lastInstanceId = demo::kFirstGround + demo::kRoomWidth / demo::kCell + 4;
    builder.Gen8(header);
    builder.Optn({});
    if (!WriteScriptTable(builder)) return {};
    // In order: the whole three-tile strip, the mover, the sky and the stone. The stone entry at x
    // = 32 reuses the pixels of tile 2, so the ground sprite and the stone tile look the same.
    const auto entries = builder.Tpag({Entry(0, 48), Entry(48, 16), Entry(64, 16), Entry(32, 16)});
    SpriteRecord mover, sky, stone;
    mover.name = "sMover", sky.name = "sSky", stone.name = "sStone";
    for (SpriteRecord* sprite : {&mover, &sky, &stone}) {
        sprite->width = sprite->height = demo::kCell;
        // The box edges are inclusive, so a 16-pixel sprite ends at 15.
        sprite->bboxRight = sprite->bboxBottom = demo::kCell - 1;
    }
    mover.frames = {entries[1]};
    sky.frames = {entries[2]};
    stone.frames = {entries[3]};
    // This order fixes the sprite indices used below: 0 mover, 1 sky, 2 stone.
    WriteSprites(builder, {mover, sky, stone});
    BackgroundRecord tiles;
    tiles.name = "tGround";
    tiles.pageEntry = entries[0];
    tiles.tilesetFormat = 2;
    tiles.tileWidth = tiles.tileHeight = demo::kCell;
    tiles.columns = 3, tiles.frames = 1, tiles.count = 3;
    // One frame per tile, each tile showing itself; the list has to stay as long as count times
    // frames.
    tiles.tileFrames = {0, 1, 2};
    WriteBackgrounds(builder, {tiles});
    ObjtObject type;
    type.name = "oMover";
    type.sprite = 0;
    type.events = {{zvs::kEventCreate, 0, create}, {zvs::kEventStep, 0, step}, {zvs::kEventDraw, 0, draw}};
    // The physics room's objects: ground blocks (static: no density) and crates, both a 16 x 16
    // box in sprite pixels; the crates' collision events pair them with the ground and each other.
    constexpr int32_t kEventCollision = 4;
    const std::vector<std::pair<float, float>> square = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    ObjtObject groundType, crate;
    groundType.name = "oGround", groundType.sprite = 2;
    groundType.usesPhysics = true, groundType.density = 0, groundType.friction = 0.6f, groundType.points = square;
    crate.name = "oCrate", crate.sprite = 0;
    crate.usesPhysics = true, crate.density = 1, crate.restitution = 0.2f, crate.friction = 0.5f, crate.points = square;
    // For a collision event the second number is the index of the other object: 1 is oGround, 2 is
    // oCrate. Both share one compiled handler, which is empty, as the pairing itself is what
    // matters.
    crate.events = {{zvs::kEventStep, 0, crateStep}, {kEventCollision, 1, crateCollision}, {kEventCollision, 2, crateCollision}};
    // The positions here are the object numbers used by the instances and by the collision events
    // above.
    WriteObjt(builder, {type, groundType, crate});

    RoomRecord room;
    room.name = "rDemoRoom";
    room.width = demo::kRoomWidth, room.height = demo::kRoomHeight;
    room.speed = int32_t(settings.gameSpeed);
    room.formatLevel = 2;
    LayerRecord movers, ground, backdrop;
    // Depths put the layers in order: movers at 0 in front, ground at 100 behind them, sky at 200
    // at the back.
    movers.name = "Instances", movers.id = 1, movers.type = 2, movers.depth = 0;
    for (int32_t i = 0; i < demo::kMoverCount; ++i) {
        const int32_t id = demo::kFirstMover + i;
        // Movers step 44 pixels right, and their height repeats after four: i = 2 starts at (112,
        // 80), i = 4 would be back at y = 40.
        room.instances.push_back({.x = 24 + 44 * i, .y = 40 + 20 * (i % 4), .object = 0, .id = id});
        // The room holds the instance itself and the layer names it by id, so both lists must get
        // the same id.
        movers.instances.push_back(id);
    }
    // Two rows of ground along the bottom and a few stone ledges.
    const int32_t columns = demo::kRoomWidth / demo::kCell, rows = demo::kRoomHeight / demo::kCell;
    ground.name = "Ground", ground.id = 2, ground.type = 4, ground.depth = 100;
    ground.tileset = 0, ground.tilesWide = columns, ground.tilesHigh = rows;
    // Cells are stored row by row, 20 x 15 = 300 of them, starting as the empty tile 0.
    ground.cells.assign(size_t(columns * rows), 0);
    // Rows 13 and 14 become grass, covering y = 208 to 239.
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = rows - 2; r < rows; ++r) ground.cells[size_t(r * columns + c)] = 1;
    // Row and column numbers are fixed by hand for a 20 x 15 grid: this ledge covers x = 48 to 127
    // at y = 144, the next x = 192 to 271 at y = 96. A smaller room could put these writes outside
    // the vector.
    for (int32_t c = 3; c < 8; ++c) ground.cells[size_t(9 * columns + c)] = 2;
    for (int32_t c = 12; c < 17; ++c) ground.cells[size_t(6 * columns + c)] = 2;
    backdrop.name = "Sky", backdrop.id = 3, backdrop.type = 1, backdrop.depth = 200;
    backdrop.bgSprite = 1, backdrop.bgStretch = true;
    room.layers = {movers, ground, backdrop};

    // The physics room: a floor of ground blocks and a ledge, and crates dropped over them.
    RoomRecord physics;
    physics.name = "rDemoPhysics";
    physics.width = demo::kRoomWidth, physics.height = demo::kRoomHeight;
    physics.speed = int32_t(settings.gameSpeed);
    physics.formatLevel = 2;
    physics.physics = true;
    physics.physicsGravityY = 10, physics.physicsPixToMeters = 0.1f;
    // The page's sky colour 0x87CEEB with its bytes reversed, as this value is ordered blue,
    // green, red.
    physics.colour = 0xEBCE87;
    LayerRecord bodies, sky2;
    bodies.name = "Instances", bodies.id = 1, bodies.type = 2, bodies.depth = 0;
    int32_t groundId = demo::kFirstGround;
    // Adds one ground block to the room and to its layer. The id advances only after the second
    // use, so both lists get the same one and blocks are numbered without gaps.
    auto block = [&](int32_t x, int32_t y) {
        physics.instances.push_back({.x = x, .y = y, .object = 1, .id = groundId});
        bodies.instances.push_back(groundId++);
    };
    for (int32_t c = 0; c < demo::kRoomWidth / demo::kCell; ++c) block(c * demo::kCell, demo::kRoomHeight - demo::kCell);
    // The ledge spans x = 176 to 255, beneath part of the crates' starting area.
    for (int32_t c = 0; c < 5; ++c) block(176 + c * demo::kCell, 150);
    for (int32_t i = 0; i < demo::kCrateCount; ++i) {
        const int32_t id = demo::kFirstCrate + i;
        // Crates start in rows of four, each row 30 pixels lower and 6 further right: i = 5 gives
        // x = 150 + 24 + 6 = 180 and y = 50.
        RoomInstance r{.x = 150 + (i % 4) * 24 + (i / 4) * 6, .y = 20 + (i / 4) * 30, .object = 2, .id = id};
        // Varied starting angles below 45 degrees: i = 3 gives 51 % 45 = 6.
        r.angle = float(i * 17 % 45);
        physics.instances.push_back(r);
        bodies.instances.push_back(id);
    }
    sky2.name = "Sky", sky2.id = 2, sky2.type = 1, sky2.depth = 200;
    sky2.bgSprite = 1, sky2.bgStretch = true;
    physics.layers = {bodies, sky2};
    WriteRoom(builder, {room, physics});
    // The size must be that of the encoded picture, because the page entries above are measured in
    // its pixels.
    builder.Txtr({{.width = kPageWidth, .height = kPageHeight, .data = png}});
    if (!DemoData_AddBytecode(builder, settings)) return {};
    return builder.Build();
}

// The sequence scene: the room's sequence layer plays "seqDemo" (60 frames at 60 frames per
// second, played once). Its instance track makes oSeqWatch and moves it from (0, 10) to (60, 40)
// over frames 0 to 30 while its colour goes from opaque red to opaque blue over the 60 frames;
// broadcast messages at frames 5 ("hello", "world") and 10 ("later"), a moment at 7.
std::vector<uint8_t> BuildSequenceScene(const DemoDataSettings& settings) {
    const int32_t step = zvs::CodeIndexOf(demo::kSeqWatchStep), message = zvs::CodeIndexOf(demo::kSeqWatchMessage);
    if (step < 0 || message < 0) return {};
    DataFileBuilder builder;
    DataFileBuilder::Header header;
    header.gameName = settings.gameName;
    header.displayName = "Qazo Demo Sequence";
    header.windowWidth = demo::kRoomWidth;
    header.windowHeight = demo::kRoomHeight;
    header.gameSpeed = settings.gameSpeed;
    header.roomOrder = {0};
    builder.Gen8(header);
    builder.Optn({});
    if (!WriteScriptTable(builder)) return {};
    ObjtObject watch;
    watch.name = "oSeqWatch";
    // The pair 7, 76 is the Other event 76 that demo_game.cpp defines for broadcast messages.
    watch.events = {{zvs::kEventStep, 0, step}, {7, 76, message}};
    WriteObjt(builder, {watch});

    // Makes a keyframe with one channel per value, numbered from 0: {60, 40} puts x = 60 in
    // channel 0 and y = 40 in channel 1.
    auto real = [](float time, std::vector<float> values) {
        SeqnKeyframe k{time, 1, false, false, {}};
        for (size_t c = 0; c < values.size(); ++c) {
            SeqnKey key;
            key.channel = int32_t(c);
            key.value = values[c];
            k.channels.push_back(key);
        }
        return k;
    };
    // The word is ordered alpha, blue, green, red from the top byte, so 0xFF0000FF is opaque red
    // and 0xFFFF0000 opaque blue.
    auto colour = [](float time, uint32_t word) {
        SeqnKey key;
        key.colour = word;
        return SeqnKeyframe{time, 1, false, false, {key}};
    };
    SeqnTrack position{"GMRealTrack", "position", 14};
    position.keyframes = {real(0, {0, 10}), real(30, {60, 40})};
    SeqnTrack blend{"GMColourTrack", "blend_multiply", 10};
    blend.keyframes = {colour(0, 0xFF0000FFu), colour(60, 0xFFFF0000u)};
    SeqnKey watcher;
    // Object 0 is oSeqWatch, the one entry of the object list above.
    watcher.asset = 0;
    SeqnTrack instance{"GMInstanceTrack", "watcher"};
    // As children of the instance track, position and colour act on the instance that track makes.
    instance.subTracks = {position, blend};
    // The single keyframe starts at 0 and lasts 60 frames, the whole length of the sequence.
    instance.keyframes = {SeqnKeyframe{0, 60, false, false, {watcher}}};
    SeqnSequence sequence;
    sequence.name = "seqDemo";
    sequence.length = 60;
    sequence.playbackSpeed = 60;
    sequence.tracks = {instance};
    sequence.messages = {{5, 0, {{0, {"hello", "world"}}}}, {10, 0, {{0, {"later"}}}}};
    // Scripts go by their stored names in this game's script table.
    sequence.moments = {{7, 0, {{0, {"zvs_Script_demo_seq_moment"}}}}};
    // The rooms name sequences: the sequences come first.
    WriteSeqn(builder, {sequence});

    RoomRecord room;
    room.name = "rDemoSequence";
    room.width = demo::kRoomWidth, room.height = demo::kRoomHeight;
    room.speed = int32_t(settings.gameSpeed);
    room.formatLevel = 3;
    // Index 0 in the list given to WriteSeqn. The room places no instances of its own, so the
    // watcher comes from the sequence.
    room.sequences = {0};
    WriteRoom(builder, {room});
    if (!DemoData_AddBytecode(builder, settings)) return {};
    return builder.Build();
}

}  // namespace demo_data_cpp

// Returns true without writing when bytecode is not asked for, so callers can treat false as a
// real failure. The assembler's message goes to stderr, since the callers return just an empty
// file.
bool DemoData_AddBytecode(DataFileBuilder& builder, const DemoDataSettings& settings) {
    if (!settings.bytecode) return true;
    std::string error;
    if (DemoBytecode_Write(builder, &error)) return true;
    std::fprintf(stderr, "demo bytecode: %s\n", error.c_str());
    return false;
}

std::vector<uint8_t> DemoData_Build(const DemoDataSettings& settings) {
    if (settings.scene == DemoScene::Room) return demo_data_cpp::BuildRoomScene(settings);
    if (settings.scene == DemoScene::Sequence) return demo_data_cpp::BuildSequenceScene(settings);
    if (settings.scene == DemoScene::SequenceStage) return DemoData_BuildSequenceStage(settings);
    // Scenes not named here go to the seam builder, so a new scene built below must be added to
    // this test and to the switch; otherwise object would never be set.
    if (settings.scene != DemoScene::Demo && settings.scene != DemoScene::Restart && settings.scene != DemoScene::Fail)
        return DemoData_BuildSeamScene(settings);
    // A null name means the object lacks that event, as with Create in the Fail scene; the loop
    // below skips it.
    const char* create = nullptr;
    const char* step = nullptr;
    const char* object = nullptr;
    switch (settings.scene) {
        case DemoScene::Demo:
            object = "oDemo", create = demo::kDemoCreate, step = demo::kDemoStep;
            break;
        case DemoScene::Restart:
            object = "oDemoRestart", create = demo::kRestartCreate, step = demo::kRestartStep;
            break;
        case DemoScene::Fail:
            object = "oDemoFail", step = demo::kFailStep;
            break;
        default:
            break;
    }
    ObjtObject type;
    type.name = object;
    for (auto [eventType, name] : {std::pair{zvs::kEventCreate, create}, std::pair{zvs::kEventStep, step}}) {
        if (name == nullptr) continue;
        const int32_t code = zvs::CodeIndexOf(name);
        if (code < 0) return {};
        type.events.push_back({eventType, 0, code});
    }

    // The fraction is dropped for the rooms while the header keeps the float: 29.5 gives a room
    // speed of 29.
    const int32_t roomSpeed = int32_t(settings.gameSpeed);
    RoomRecord first, second;
    first.name = "rDemoFirst";
    first.speed = roomSpeed;
    first.instances.push_back({.x = 32, .y = 32, .object = 0, .id = 100001});
    second.name = "rDemoSecond";
    second.speed = roomSpeed;
    // The same object stands in both rooms, so its Create event runs again after the room change;
    // oDemo keeps its frame count in a global and sets it only when undefined.
    second.instances.push_back({.x = 64, .y = 64, .object = 0, .id = 100002});

    DataFileBuilder builder;
    DataFileBuilder::Header header;
    header.gameName = settings.gameName;
    header.displayName = "Qazo Demo";
    header.windowWidth = 320;
    header.windowHeight = 240;
    header.gameSpeed = settings.gameSpeed;
    header.roomOrder = {0, 1};
    // The higher of the two instance ids above; keep them in step.
    header.lastInstanceId = 100002;
    builder.Gen8(header);
    builder.Optn({});
    // The runner links the names of all its game code through the script table.
    if (!WriteScriptTable(builder)) return {};
    WriteObjt(builder, {type});
    WriteRoom(builder, {first, second});
    if (!DemoData_AddBytecode(builder, settings)) return {};
    return builder.Build();
}
