// The dummy output device: mixes in real time on a timer thread and throws the samples away.
// Used when no real output opens, so that positions, ends and the playback-ended queue keep going.
#pragma once

#include "runner/audio/al/device.h"

ALCdevice_struct* NullDevice_Create();
// A backend with no output and no capture: every device is the dummy one.
const AudioBackend* NullAudio_Backend();
