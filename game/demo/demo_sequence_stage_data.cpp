// The sequence stage's data file: one texture page, four sprites (one playing a frame sequence), a tone, a particle system,
// oStageWatch, the two sequences and a room whose asset layer holds the stage's sequence element.
#include <cmath>

#include "game/demo/demo_data.h"
#include "game/demo/demo_sequence_stage.h"
#include "runner/script/game_api/data_file_codes.h"
#include "tools/content/script_table.h"
#include "tools/datafile/audio_chunks.h"
#include "tools/datafile/datafile_builder.h"
#include "tools/datafile/object_chunks.h"
#include "tools/datafile/particle_chunks.h"
#include "tools/datafile/png_image.h"
#include "tools/datafile/room_chunks.h"
#include "tools/datafile/sequence_chunks.h"
#include "tools/datafile/sprite_chunks.h"

namespace demo_sequence_stage_data_cpp {

// The page, 48 x 16: sBox's two 16 x 16 frames (red, then green, each with a white top row that
// shows the turn), sDot (8 x 8 yellow) and sInner (8 x 8 cyan).
constexpr int32_t kPageWidth = 48, kPageHeight = 16;

std::vector<uint8_t> PagePng() {
    std::vector<uint8_t> rgba(size_t(kPageWidth) * kPageHeight * 4, 0);
    for (int32_t y = 0; y < kPageHeight; ++y)
        for (int32_t x = 0; x < kPageWidth; ++x) {
            uint32_t rgb = 0;
            bool opaque = true;
            if (x < 32)
                rgb = y < 2 ? 0xFFFFFF : x < 16 ? 0xFF0000 : 0x00FF00;
            else if (y < 8)
                rgb = x < 40 ? 0xFFFF00 : 0x00FFFF;
            else
                opaque = false;
            uint8_t* p = &rgba[(size_t(y) * kPageWidth + size_t(x)) * 4];
            p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb), p[3] = opaque ? 0xFF : 0;
        }
    return PngImage(rgba.data(), kPageWidth, kPageHeight);
}

DataFileBuilder::PageEntry Entry(uint16_t x, uint16_t size) {
    DataFileBuilder::PageEntry e;
    e.x = x, e.width = e.height = size;
    e.targetWidth = e.boundingWidth = e.targetHeight = e.boundingHeight = size;
    return e;
}

SpriteRecord Sprite(const char* name, int32_t size, int32_t origin, std::vector<DataFileBuilder::Label> frames) {
    SpriteRecord s;
    s.name = name;
    s.width = s.height = size;
    s.bboxRight = s.bboxBottom = size - 1;
    s.xorigin = s.yorigin = origin;
    s.frames = std::move(frames);
    return s;
}

// A mono 16-bit WAVE at 48 kHz: a square wave of a quarter of full scale, 128 samples a period.
std::vector<uint8_t> ToneWav() {
    const uint32_t samples = 24000, rate = 48000, bytes = samples * 2;
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint32_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32(36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t((i / 64) % 2 ? -8192 : 8192)));
    return out;
}

SeqnKeyframe Reals(float time, float length, std::vector<float> values) {
    SeqnKeyframe k{time, length, false, false, {}};
    for (size_t c = 0; c < values.size(); ++c) {
        SeqnKey key;
        key.channel = int32_t(c);
        key.value = values[c];
        k.channels.push_back(key);
    }
    return k;
}

SeqnKeyframe Asset(float time, float length, int32_t asset) {
    SeqnKey key;
    key.asset = asset;
    return SeqnKeyframe{time, length, false, false, {key}};
}

SeqnTrack Param(const char* model, const char* name, int32_t kind, std::vector<SeqnKeyframe> keys,
                int32_t interpolation = 1) {
    SeqnTrack t{model, name, kind};
    t.interpolation = interpolation;
    t.keyframes = std::move(keys);
    return t;
}

// sFlip's frames: 2 frames long, looped, 6 frames a second (a tenth of a frame a step at 60 steps a
// second): frame 0 from 0, frame 1 from 1, and the message "flip" at 1. Its origin (4, 4) is the
// sprite's.
SeqnSequence FlipSequence() {
    SeqnSequence s;
    s.name = "sFlip";
    s.length = 2;
    s.loopmode = 1;
    s.playbackSpeed = 6;
    s.xorigin = s.yorigin = 4;
    SeqnTrack frames{"GMSpriteFramesTrack", "frames"};
    for (int32_t i = 0; i < 2; ++i) frames.keyframes.push_back(Asset(float(i), 1, i));
    s.tracks = {frames};
    s.messages = {{1, 0, {{0, {"flip"}}}}};
    return s;
}

}  // namespace demo_sequence_stage_data_cpp

