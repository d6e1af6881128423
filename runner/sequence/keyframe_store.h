// Track keys, keyframes and keyframe stores. A key is the value of one channel of a keyframe; its
// fields depend on the kind of track (or event store) that holds it. A keyframe is a time, a
// length, a stretch and a disabled flag and its channel map (channel number to key, in the map's
// bucket order, a later key of the same channel taking the earlier one's place). A store keeps its
// keyframes in ascending time, each time once, and answers which keyframes a moving head met and
// which keyframe covers a time.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runner/sequence/key_channel_map.h"
#include "runner/sequence/sequence_base.h"

class CAnimCurve;

// The kinds of key: the track type codes, and two for the sequence's own event stores.
enum TrackKeyKind : int32_t {
    KEY_GRAPHIC = 1, KEY_AUDIO = 2, KEY_REAL = 3, KEY_COLOUR = 4, KEY_BOOL = 5, KEY_STRING = 6,
    KEY_SEQUENCE = 7, KEY_SPRITE_FRAMES = 13, KEY_INSTANCE = 14, KEY_TEXT = 17, KEY_PARTICLE = 18,
    KEY_MESSAGE = 100, KEY_MOMENT = 101,
};

class CTrackKey final : public CSequenceBaseClass {
public:
    explicit CTrackKey(int32_t kind);

    bool Mark(uint32_t* bitmap, int32_t bitCount) override;

    int32_t kind;
    int32_t channel = -1;
    // The asset a key names: sprite (graphic), sound (audio), object (instance), sequence,
    // particle system, font (text); the image index of a sprite-frames key.
    int32_t asset = -1;
    int32_t emitterIndex = -1, playbackMode = 0;  // audio
    float value = 0;                              // real
    uint32_t colour = 0xFFFFFFFFu;                // colour: one byte per component, red lowest
    bool flag = false;                            // bool value; text wrap
    int32_t alignment = 0;                        // text
    bool curveEmbedded = false;                   // real, colour
    int32_t curveIndex = -1;
    CAnimCurve* embeddedCurve = nullptr;
    // String value, text, or the function name a moment names until preparation bound it.
    std::string text;
    bool hasText = false;
    // Message texts (false: a null entry).
    std::vector<std::pair<bool, std::string>> messages;
};

class CKeyframe final : public CSequenceBaseClass {
public:
    CKeyframe();

    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    void UpdateStampFromChildren() override;

    // Puts the key under its channel, in place of an earlier key of that channel.
    void SetChannel(int32_t channel, CTrackKey* key);
    // The key of the channel, or null.
    CTrackKey* Channel(int32_t channel) const;
    // The key of the map's first occupied bucket, or null.
    CTrackKey* FirstKey() const { return channels.First(); }

    float time = 0;
    float length = 0;
    bool stretch = false;
    bool disabled = false;
    KeyChannelMap channels;
};

// Up to two segments of head travel, each the first and last keyframe met in travel order (-1:
// none).
struct KeyRange {
    int32_t first[2] = {-1, -1};
    int32_t last[2] = {-1, -1};
};

class CKeyFrameStore final : public CSequenceBaseClass {
public:
    explicit CKeyFrameStore(int32_t keyKind);

    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    void UpdateStampFromChildren() override;

    // A keyframe in time order, its channels inserted into its map in the order given; false (the
    // caller keeps the channels) when one is at that time.
    bool AddKeyframe(float time, float length, bool stretch, bool disabled,
                     std::vector<std::pair<int32_t, CTrackKey*>> channels);
    int32_t GetKeyCount() const { return int32_t(keys.size()); }
    // One segment of head travel; writes the range only when it found a keyframe.
    bool FindKeysBetween(float from, float to, int32_t* firstOut, int32_t* lastOut, float direction, bool includeEnds,
                         float endTime) const;
    // The keyframes a head moving from..to met in the loop mode (0 once, 1 loop, 2 ping-pong).
    bool FindKeysInRange(int32_t mode, float stepInverse, float endTime, float from, float to, float direction,
                         KeyRange* range, bool includeEnds, bool wrapped) const;
    // The keyframe covering the time, or -1.
    int32_t FindKeyAtTime(float time, float endTime) const;
    // How long a keyframe lasts for drawing; 0 out of range.
    float GetKeyLength(int32_t index, float endTime) const;

    int32_t keyKind;
    std::vector<CKeyframe*> keys;
};
