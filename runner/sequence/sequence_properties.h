// The script properties of sequences ("name", "loopmode", "playbackSpeed", "playbackSpeedType",
// "length", "xorigin", "yorigin", "volume", "messageEventKeyframes", "momentKeyframes", "tracks")
// and of sequence instances ("sequence", "headPosition", "headDirection", "speedScale", "volume",
// "paused", "finished", "activeTracks", "elementID") and evaluation nodes, installed by their
// constructors.
#pragma once

class CSequence;
class CSequenceInstance;
class CSequenceBaseTrack;
class TrackEvalNode;

void SequenceProperties_Install(CSequence* sequence);
// Evaluation nodes: their values ("posx" ... "imagespeed", "matrix", the colours, read as alpha,
// red, green, blue), the values of their track's type, "track", "parent" and "activeTracks".
void SequenceProperties_Install(TrackEvalNode* node);
// Tracks: "type", "name", "subType", "traits", "tracks", "visible", "enabled", "linked",
// "linkedTrack", "keyframes", and "interpolation" on real and colour tracks.
void SequenceProperties_Install(CSequenceBaseTrack* track);
void SequenceProperties_Install(CSequenceInstance* instance);
// A keyframe store is a plain struct of class "SequenceKeyframeStore" whose own "keyframes"
// variable is an accessor bound to it.
class CKeyFrameStore;
void SequenceProperties_InstallStore(CKeyFrameStore* store);