std::vector<uint8_t> DemoData_BuildSequenceStage(const DemoDataSettings& settings) {
    using namespace demo_sequence_stage_data_cpp;
    const int32_t step = zvs::CodeIndexOf(demo::kStageWatchStep), message = zvs::CodeIndexOf(demo::kStageWatchMessage);
    if (step < 0 || message < 0 || zvs::CodeIndexOf(demo::kStageMoment) < 0) return {};
    const std::vector<uint8_t> png = PagePng();
    if (png.empty()) return {};
    DataFileBuilder builder;
    DataFileBuilder::Header header;
    header.gameName = settings.gameName;
    header.displayName = "Qazo Sequence Stage";
    header.windowWidth = demo::kStageSize;
    header.windowHeight = demo::kStageSize;
    header.gameSpeed = settings.gameSpeed;
    header.roomOrder = {0};
    builder.Gen8(header);
    builder.Optn({});
    if (!WriteScriptTable(builder)) return {};
    const auto e = builder.Tpag({Entry(0, 16), Entry(16, 16), Entry(32, 8), Entry(40, 8)});
    // sBox (0): red then green, origin at its centre; sDot (1) and sInner (2): 8 x 8; sFlip (3):
    // yellow then cyan, its frames played by a sequence of its own (FlipSequence).
    SpriteRecord flip = Sprite("sFlip", 8, 0, {e[2], e[3]});
    flip.layoutVersion = 2;
    flip.playbackSpeed = 6;  // as its sequence's
    flip.hasFrameSequence = true;
    flip.frameSequence = FlipSequence();
    WriteSprites(builder, {Sprite("sBox", 16, 8, {e[0], e[1]}), Sprite("sDot", 8, 4, {e[2]}), Sprite("sInner", 8, 0, {e[3]}),
                           flip});
    SoundRecord tone;
    tone.fileName = "sndTone";
    WriteSond(builder, {tone});
    WriteAgrp(builder, {"audiogroup_default"});
    WriteAudo(builder, {ToneWav()});
    // Sparks: a stream of one sDot particle a step, each moving right a pixel a step for 6 steps.
    ParticleEmitterRecord sparks;
    sparks.name = "sparks";
    sparks.number = 1;
    sparks.sprite = 1;
    sparks.lifeMin = sparks.lifeMax = 6;
    sparks.speedMin = sparks.speedMax = 1;
    sparks.xscale = sparks.yscale = 0.5f;
    WriteParticleEmitters(builder, {sparks});
    ParticleSystemRecord system;
    system.name = "psSparks";
    system.emitters = {0};
    WriteParticleSystems(builder, {system});

    ObjtObject watch;
    watch.name = "oStageWatch";
    watch.sprite = 3;  // sFlip: the instance plays its frames
    watch.events = {{zvs::kEventStep, 0, step}, {7, 76, message}};
    WriteObjt(builder, {watch});

    // seqStage (0): 60 frames at 60 a second, played once, on the element at (4, 4); at head h:
    // - "box" shows sBox from 0 to 60 at (8 + h, 16) up to 30: its frame is 0 before 30 and 1
    //   from 30 (a held image-index track), its rotation a curve over the key, 0 to 90 degrees.
    // - "watcher" drives oStageWatch from (20, 40) at 0 to (50, 40) at 30; its rotation follows
    //   the same curve; its colour goes from red (0) to blue (60).
    // - "tone" plays sndTone looped from 10 to 40 at half gain.
    // - "sparks" streams psSparks at (50, 8) from 0 to 60.
    // - "inner" shows seqInner from 30 to 60 at (30, 48), its head h - 30.
    SeqnKey curveKey;
    curveKey.embedCurve = true;
    curveKey.curve.channels = {CurveChannelRecord{"", 0, 16, {{0, 0}, {1, 90}}}};
    const SeqnTrack rotation{"GMRealTrack", "rotation", 8, 0, false, {}, {}, {}, 1, {SeqnKeyframe{0, 60, false, false, {curveKey}}}};
    SeqnTrack box{"GMGraphicTrack", "box"};
    box.keyframes = {Asset(0, 60, 0)};
    box.subTracks = {Param("GMRealTrack", "position", 14, {Reals(0, 1, {8, 16}), Reals(30, 1, {38, 16})}),
                     Param("GMRealTrack", "image_index", 18, {Reals(0, 1, {0}), Reals(30, 1, {1})}, 0), rotation};
    SeqnKey blendRed, blendBlue;
    blendRed.colour = 0xFF0000FFu;
    blendBlue.colour = 0xFFFF0000u;
    SeqnTrack watcher{"GMInstanceTrack", "watcher"};
    watcher.keyframes = {Asset(0, 60, 0)};
    watcher.subTracks = {Param("GMRealTrack", "position", 14, {Reals(0, 1, {20, 40}), Reals(30, 1, {50, 40})}), rotation,
                         Param("GMColourTrack", "blend_multiply", 10,
                               {SeqnKeyframe{0, 1, false, false, {blendRed}}, SeqnKeyframe{60, 1, false, false, {blendBlue}}})};
    SeqnKey toneKey;
    toneKey.asset = 0;
    toneKey.playbackMode = 0;
    SeqnTrack audio{"GMAudioTrack", "tone"};
    audio.keyframes = {SeqnKeyframe{10, 30, false, false, {toneKey}}};
    audio.subTracks = {Param("GMRealTrack", "gain", 5, {Reals(0, 1, {0.5f})})};
    SeqnTrack particles{"GMParticleTrack", "sparks"};
    particles.keyframes = {Asset(0, 60, 0)};
    particles.subTracks = {Param("GMRealTrack", "position", 14, {Reals(0, 1, {50, 8})})};
    SeqnTrack inner{"GMSequenceTrack", "inner"};
    inner.keyframes = {Asset(30, 30, 1)};
    inner.subTracks = {Param("GMRealTrack", "position", 14, {Reals(0, 1, {30, 48})})};
    // - "flipper" shows sFlip at (44, 56) from 0 to 60: its frames at the sprite's own speed, its
    //   message passed for the stage's instance.
    SeqnTrack flipper{"GMGraphicTrack", "flipper"};
    flipper.keyframes = {Asset(0, 60, 3)};
    flipper.subTracks = {Param("GMRealTrack", "position", 14, {Reals(0, 1, {44, 56})})};
    SeqnSequence stage;
    stage.name = "seqStage";
    stage.length = 60;
    stage.playbackSpeed = 60;
    stage.tracks = {box, watcher, audio, particles, inner, flipper};
    stage.messages = {{5, 0, {{0, {"hello", "world"}}}}, {20, 0, {{0, {"later"}}}}};
    stage.moments = {{12, 0, {{0, {demo::kStageMoment}}}}};
    // seqInner (1): 20 frames looped; sInner moves from (0, 0) to (19, 0) and back to the start.
    SeqnTrack innerBox{"GMGraphicTrack", "innerBox"};
    innerBox.keyframes = {Asset(0, 20, 2)};
    innerBox.subTracks = {Param("GMRealTrack", "position", 14, {Reals(0, 1, {0, 0}), Reals(19, 1, {19, 0})})};
    SeqnSequence nested;
    nested.name = "seqInner";
    nested.length = 20;
    nested.playbackSpeed = 60;
    nested.loopmode = 1;
    nested.tracks = {innerBox};
    WriteSeqn(builder, {stage, nested});

    RoomRecord room;
    room.name = "rSequenceStage";
    room.width = demo::kStageSize, room.height = demo::kStageSize;
    room.speed = int32_t(settings.gameSpeed);
    room.colour = 0;
    room.formatLevel = 2;
    LayerRecord layer;
    layer.name = "Stage";
    layer.id = 1;
    layer.type = 3;
    LayerSequenceRecord element;
    element.sprite = 0;  // the sequence
    element.x = 4, element.y = 4;
    element.speed = 1;
    element.frame = 0;
    layer.sequences = {element};
    // sFlip as a layer sprite at (52, 4): the layer's animation plays its frames.
    LayerSpriteRecord corner;
    corner.name = "corner";
    corner.sprite = 3;
    corner.x = 52, corner.y = 4;
    layer.sprites = {corner};
    room.layers = {layer};
    WriteRoom(builder, {room});
    builder.Txtr({{.width = kPageWidth, .height = kPageHeight, .data = png}});
    if (!DemoData_AddBytecode(builder, settings)) return {};
    return builder.Build();
}
