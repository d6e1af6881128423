// The script properties of keyframes and of keyframe data (one class per kind of key), installed
// by their constructors.
#pragma once

class CKeyframe;
class CTrackKey;

void KeyframeProperties_Install(CKeyframe* keyframe);
void KeyframeProperties_Install(CTrackKey* key);
