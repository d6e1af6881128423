// The output device's format as the audio core and the bus effects see it.
#pragma once

#include <cstdint>

struct AudioDeviceFormat {
    int32_t sampleRate;
    int32_t channels;
};
