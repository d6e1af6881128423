// Tracks: the tree of a sequence's content. A track has a type (graphic, audio, real, colour, ...),
// a name, a parameter kind (subType) for real and colour tracks, tags (link, invisible, disable),
// its own curves, sub-tracks and, for keyed types, a keyframe store. Lists run front to back
// through next links; every track takes the next id of one counter and is found by it in the track
// map while it lives. Evaluation nodes hold what a playing instance evaluated for each track.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/sequence/anim_curve.h"
#include "runner/sequence/keyframe_store.h"

enum TrackType : int32_t {
    TRACK_GRAPHIC = 1, TRACK_AUDIO = 2, TRACK_REAL = 3, TRACK_COLOUR = 4, TRACK_BOOL = 5, TRACK_STRING = 6,
    TRACK_SEQUENCE = 7, TRACK_CLIPMASK = 8, TRACK_CLIPMASK_MASK = 9, TRACK_CLIPMASK_SUBJECT = 10, TRACK_GROUP = 11,
    TRACK_SPRITE_FRAMES = 13, TRACK_INSTANCE = 14, TRACK_TEXT = 17, TRACK_PARTICLE = 18,
};

// The parameter kinds of real and colour tracks (also the bit numbers of a node's masks).
enum ParameterKind : int32_t {
    PARAM_GAIN = 5, PARAM_PITCH = 6, PARAM_FALLOFF = 7, PARAM_ROTATION = 8, PARAM_COLOUR_ADD = 9,
    PARAM_COLOUR_MULTIPLY = 10, PARAM_POSITION = 14, PARAM_SCALE = 15, PARAM_ORIGIN = 16, PARAM_IMAGE_SPEED = 17,
    PARAM_IMAGE_INDEX = 18, PARAM_FRAME_SIZE = 20, PARAM_CHARACTER_SPACING = 21, PARAM_LINE_SPACING = 22,
    PARAM_PARAGRAPH_SPACING = 23, PARAM_TEXT_THICKNESS = 24, PARAM_TEXT_CORE_COLOUR = 25, PARAM_TEXT_GLOW_START = 26,
    PARAM_TEXT_GLOW_END = 27, PARAM_TEXT_GLOW_COLOUR = 28, PARAM_TEXT_OUTLINE_DIST = 29,
    PARAM_TEXT_OUTLINE_COLOUR = 30, PARAM_TEXT_SHADOW_SOFTNESS = 31, PARAM_TEXT_SHADOW_OFFSET = 32,
    PARAM_TEXT_SHADOW_COLOUR = 33,
};

enum TrackTagKind : int32_t { TAG_LINK = 0, TAG_INVISIBLE = 1, TAG_DISABLE = 2 };

class CSequenceBaseTrack final : public CSequenceBaseClass {
public:
    explicit CSequenceBaseTrack(int32_t type);

    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    // Leaves the track map, and its own curves leave the curve array.
    void DetachWeakRefs() override;

    bool IsValueTrack() const { return type >= TRACK_REAL && type <= TRACK_STRING; }
    bool HasKeys() const { return store != nullptr; }
    bool Enabled() const { return !tagDisable; }
    bool Visible() const { return !tagInvisible; }
    // The track the link tag names (cached once found), or null.
    CSequenceBaseTrack* GetLinkedTrack();
    // The store of the last track along the links (this track's own without a link).
    CKeyFrameStore* GetSourceKeyframeStore();
    // Puts the sub-track at the front of this track's list.
    void PushSubTrack(CSequenceBaseTrack* sub);
    // The first sub-track of the type, or null.
    CSequenceBaseTrack* SubTrackOfType(int32_t type) const;
    // The sub-track takes the place of the first sub-track of the type (which leaves the list
    // untouched otherwise), or goes to the front when there is none.
    void SetSubTrackOfType(CSequenceBaseTrack* sub, int32_t type);

    // Parameter tracks: channel (row) at the position into out; false without keys or disabled.
    bool Evaluate(int32_t channel, float position, float endTime, float* out);
    // Colour tracks: the packed colour (red lowest, alpha highest) at the position.
    bool EvaluateColour(float position, float endTime, uint32_t* out);
    bool EvaluateChannel(int32_t row, float position, float endTime, float* out);
    // The area under a row between from and to (at least 0).
    bool IntegrateChannel(int32_t row, float from, float to, float* out);

