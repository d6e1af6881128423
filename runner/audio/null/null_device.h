// The dummy output device: mixes in real time on a timer thread and throws the samples away.
// Used when no real output opens, so that positions, ends and the playback-ended queue keep going.
// NullDevice_Create is declared with the AL devices, which fall back on it.
#pragma once

#include "runner/audio/al/device.h"

// A backend with no output and no capture: every device is the dummy one.
const AudioBackend* NullAudio_Backend();
