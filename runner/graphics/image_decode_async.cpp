/*
 * Turns an image decode into a heap-allocated job that a worker runs and then deletes. The typed
 * entry points differ only in the kind they pass to Queue, which checks the arguments and hands
 * Run to the job manager. Run picks the decoder, shrinks PNG pixels when asked and reports through
 * the callback. The manager pointer is the one piece of state the callers share, so it has to be
 * set before anything can be queued.
 */
#include "runner/graphics/image_decode_async.h"

#include <atomic>

#include "runner/graphics/image_decode.h"
#include "runner/script/jobs/job_manager.h"

namespace image_decode_async_cpp {

// Atomic, so it can be set on one thread while another queues; Queue loads it once and uses that
// same pointer throughout.
std::atomic<JobManager*> g_jobs{nullptr};

enum Kind { kPng, kQoi, kGif, kJpeg };

struct Job {
    Kind kind;
    // Borrowed: the job neither copies nor frees the encoded bytes.
    const uint8_t* data;
    uint32_t length;
    bool applyScale;
    ImageDecodedCallback callback;
    uint64_t user;
};

void Run(void* argument) {
    Job* job = static_cast<Job*>(argument);
    int32_t width = -1, height = -1;
    uint8_t* pixels = nullptr;
    switch (job->kind) {
        case kPng: {
            pixels = PNG_Decode(job->data, job->length, &width, &height);
            int32_t factor = job->applyScale ? Image_GetTextureGlobalScale() : 1;
            // Halves in place until the factor is used up or a side reaches 1. With factor 4,
            // 100x60 becomes 50x30, then 25x15. The block keeps its first size; only its leading
            // part still holds pixels.
            while (pixels && factor >= 2 && width >= 2 && height >= 2) {
                auto* texels = reinterpret_cast<uint32_t*>(pixels);
                Image_HalveRGBA(width / 2, height / 2, texels, width, height, texels);
                width /= 2;
                height /= 2;
                factor /= 2;
            }
            break;
        }
        case kQoi: pixels = QOI_Decode(job->data, job->length, &width, &height); break;
        case kGif: pixels = ReadGIF(job->data, job->length, &width, &height, true); break;
        case kJpeg: pixels = JPEG_Decode(job->data, job->length, &width, &height); break;
    }
    if (!pixels) width = height = -1;
    job->callback(pixels, width, height, job->user);
    delete job;
}

bool Queue(Kind kind, const uint8_t* data, uint32_t length, ImageDecodedCallback callback, uint64_t user,
           bool applyScale) {
    JobManager* jobs = g_jobs.load();
    if (!data || length == 0 || !callback || !jobs) return false;
    auto* job = new Job{kind, data, length, applyScale, callback, user};
    // Once queued, the job belongs to Run, which may have deleted it before this call returns, so
    // it is touched here only on failure.
    if (jobs->QueueTask(Run, 0, job, -1, nullptr, 0, false) < 0) {
        delete job;
        return false;
    }
    return true;
}

}  // namespace image_decode_async_cpp

using namespace image_decode_async_cpp;

void Image_SetJobManager(JobManager* jobs) { g_jobs.store(jobs); }
JobManager* Image_JobManager() { return g_jobs.load(); }

bool PNG_DecodeAsync(const uint8_t* data, uint32_t length, ImageDecodedCallback callback, uint64_t user,
                     bool applyScale) {
    return Queue(kPng, data, length, callback, user, applyScale);
}
bool QOI_DecodeAsync(const uint8_t* data, uint32_t length, ImageDecodedCallback callback, uint64_t user) {
    return Queue(kQoi, data, length, callback, user, false);
}
bool GIF_DecodeAsync(const uint8_t* data, uint32_t length, ImageDecodedCallback callback, uint64_t user) {
    return Queue(kGif, data, length, callback, user, false);
}
bool JPEG_DecodeAsync(const uint8_t* data, uint32_t length, ImageDecodedCallback callback, uint64_t user) {
    return Queue(kJpeg, data, length, callback, user, false);
}

bool Image_DecodeAsync(const uint8_t* data, uint32_t length, ImageDecodedCallback callback, uint64_t user) {
    switch (Image_KindOf(data, length)) {
        case kImagePNG: return PNG_DecodeAsync(data, length, callback, user);
        case kImageQOI: case kImageQOIBzip2: return QOI_DecodeAsync(data, length, callback, user);
        case kImageGIF: return GIF_DecodeAsync(data, length, callback, user);
        case kImageJPEG: return JPEG_DecodeAsync(data, length, callback, user);
        default: return false;
    }
}
