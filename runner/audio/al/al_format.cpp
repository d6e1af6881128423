/*
 * Translates between format codes and their shape, meaning bytes per sample and channel count.
 * Code to shape goes through one table, searched linearly, and an unknown code gives 0 for both
 * values. Shape to code uses a separate switch, because a shape alone does not name one code: the
 * plain and LOKI quad formats share theirs. The two must be kept in step, so that a code returned
 * by the switch has a table row with the same shape. Nothing here keeps state or needs a lock.
 */
#include "runner/audio/al/al.h"

namespace {

struct FormatShape {
    int32_t format;
    int32_t bytes;
    int32_t channels;
};

constexpr FormatShape kFormats[] = {
    {AL_FORMAT_MONO8, 1, 1},          {AL_FORMAT_MONO16, 2, 1},
    {AL_FORMAT_STEREO8, 1, 2},        {AL_FORMAT_STEREO16, 2, 2},
    {AL_FORMAT_QUAD8, 1, 4},          {AL_FORMAT_QUAD16, 2, 4},
    {AL_FORMAT_QUAD32, 4, 4},         {AL_FORMAT_51CHN8, 1, 6},
    {AL_FORMAT_51CHN16, 2, 6},        {AL_FORMAT_51CHN32, 4, 6},
    {AL_FORMAT_61CHN8, 1, 7},         {AL_FORMAT_61CHN16, 2, 7},
    {AL_FORMAT_61CHN32, 4, 7},        {AL_FORMAT_71CHN8, 1, 8},
    {AL_FORMAT_71CHN16, 2, 8},        {AL_FORMAT_71CHN32, 4, 8},
    {AL_FORMAT_QUAD8_LOKI, 1, 4},     {AL_FORMAT_QUAD16_LOKI, 2, 4},
    {AL_FORMAT_MONO_FLOAT32, 4, 1},   {AL_FORMAT_STEREO_FLOAT32, 4, 2},
    {AL_FORMAT_MONO_DOUBLE_EXT, 8, 1}, {AL_FORMAT_STEREO_DOUBLE_EXT, 8, 2},
};

// Null for an unknown code; the accessors below turn that into 0, which Buffer_SetData relies on
// to refuse the format.
const FormatShape* Find(int32_t format) {
    for (const FormatShape& shape : kFormats)
        if (shape.format == format) return &shape;
    return nullptr;
}

}  // namespace

// Size of one channel's sample, not of a whole frame: AL_FORMAT_51CHN16 gives 2 here and 6
// channels, so a frame is 12 bytes.
int32_t FormatBytesPerSample(int32_t format) {
    const FormatShape* shape = Find(format);
    return shape ? shape->bytes : 0;
}

int32_t FormatChannels(int32_t format) {
    const FormatShape* shape = Find(format);
    return shape ? shape->channels : 0;
}

// Returns 0 when no format fits, as with 3 or 5 channels or 3-byte samples, so callers have to
// test the result.
int32_t Format_ForOutput(int32_t bytesPerSample, int32_t channels) {
    // Device formats only: mono and stereo have no 32-bit integer or float multichannel twin
    // other than the float ones, and the LOKI and double formats are never device formats.
    switch (bytesPerSample) {
        case 1:
            switch (channels) {
                case 1: return AL_FORMAT_MONO8;
                case 2: return AL_FORMAT_STEREO8;
                case 4: return AL_FORMAT_QUAD8;
                case 6: return AL_FORMAT_51CHN8;
                case 7: return AL_FORMAT_61CHN8;
                case 8: return AL_FORMAT_71CHN8;
            }
            return 0;
        case 2:
            switch (channels) {
                case 1: return AL_FORMAT_MONO16;
                case 2: return AL_FORMAT_STEREO16;
                case 4: return AL_FORMAT_QUAD16;
                case 6: return AL_FORMAT_51CHN16;
                case 7: return AL_FORMAT_61CHN16;
                case 8: return AL_FORMAT_71CHN16;
            }
            return 0;
        case 4:
            switch (channels) {
                case 1: return AL_FORMAT_MONO_FLOAT32;
                case 2: return AL_FORMAT_STEREO_FLOAT32;
                case 4: return AL_FORMAT_QUAD32;
                case 6: return AL_FORMAT_51CHN32;
                case 7: return AL_FORMAT_61CHN32;
                case 8: return AL_FORMAT_71CHN32;
            }
            return 0;
    }
    return 0;
}
