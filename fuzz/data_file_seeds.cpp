// Writes the seed inputs of the data-file fuzz target into a folder: small files made with the
// builder that reach every reader of the loader (header layouts, chains, old code, pages, the
// debug-information file).
#include <cstdio>
#include <string>

#include "tools/datafile/audio_chunks.h"
#include "tools/datafile/curve_chunks.h"
#include "tools/datafile/datafile_builder.h"
#include "tools/datafile/effect_chunks.h"
#include "tools/datafile/language_chunks.h"
#include "tools/datafile/particle_chunks.h"
#include "tools/datafile/room_chunks.h"
#include "tools/datafile/shader_chunks.h"
#include "tools/datafile/sprite_chunks.h"
#include "tools/datafile/tag_chunks.h"

namespace {

using Label = DataFileBuilder::Label;

// Builds the header shared by the seeds, with the version as the one thing that varies. The room
// order lists indices 0 and 1 whatever the file holds, even though rooms.win writes a single room
// and the other seeds write none.
DataFileBuilder::Header Header(uint8_t version) {
    DataFileBuilder::Header h;
    h.version = version;
    h.gameName = "Seed";
    h.roomOrder = {0, 1};
    return h;
}

// Writes a CODE chunk word by word, without an entry table, and returns one label per word so that
// a caller can point variable and function references at exact words. The zero written first takes
// no label, so labels[0] is four bytes into the chunk body.
std::vector<Label> RawCode(DataFileBuilder& b, const std::vector<uint32_t>& words) {
    std::vector<Label> labels;
    b.BeginChunk("CODE");
    b.U32(0);
    for (uint32_t w : words) {
        labels.push_back(b.Here());
        b.U32(w);
    }
    b.EndChunk();
    return labels;
}

// Builds and saves one seed, and reports a failure on stderr with the path. The folder must
// already be usable, since nothing here creates it.
bool Write(const std::string& folder, const char* name, DataFileBuilder& b) {
    const bool ok = b.WriteFile(folder + "/" + name);
    if (!ok) std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name);
    return ok;
}

}  // namespace

