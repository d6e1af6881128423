// Steering toward a goal point around other instances: the linear planner goes straight and
// stops when blocked; the potential-field planner tries directions further and further from the
// goal's, turning at most a set angle a step. Each works as one step, or as a whole path found by
// walking the caller step by step and putting it back afterwards.
#pragma once

#include <cstdint>

class CInstance;
class CPath;

struct PotentialSettings {
    float maxRotation = 30;
    float rotationStep = 10;
    float lookAhead = 3;
    bool rotateOnSpot = true;
};
extern PotentialSettings g_PotentialSettings;

// Raises each of the first three to at least 1.
void Motion_PotentialSettings(float maxRotation, float rotationStep, float lookAhead, bool rotateOnSpot);
float Motion_PointDirection(float x1, float y1, float x2, float y2);
// Target -3 with checkAll false: no solid instance; -3 with checkAll: no instance at all; any
// other target: no instance of it.
bool Motion_PlaceFree(CInstance* self, float x, float y, int32_t target, bool checkAll);
bool Motion_LinearStep(CInstance* self, float xgoal, float ygoal, float step, int32_t target, bool checkAll);
bool Motion_PotentialStep(CInstance* self, float xgoal, float ygoal, float step, int32_t target, bool checkAll);
bool Motion_TryDirection(float direction, CInstance* self, float step, int32_t target, bool checkAll);
bool Motion_LinearPath(CInstance* self, CPath* path, float xgoal, float ygoal, float step, int32_t target,
                       bool checkAll);
bool Motion_PotentialPath(CInstance* self, CPath* path, float xgoal, float ygoal, float step, float factor,
                          int32_t target, bool checkAll);
