// Writes the seed inputs of the sequence-chunk fuzz target into a folder: small game data files
// made with the builder that reach every branch of the readers.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"
#include "tools/datafile/sequence_chunks.h"
#include "tools/datafile/timeline_chunks.h"

namespace {

// True only when every byte was written and the close succeeded too. fclose comes first in the
// return, so the file is closed even after a short write. The folder must already exist, as fopen
// makes none.
bool Save(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes) {
    FILE* out = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

std::vector<uint8_t> Timelines() {
    DataFileBuilder b;
    b.Gen8(DataFileBuilder::Header{});
    WriteTmln(b, {{true, "tlWalk", {{0, 4}, {10, -1}, {25, 7, true}}}, {false, "", {}}, {true, "", {}}});
    return b.Build();
}

// Every kind of track and key, sub-tracks, tags, curves and events.
std::vector<uint8_t> Sequences() {
    DataFileBuilder b;
    b.Gen8(DataFileBuilder::Header{});
    SeqnSequence s;
    s.name = "seqSeed";
    s.loopmode = 2;
    SeqnKey key;
    key.asset = 0;
    SeqnKeyframe k{0, 10, false, false, {key}};
    SeqnKey curved;
    // This key carries its curve within itself, where the keys above and below name an asset by
    // index.
    curved.embedCurve = true;
    curved.curve = {"", {{"x", 0, 8, {{0, 0}, {1, 5}}}}};
    SeqnTrack position{"GMRealTrack", "position", 14, 0, false, {{2, 0}}, {}, {}, 1, {{0, 1, false, false, {curved}}}};
    SeqnTrack colour{"GMColourTrack", "blend_multiply", 10, 0, true, {{0, 1}}, {}, {}, 0, {k}};
    SeqnTrack graphic{"GMGraphicTrack", "sprite", 0, 0, false, {{1, 0}}, {{"", {{"c", 1, 4, {{0, 0}, {1, 1}}}}}},
                      {position, colour}, 1, {k}};
    // The track is copied here with its two sub-tracks already inside, so a later change to any of
    // the three locals would not reach the sequence. The loop below appends nine more top-level
    // tracks, ten in all.
    s.tracks = {graphic};
    for (const char* model : {"GMAudioTrack", "GMBoolTrack", "GMStringTrack", "GMSequenceTrack", "GMGroupTrack",
                              "GMSpriteFramesTrack", "GMInstanceTrack", "GMTextTrack", "GMParticleTrack"}) {
        SeqnKey any;
        any.asset = 0;
        any.text = "text";
        // Adding 2 skips the "GM" prefix, so "GMAudioTrack" gets the name "AudioTrack".
        s.tracks.push_back(SeqnTrack{model, model + 2, 0, 0, false, {}, {}, {}, 1, {{2, 3, false, false, {any}}}});
    }
    s.messages = {{5, 0, {{0, {"hello", "world"}}}}};
    s.moments = {{7, 0, {{0, {"first"}}}}};
    s.bindings = {{0, "first"}};
    WriteSeqn(b, {s, SeqnSequence{false}});
    return b.Build();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sequence_chunk_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    // A failed first save skips the second, and either failure gives exit code 1.
    return Save(folder, "timelines", Timelines()) && Save(folder, "sequences", Sequences()) ? 0 : 1;
}