// Each block below has its own builder, so every seed stands alone and blocks can be added or
// reordered freely. Exit status is 2 for a wrong argument count, 1 if some seed could not be
// written and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: data_file_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;
    {
        DataFileBuilder b;
        b.Gen8(Header(15));
        b.Optn({.constants = {{"@@SleepMargin", "3"}}});
        b.Scpt({{"zvs_Script_a", 0}});
        b.Glob({0});
        b.Zven({1});
        b.Feat({"feature"});
        // The second entry names page 3 while a single texture is written below, so the loader
        // also meets a page index with no page behind it.
        b.Tpag({{.page = 0}, {.page = 3}});
        b.Txtr({{.width = 2, .height = 2, .data = {1, 2, 3, 4}}});
        b.RawChunk("NINE", {1});
        b.RawChunk("ROOM", {});
        // With &= the call on the right runs even when ok is already false, so one failed seed
        // does not stop the later ones from being written.
        ok &= Write(folder, "assets.win", b);
    }
    {
        // Sprites with masks and a nine-slice record, texts per language, and tags.
        DataFileBuilder b;
        b.Gen8(Header(15));
        const std::vector<Label> entries = b.Tpag({{.width = 4, .height = 2}, {.x = 4, .width = 4, .height = 2}});
        SpriteRecord sprite;
        sprite.name = "sSeed";
        sprite.width = 4, sprite.height = 2;
        sprite.layoutVersion = 3;
        sprite.hasNineSlice = true;
        sprite.frames = entries;
        sprite.maskCount = 2;
        // A row of 4 pixels fits in one byte and a mask has 2 rows, so two masks take 2 * 2 = 4
        // bytes. Changing the size or maskCount means changing this list too; the legacy sprite
        // below has one mask and so 2 bytes.
        sprite.masks = {0x90, 0x60, 0xF0, 0x00};
        // A copy, so it keeps the size, frames and nine-slice flag set above; only the name,
        // layout and masks differ.
        SpriteRecord legacy = sprite;
        legacy.name = "sOld";
        legacy.legacyLayout = true;
        legacy.maskCount = 1;
        legacy.masks = {0xF0, 0xF0};
        WriteSprites(b, {sprite, legacy});
        WriteLanguages(b, {"greet"}, {{"English", "GB", {"Hello"}}});
        WriteTags(b, {"seed"}, {{1, 0, {"seed"}}});
        ok &= Write(folder, "sprites.win", b);
    }
    {
        // A sprite whose frames are a sequence of its own: a frames track of two keyframes (the
        // second stretched) and a message keyframe of two texts.
        DataFileBuilder b;
        b.Gen8(Header(15));
        const std::vector<Label> entries = b.Tpag({{.width = 4, .height = 4}, {.x = 4, .width = 4, .height = 4}});
        SpriteRecord sprite;
        sprite.name = "sFlip";
        sprite.width = sprite.height = 4;
        sprite.layoutVersion = 2;
        sprite.frames = entries;
        sprite.hasFrameSequence = true;
        // A reference into the sprite: what is set through it must be set before WriteSprites is
        // called.
        SeqnSequence& s = sprite.frameSequence;
        s.name = "sFlip";
        s.length = 4;
        s.loopmode = 2;
        s.playbackSpeed = 2;
        s.playbackSpeedType = 1;
        s.xorigin = 2, s.yorigin = 2;
        SeqnTrack frames{"GMSpriteFramesTrack", "frames"};
        // The keyframes start at 0 and 2 and last 2 each, which fills the sequence length of 4.
        // Each key's asset is a frame number, 0 or 1, matching the two page entries.
        for (int32_t i = 0; i < 2; ++i) {
            SeqnKey key;
            key.asset = i;
            frames.keyframes.push_back(SeqnKeyframe{float(i * 2), 2, i == 1, false, {key}});
        }
        s.tracks = {frames};
        s.messages = {{1, 0, {{0, {"flip", "flop"}}}}};
        WriteSprites(b, {sprite});
        ok &= Write(folder, "sprite_sequence.win", b);
    }
    {
        // Effect definitions: a filter with every parameter kind and a malformed one, and an
        // effect.
        DataFileBuilder b;
        b.Gen8(DataFileBuilder::Header{});
        // The adjacent raw strings join into one JSON text. The amp parameter has 4 elements times
        // an array size of 2, so 8 values, but gives only two defaults and one min and max. The
        // malformed parameter is the bare 7 that ends the array, where an object is expected.
        WriteEffects(b, {{"_filter_wave",
                          R"({"name":"filter_wave","type":"filter","parameters":[)"
                          R"({"name":"amp","type":"float","elements":4,"arraysize":2,"defaults":[1,2],"min":[0],"max":[5]},)"
                          R"({"name":"on","type":"bool","elements":1,"default":true},)"
                          R"({"name":"n","type":"int","elements":1,"default":3},)"
                          R"({"name":"tex","type":"sampler","elements":1,"default":"spr","options":"repeat|filter"},7]})"},
                         {"effect_rain", R"({"name":"effect_rain","type":"effect"})"}});
        ok &= Write(folder, "effects.win", b);
    }
    {
        // Animation curves: a Bezier channel with handles, a Catmull-Rom one, a nameless curve
        // and an empty channel.
        DataFileBuilder b;
        b.Gen8(Header(15));
        CurveChannelRecord bezier{"bend", 2, 4, {{0, 0, 0, 0, 0.3f, 1}, {1, 0, -0.3f, 1, 0, 0}}};
        // Points given as two numbers leave their handle values at the defaults; only the Bezier
        // channel above fills them in.
        CurveChannelRecord spline{"y", 1, 3, {{0, 0}, {0.5f, 4}, {1, 1}}};
        WriteAcrv(b, {{"acSeed", {bezier, spline, {}}}, {"", {}}});
        ok &= Write(folder, "curves.win", b);
    }
    {
        // Sounds of every kind over two groups, with group 0's data.
        DataFileBuilder b;
        b.Gen8(Header(15));
        WriteSond(b, {{true, "a.wav", 0, 0.5f, 0, 0}, {false}, {true, "b.ogg", 100, 1.0f, 0, 1},
                      {true, "c.ogg", 103, 1.0f, 1, 0}, {true, "", 102, 1.0f, 0, 1}});
        WriteAgrp(b, {"audiogroup_default", "music"});
        // The entries are 8, 0 and 4 bytes long: a RIFF tag with a zero size, an empty entry, and
        // a bare OggS tag. None holds playable sound.
        WriteAudo(b, {{'R', 'I', 'F', 'F', 0, 0, 0, 0}, {}, {'O', 'g', 'g', 'S'}});
        ok &= Write(folder, "audio.win", b);
    }
    {
        // Shaders: one with both programs and an extended block, an empty slot, one whose lone
        // program is a compiler message.
        DataFileBuilder b;
        b.Gen8(Header(15));
        ShaderProgramBlob vertex, pixel;
        vertex.buffers = {{"VSConstants", 0, 336}};
        // The two variables tile the 336-byte buffer exactly: five 4x4 float matrices take 5 * 64
        // = 320 bytes, and tint, four floats, takes the 16 bytes from offset 320.
        vertex.vars = {{"zv_Matrices", 0, 0, 320, 3, 4, 4, 5}, {"tint", 0, 320, 16, 3, 4, 1, 0}};
        vertex.inputs = {{"POSITION", 0}, {"COLOR", 0}};
        pixel.samplers = {{"zv_BaseTexture", 0}};
        ShaderChunkRecord good;
        good.name = "shd_seed";
        good.vertex = vertex.Build();
        good.pixel = pixel.Build();
        // One name for each vertex input above, in the same order.
        good.attributes = {"in_Position", "in_Colour"};
        good.extendedVersion = 2;
        good.blobs[0] = {1, 2, 3, 4};
        good.blobs[5] = {5};
        ShaderChunkRecord gap;
        gap.present = false;
        ShaderChunkRecord broken;
        broken.name = "shd_broken";
        broken.pixel = {'e', 'r', 'r', 0};
        WriteShaders(b, {good, gap, broken});
        ok &= Write(folder, "shaders.win", b);
    }
    {
        // Particle emitter templates and a system asset naming them (one index names none).
        DataFileBuilder b;
        b.Gen8(Header(15));
        ParticleEmitterRecord burst;
        burst.name = "burst";
        burst.mode = 1;
        burst.deathNumber = -2;
        ParticleEmitterRecord stream;
        stream.name = "stream";
        stream.relative = true;
        WriteParticleEmitters(b, {burst, stream});
        WriteParticleSystems(b, {{"ps_seed", true, 4, 5, 0, true, {1, 0, 7}}, {"", false, 0, 0, 1, false, {}}});
        ok &= Write(folder, "particles.win", b);
    }
    {
        // Rooms with views, tiles and a layer of each kind, over a tileset.
        DataFileBuilder b;
        b.Gen8(Header(15));
        BackgroundRecord set;
        set.name = "ts";
        set.tilesetFormat = 2;
        set.tileWidth = set.tileHeight = 8;
        set.columns = 2;
        set.frames = 2;
        set.count = 2;
        set.frameLength = 50000;
        // Two tiles of two frames each need 2 * 2 = 4 entries.
        set.tileFrames = {0, 0, 1, 1};
        WriteBackgrounds(b, {set});
        RoomRecord r;
        r.name = "rSeed";
        r.formatLevel = 2;
        r.views = {RoomViewRecord{}};
        r.backgrounds = {RoomBackgroundRecord{}};
        r.tiles = {RoomTileRecordData{}};
        r.instances = {RoomInstance{}};
        std::vector<LayerRecord> layers(5);
        // Type 5 is left out, so the types do not simply follow the loop index. The data set after
        // the loop has to suit the type in the same position: layers[3], for instance, is type 4
        // and gets the tile cells.
        const int32_t types[] = {1, 2, 3, 4, 6};
        for (int32_t i = 0; i < 5; ++i) {
            layers[size_t(i)].name = "L" + std::to_string(i);
            layers[size_t(i)].id = i + 1;
            layers[size_t(i)].type = types[i];
        }
        layers[1].instances = {100000};
        layers[2].sprites = {LayerSpriteRecord{}};
        layers[2].tiles = {RoomTileRecordData{}};
        layers[3].tileset = 0;
        layers[3].tilesWide = layers[3].tilesHigh = 2;
        // One cell per tile of the 2 by 2 layer. The second differs from the first only in a high
        // bit, so the reader meets a cell value that is more than a plain tile number.
        layers[3].cells = {1, 0x10000001, 0, 1};
        layers[4].effect = "fx";
        // The name "size" comes twice, the second time with a text that is not a number.
        layers[4].params = {{1, "tint", "#FF0000FF"}, {0, "size", "2"}, {0, "size", "x"}};
        // This copies the vector, so later changes to layers would not reach the room.
        r.layers = layers;
        WriteRoom(b, {r});
        ok &= Write(folder, "rooms.win", b);
    }
    {
        DataFileBuilder b;
        b.Gen8(Header(15));
        // The word after w[0] is 16, the distance in bytes from w[0] to w[4] (four words of 4
        // bytes), which links the two references to hp given below. Inserting or removing words
        // between them means changing that number.
        const std::vector<Label> w = RawCode(b, {0x45000000, 16, 0xD900FFF5u, 8, 0x45000000, 0xF8000000u, 0, 0});
        b.Vari(2, 0, 1, {{"hp", -1, 0, {w[0], w[4]}}, {"mp", -6, 3, {}}});
        // The reference points at w[3], the word after the 0xD900FFF5 one. The name "first" is one
        // the fuzz target registers, so it can be resolved; the same holds for old.win.
        b.Func({{"first", {w[3]}}}, {{"main", {"i", "j"}}});
        ok &= Write(folder, "chains.win", b);
    }
    {
        DataFileBuilder b;
        b.Gen8(Header(14));
        b.BeginChunk("CODE");
        // The offset list comes before the entry it points to, so the label is made first and
        // placed once the list is written.
        const Label entry = b.NewLabel();
        b.OffsetList({entry});
        b.Place(entry);
        b.StringRef("old");
        // The code size in bytes: the five words written below, 5 * 4 = 20.
        b.U32(20);
        // Taken right before the first code word, so the FUNC record below, with its count of 1,
        // points at that word.
        const Label call = b.Here();
        for (uint32_t word : {0x41020000u, 0u, 0x11000000u, 0x40000000u, 0x1F000000u}) b.U32(word);
        b.EndChunk();
        b.BeginChunk("FUNC");
        b.StringRef("first");
        b.U32(1);
        b.LabelRef(call);
        b.EndChunk();
        b.BeginChunk("VARI");
        // These records have the same shape as the FUNC one, a name and two words, but with no
        // references: both words are zero.
        for (int i = 0; i < 3; ++i) {
            b.StringRef("v" + std::to_string(i));
            b.U32(0);
            b.U32(0);
        }
        b.EndChunk();
        ok &= Write(folder, "old.win", b);
    }
    for (uint8_t version : {7, 9, 11, 13}) {
        DataFileBuilder b;
        b.Gen8(Header(version));
        b.RawChunk("WHAT", {0});
        // std::to_string takes the uint8_t as an integer, so the name is header7.win and not one
        // with a raw character in it.
        const std::string name = "header" + std::to_string(version) + ".win";
        ok &= Write(folder, name.c_str(), b);
    }
    {
        DataFileBuilder b;
        b.BeginChunk("DBGI");
        b.U32(2);
        b.I32(0);
        b.I32(1);
        b.U32(2);
        // The record lies in the RECS chunk, written last, so this reference reaches forward past
        // two other chunks. It stays unresolved until Place is called there.
        const Label record = b.NewLabel();
        b.LabelRef(record);
        b.U32(0);
        b.EndChunk();
        // RawChunk takes bytes, so these are two little-endian words, 1 and 5.
        b.RawChunk("SCPT", {1, 0, 0, 0, 5, 0, 0, 0});
        b.RawChunk("INST", {0, 0, 0, 0});
        b.BeginChunk("RECS");
        b.Place(record);
        b.U32(1);
        b.EndChunk();
        ok &= Write(folder, "debug.qzdebug", b);
    }
    return ok ? 0 : 1;
}
