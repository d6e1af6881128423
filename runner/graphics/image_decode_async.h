// Image decodes on the job manager's workers. Each job decodes with its own decoder state, calls
// back on the worker with the pixels (which the callback then owns) or with null and sizes -1,
// and never throws: a failure is a line on the debug console and a null result.
#pragma once

#include <cstdint>

class JobManager;

using ImageDecodedCallback = void (*)(uint8_t* pixels, int32_t width, int32_t height, uint64_t user);

// The manager the jobs are queued on (none: nothing can be queued).
void Image_SetJobManager(JobManager* jobs);
// The same manager, for the other loads that read and parse on workers (skeleton file pairs).
JobManager* Image_JobManager();

// False when data, length or callback is missing or no job could be queued; the data must stay
// valid until the callback has run. applyScale halves PNG images by the global texture scale.
bool PNG_DecodeAsync(const uint8_t* data, uint32_t length, ImageDecodedCallback callback, uint64_t user,
                     bool applyScale = true);
bool QOI_DecodeAsync(const uint8_t* data, uint32_t length, ImageDecodedCallback callback, uint64_t user);
bool GIF_DecodeAsync(const uint8_t* data, uint32_t length, ImageDecodedCallback callback, uint64_t user);
bool JPEG_DecodeAsync(const uint8_t* data, uint32_t length, ImageDecodedCallback callback, uint64_t user);
// By the first bytes (PNG, QOI-based, GIF, JPEG); false for any other start.
bool Image_DecodeAsync(const uint8_t* data, uint32_t length, ImageDecodedCallback callback, uint64_t user);
