// The features this runner does not have yet, each with the reason. Where start-up or the
// frame has a step for one, the step keeps its place in the order (announced to the probe, doing
// nothing) and names its feature here, so the order stays whole for when the feature comes. No
// other code calls into them.
#pragma once

#include <cstddef>

#include "runner/host/host_probe.h"

enum class AbsentFeature {
    // None today: every feature is built. A feature left out names itself here, with why.
};

// A seam (a member of a service or hook struct, "g_Name.member", or a global hook, "g_Name") that
// stays empty because its feature is absent; the seam report names the feature beside it
// (absent_seams.cpp lists them).
struct AbsentSeam {
    const char* seam;
    AbsentFeature feature;
};
const AbsentSeam* AbsentFeature_OfSeam(const char* seam);
const AbsentSeam* AbsentFeature_Seams(size_t* count);
const char* AbsentFeature_Name(AbsentFeature feature);

// The step of an absent feature: announced in its place, nothing runs.
inline void Frame_AbsentStep(const char* step, AbsentFeature) { Frame_Step(step); }
inline void Startup_AbsentStep(const char* step, AbsentFeature) { Startup_Step(step); }
