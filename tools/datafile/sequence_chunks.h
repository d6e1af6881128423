// Writes "SEQN": sequences with their settings, message and moment keyframes, event bindings and
// tracks (tags, embedded curves, sub-tracks and keyframe stores).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/datafile/curve_chunks.h"
#include "tools/datafile/datafile_builder.h"

// One channel of a track keyframe; the fields its track type writes are used.
struct SeqnKey {
    int32_t channel = 0;
    int32_t asset = -1;  // sprite, sound, sequence, image index, object, particle system
    int32_t emitterIndex = -1, playbackMode = 0;  // audio
    float value = 0;                              // real
    uint32_t colour = 0xFFFFFFFFu;                // colour: red lowest, alpha highest
    bool embedCurve = false;                      // real, colour: a curve record follows
    CurveRecord curve;                            // its channels (the name is not written)
    int32_t curveIndex = -1;
    uint32_t boolWord = 0;  // bool: the whole word (the first byte is the value)
    std::string text;       // string, text (empty: no text)
    int32_t wrap = 0, alignment = 0, fontIndex = -1;  // text
};

struct SeqnKeyframe {
    float time = 0, length = 1;
    bool stretch = false, disabled = false;
    std::vector<SeqnKey> channels;
};

struct SeqnTrack {
    std::string model;  // "GMGraphicTrack", "GMRealTrack", ...: its third character on picks the kind
    std::string name;   // empty: no name
    int32_t subType = 0, traits = 0;
    bool applyOnce = false;
    std::vector<std::pair<int32_t, int32_t>> tags;  // kind, and the linked id for kind 0
    std::vector<CurveRecord> curves;                // each written as a "ZVAnimCurve" entry
    std::vector<SeqnTrack> subTracks;
    int32_t interpolation = 1;                      // real and colour tracks
    std::vector<SeqnKeyframe> keyframes;
};

struct SeqnEventChannel {
    int32_t channel = 0;
    std::vector<std::string> texts;  // message texts; a moment writes its first as the function name
};

struct SeqnEventKeyframe {
    float time = 0, length = 0;
    std::vector<SeqnEventChannel> channels;
};

struct SeqnSequence {
    bool present = true;  // false: the entry's offset is 0
    std::string name;
    int32_t loopmode = 0;
    float playbackSpeed = 60;
    int32_t playbackSpeedType = 0;
    float length = 60;
    int32_t xorigin = 0, yorigin = 0;
    float volume = 1;
    std::vector<SeqnEventKeyframe> messages;
    std::vector<SeqnTrack> tracks;
    std::vector<std::pair<int32_t, std::string>> bindings;  // event index, function name
    std::vector<SeqnEventKeyframe> moments;
};

void WriteSeqn(DataFileBuilder& builder, const std::vector<SeqnSequence>& sequences);
// One sequence record where the builder stands (the "SEQN" entries, a sprite's frame sequence).
void WriteSeqnRecord(DataFileBuilder& builder, const SeqnSequence& sequence);
