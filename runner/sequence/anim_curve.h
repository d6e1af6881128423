// Animation curves: a curve holds named channels, a channel holds points, an interpolation type
// and an iteration count, and answers a position x in [0, 1] from a cache of (x, y) samples built
// from its points whenever they changed. Listed curves live in one slot array whose slot numbers
// are their asset indices; being listed keeps a curve in the collector's object container.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/sequence/sequence_base.h"

enum AnimCurveType : int32_t { ANIMCURVE_LINEAR = 0, ANIMCURVE_CATMULL_ROM = 1, ANIMCURVE_BEZIER = 2 };

class CCurvePoint final : public CSequenceBaseClass {
public:
    CCurvePoint();

    float posx = 0, value = 0;
    // Bezier control points relative to the point: of the segment arriving here, and leaving.
    float inDx = 0, inDy = 0, outDx = 0, outDy = 0;
};

struct CurveSample {
    float x, y;
};

class CAnimCurveChannel final : public CSequenceBaseClass {
public:
    CAnimCurveChannel();

    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    // Rebuilds the samples (once) when a point changed since the channel's stamp.
    void UpdateStampFromChildren() override;

    // The name, or null for none.
    const char* Name() const { return hasName ? name.c_str() : nullptr; }
    void SetName(const char* text);
    // Takes the point; the link goes through the collector's write barrier.
    void AddPoint(CCurvePoint* point);

    std::string name;
    bool hasName = false;
    int32_t type = ANIMCURVE_LINEAR;
    int32_t iterations = 16;
    std::vector<CCurvePoint*> points;  // in increasing posx; shared, never deleted here
    std::vector<CurveSample> samples;  // empty: stale
    int32_t checkedStamp = 0;          // the counter value of the last look at the points' stamps
};

class CAnimCurve final : public CSequenceBaseClass {
public:
    CAnimCurve();

    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    // Leaves the curve array (and the object container) first, then the variables go.
    void Free(bool releaseMapVariables) override;
    void DetachWeakRefs() override;
    void UpdateStampFromChildren() override;

    const char* Name() const { return hasName ? name.c_str() : nullptr; }
    void SetName(const char* text);
    void AddChannel(CAnimCurveChannel* channel);

    int32_t index = -1;  // slot in the curve array, -1 while not listed
    std::string name;
    bool hasName = false;
    std::vector<CAnimCurveChannel*> channels;  // shared, never deleted here
    bool fromData = false;                     // loaded from the game data: scripts cannot destroy it
};

// --- the curve array ---
// A new curve listed in the first empty slot (the slots double when full), or null.
CAnimCurve* AnimCurve_Add();
// Unlists a listed curve; the collector frees it once nothing refers to it.
void AnimCurve_Remove(CAnimCurve* curve);
CAnimCurve* AnimCurve_FromIndex(int32_t index);
bool AnimCurve_Exists(int32_t index);
// Whether the curve object is listed (a search of the slots).
bool AnimCurve_Contains(const CAnimCurve* curve);
// Null for an empty or out-of-range slot or a curve without a name.
const char* AnimCurve_GetName(int32_t index);
// The first listed curve, in slot order, named exactly so; -1 when none.
int32_t AnimCurve_FindByName(const char* name);
// Appends the occupied slots among the first (live count) slots.
void AnimCurve_ListIds(std::vector<int32_t>* out);
int32_t AnimCurve_SlotCount();
int32_t AnimCurve_LiveCount();
// The end of a run: every listed curve leaves the object container, the array is emptied.
void Sequence_ReleaseAll();

// --- channels ---
float AnimCurveChannel_Evaluate(CAnimCurveChannel* channel, float x);
CurveSample& AnimCurveChannel_AddSample(CAnimCurveChannel* channel);
void AnimCurveChannel_BuildBezier(CAnimCurveChannel* channel);
void AnimCurveChannel_BuildCatmullRom(CAnimCurveChannel* channel);
bool AnimCurveChannel_IsCacheStale(CAnimCurveChannel* channel);
void AnimCurveChannel_BuildCache(CAnimCurveChannel* channel);

// --- the "ACRV" chunk ---
// Lists every curve of the chunk body, entry i in slot i. A chunk whose records do not lie inside
// the game data, or whose counts are negative, is reported and lists nothing.
bool AnimCurve_Load(const uint8_t* body, uint32_t length);
// The same on an image given whole (the reader's body lies inside it).
bool AnimCurve_LoadFrom(const uint8_t* image, uint32_t imageSize, const uint8_t* body, uint32_t length);
void Sequence_RegisterChunkReaders();