    int32_t id;
    int32_t type;
    std::string name;
    bool hasName = false;
    int32_t subType = 0;
    int32_t traits = 0;
    bool applyOnce = false;
    bool tagDisable = false, tagInvisible = false, tagLink = false;
    int32_t linkedTrackId = -1;
    CSequenceBaseTrack* linkedTrack = nullptr;
    std::vector<CAnimCurve*> ownedCurves;
    CSequenceBaseTrack* parent = nullptr;
    CSequenceBaseTrack* firstChild = nullptr;
    CSequenceBaseTrack* lastChild = nullptr;
    CSequenceBaseTrack* next = nullptr;
    CSequenceBaseTrack* previous = nullptr;
    CKeyFrameStore* store = nullptr;  // keyed types only
    // Real and colour tracks: 1 blends linearly between points, else each holds until the next.
    int32_t interpolation = 0;
    std::vector<std::vector<CurveSample>> cache;  // one row of points per channel
    std::vector<bool> cacheBuilt;
    int32_t cacheStamp = 0;
    int32_t checkedCounter = 0;

private:
    void BuildCurveCache(int32_t row, float endTime);
};

// The key kind a track type's store holds; 0 for types without keys.
int32_t Track_KeyKind(int32_t type);
// The type of a model name (compared from its third character), or 0.
int32_t Track_TypeFromModelName(const char* modelName);
// The parameter kind of a name (without regard to case), 0 for none.
int32_t ParameterTrack_KindFromName(const char* name);
CSequenceBaseTrack* TrackMap_Find(int32_t id);
// The id the next track takes (tests).
int32_t Track_NextId();

class CSequence;

// The text effects a text track's node evaluated (packed colours red lowest; each alpha the high
// byte of its colour over 255).
struct TrackTextEffect {
    bool effectsEnabled = false;
    float thickness = 0;
    uint32_t coreColour = 0xFFFFFFFFu;
    float coreAlpha = 1;
    bool glowEnabled = false;
    float glowStart = 0, glowEnd = 32;
    uint32_t glowColour = 0xFFFFFFFFu;
    float glowAlpha = 1;
    bool outlineEnabled = false;
    float outlineDist = 1;
    uint32_t outlineColour = 0xFFFFFFFFu;
    float outlineAlpha = 1;
    bool dropShadowEnabled = false;
    float shadowSoftness = 0;
    float shadowOffsetX = 0, shadowOffsetY = 0;
    uint32_t shadowColour = 0xFF000000u;
    float shadowAlpha = 1;
};

// The evaluated state of one track of a playing instance.
struct TrackEvalValues {
    float matrix[16] = {};
    float lastPosition = -1;
    uint8_t flags = 0;
    uint64_t carriedMask = 0, setMask = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float colourMultiply[4] = {1, 1, 1, 1};  // red, green, blue, alpha
    float colourAdd[4] = {0, 0, 0, 0};
    float originX = 0, originY = 0;
    float gain = 1, pitch = 1, falloff = 0;
    float imageIndex = 0, imageSpeed = 1, imageFrameOffset = 0;
    int32_t spriteIndex = -1;   // graphic: the current key's sprite
    int32_t emitterIndex = -1;  // audio
    int32_t soundIndex = -1;
    int32_t voice = -1;
    int32_t instanceId = -4;    // instance: the driven instance
    CSequence* sequence = nullptr;  // sequence: the nested sequence showing
    int32_t sequenceId = -1;
    float frameSizeX = 0, frameSizeY = 0;  // text
    float characterSpacing = 0, lineSpacing = 0, paragraphSpacing = 0;
    TrackTextEffect textEffect;
};

class TrackEvalNode final : public CSequenceBaseClass {
public:
    TrackEvalNode();
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;

    CSequenceBaseTrack* track = nullptr;
    TrackEvalValues values;
    TrackEvalNode* next = nullptr;
    TrackEvalNode* parent = nullptr;
    TrackEvalNode* firstChild = nullptr;
};

// Reads the node's parameter sub-tracks at the position into its values; inheritMask says which
// parameters an apply-once sub-track may keep from earlier evaluations.
void Track_EvaluateIntoNode(CSequenceBaseTrack* track, float position, float endTime, TrackEvalValues* values,
                            uint32_t inheritMask);
