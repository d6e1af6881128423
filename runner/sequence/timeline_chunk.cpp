// The "TMLN" chunk: a table of timeline record offsets (0: an empty slot); a record is its name,
// its moment count and one (step, event record) pair per moment. Offsets count from the start of
// the game data. Every record is read before the store changes, so a hostile chunk leaves the
// store as it was and says why.
#include <memory>

#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/data_file.h"
#include "runner/datafile/image_reader.h"
#include "runner/instance/object_type.h"
#include "runner/script/error/console.h"
#include "runner/sequence/timeline.h"

namespace timeline_chunk_cpp {

bool Refuse(int32_t timeline, const char* why) {
    DebugConsole.Output("TMLN: timeline %d %s\n", timeline, why);
    return false;
}

// One record into a new timeline; null (with the message written) when it does not fit.
std::unique_ptr<CTimeLine> ReadTimeline(const ImageReader& image, int32_t index, uint32_t at, const char** name) {
    uint32_t nameAt = 0;
    int32_t moments = 0;
    if (!image.U32(at, &nameAt) || !image.I32(uint64_t(at) + 4, &moments))
        return Refuse(index, "record lies outside the game data"), nullptr;
    *name = image.Text(nameAt);
    if (nameAt != 0 && !*name) return Refuse(index, "name is not a text inside the game data"), nullptr;
    if (moments < 0) return Refuse(index, "has a negative moment count"), nullptr;
    if (!image.Has(uint64_t(at) + 8, uint64_t(moments) * 8)) return Refuse(index, "moments run past the end of the game data"), nullptr;
    auto timeline = std::make_unique<CTimeLine>();
    timeline->steps.resize(size_t(moments));
    timeline->actions.assign(size_t(moments), 0);
    for (int32_t j = 0; j < moments; ++j) {
        const uint64_t momentAt = uint64_t(at) + 8 + 8u * uint32_t(j);
        uint32_t eventAt = 0;
        image.I32(momentAt, &timeline->steps[size_t(j)]);
        image.U32(momentAt + 4, &eventAt);
        auto* event = new CEvent();
        timeline->actions[size_t(j)] = reinterpret_cast<uintptr_t>(event);
        if (eventAt != 0 && !event->LoadFromChunk(eventAt))
            return Refuse(index, "has a moment whose actions lie outside the game data"), nullptr;
    }
    return timeline;
}

}  // namespace timeline_chunk_cpp
using namespace timeline_chunk_cpp;

bool TimeLine_Load(const uint8_t* body, uint32_t length) {
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t bodyAt = 0;
    if (!image.OffsetOf(body, length, &bodyAt) || length < 4) {
        DebugConsole.Output("TMLN: chunk of %u bytes holds no timeline count\n", length);
        return false;
    }
    int32_t count = 0;
    image.I32(bodyAt, &count);
    if (count <= 0) return true;
    if (uint64_t(count) * 4 > length - 4) {
        DebugConsole.Output("TMLN: timeline count %d does not fit the chunk\n", count);
        return false;
    }
    std::vector<std::unique_ptr<CTimeLine>> timelines;
    timelines.resize(size_t(count));
    std::vector<const char*> names(size_t(count), nullptr);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        image.U32(uint64_t(bodyAt) + 4 + 4u * uint32_t(i), &at);
        if (at == 0) continue;
        timelines[size_t(i)] = ReadTimeline(image, i, at, &names[size_t(i)]);
        if (!timelines[size_t(i)]) return false;
    }
    TimeLine_SetLoaded(std::move(timelines), names);
    return true;
}
