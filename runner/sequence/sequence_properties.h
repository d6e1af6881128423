// The script properties of sequences ("name", "loopmode", "playbackSpeed", "playbackSpeedType",
// "length", "xorigin", "yorigin", "volume", "messageEventKeyframes", "momentKeyframes", "tracks")
// and of sequence instances ("sequence", "headPosition", "headDirection", "speedScale", "volume",
// "paused", "finished", "activeTracks", "elementID"), installed by their constructors.
#pragma once

class CSequence;
class CSequenceInstance;

void SequenceProperties_Install(CSequence* sequence);
void SequenceProperties_Install(CSequenceInstance* instance);
