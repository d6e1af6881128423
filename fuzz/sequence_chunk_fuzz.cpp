// Feeds one game data image to the readers of the sequence family's chunks ("SEQN", "TMLN"), after the
// loader's first walk has taken the image in: a hostile record is refused with a message and
// leaves the stores as they were.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/audio/core/audio_emitter.h"
#include "fuzz/quiet_streams.h"
#include "runner/datafile/data_file.h"
#include "runner/script/error/console.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_playback.h"
#include "runner/sequence/timeline.h"

namespace {

// The body of the first chunk with the tag, or null.
const uint8_t* FindChunk(const std::vector<uint8_t>& image, const char* tag, uint32_t* length) {
    for (uint64_t at = 8; at + 8 <= image.size();) {
        uint32_t size = 0;
        std::memcpy(&size, image.data() + at + 4, 4);
        if (std::memcmp(image.data() + at, tag, 4) == 0) {
            if (at + 8 + size > image.size()) return nullptr;
            *length = size;
            return image.data() + at + 8;
        }
        at += 8 + uint64_t(size);
    }
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Console_SetLogHook(nullptr);
        return true;
    }();
    (void)quiet;
    if (size > 16u << 20) return 0;
    const QuietStreams quietStreams;
    std::vector<uint8_t> image(data, data + size);
    if (LoadGame_PrePass(image.data(), uint32_t(image.size()))) {
        uint32_t length = 0;
        if (const uint8_t* body = FindChunk(image, "SEQN", &length)) {
            if (Sequence_Load(body, length)) {
                Sequence_Prepare();
                // Every sequence loaded plays a few steps forward and back.
                for (int32_t i = 0; i < Sequence_SlotCount(); ++i) {
                    if (!Sequence_Exists(i)) continue;
                    CSequenceInstance* instance = SequenceInstance_New();
                    instance->sequence = i;
                    SequenceElementView view;
                    view.instanceIndex = instance->index;
                    for (int step = 0; step < 8; ++step) {
                        if (step == 4) instance->headDirection = -1;
                        Sequence_BeginPass();
                        SequenceInstance_Update(&view, false, 60);
                    }
                    SequenceInstance_Free(instance);
                }
            }
        }
        if (const uint8_t* body = FindChunk(image, "TMLN", &length)) {
            TimeLine_Init();
            if (TimeLine_Load(body, length)) {
                TimeLine_Prepare();
                TimeLine_CreateNew();
                for (int32_t i = 0; i < TimeLine_Count(); ++i)
                    if (CTimeLine* t = TimeLine_FromIndex(i)) t->ClearMoment(t->GetMomentTime(0));
                TimeLine_Delete(0);
            }
        }
    }
    TimeLine_ReleaseAll();
    Sequence_ReleaseAll();
    // The emitters the instances' sound tracks took (the pool the audio shutdown empties).
    Audio_ReleaseEmitters();
    DataFile_Release();
    return 0;
}
