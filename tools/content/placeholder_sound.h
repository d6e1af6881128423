// Placeholder sounds of our own: a short tone as a WAVE image (effects, played from memory) and a
// looping tone as an Ogg Vorbis stream (music: the runner mixes layered music only from
// compressed streams).
#pragma once

#include <cstdint>
#include <vector>

// The sample rate of every placeholder sound.
constexpr uint32_t kToneRate = 22050;

// 16-bit mono at 22050 Hz, faded in and out over 10 ms so that it does not click.
std::vector<uint8_t> ToneWave(double hertz, int32_t milliseconds);
// Mono at 22050 Hz; the pitch is rounded to a whole number of cycles over the length, so that
// the tone loops without a seam. The stream's serial number is given, so the bytes are the same
// on every build.
std::vector<uint8_t> ToneOgg(double hertz, int32_t milliseconds, int32_t serial);
