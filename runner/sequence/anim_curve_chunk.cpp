// The "ACRV" chunk: a table of curve records, each its name, a skipped word and its channel
// records (name, type, iterations, points of six floats). Offsets count from the start of the
// game data. The whole chunk is checked before the first curve is listed, so a hostile chunk
// lists nothing rather than half its curves.
#include <cstring>

#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/data_file.h"
#include "runner/datafile/data_file_image.h"
#include "runner/datafile/image_reader.h"
#include "runner/script/error/console.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/timeline.h"

namespace anim_curve_chunk_cpp {

constexpr uint32_t kPointSize = 24;
constexpr uint32_t kChannelHeader = 16;
constexpr uint32_t kCurveHeader = 12;

bool Malformed(uint32_t curve, const char* why) {
    DebugConsole.Output("ACRV: curve %u %s\n", curve, why);
    return false;
}

// Where a name offset leads: fine for 0 (no name) or a terminated text inside the file.
bool NameFits(const ImageReader& image, uint32_t at) { return at == 0 || image.Text(at) != nullptr; }

// Checks one curve record; its end is where the last channel record stops.
bool CheckCurve(const ImageReader& image, uint32_t curve, uint32_t at) {
    uint32_t nameAt = 0;
    int32_t channels = 0;
    if (at == 0 || !image.Has(at, kCurveHeader)) return Malformed(curve, "record lies outside the game data");
    image.U32(at, &nameAt);
    image.I32(at + 8, &channels);
    if (!NameFits(image, nameAt)) return Malformed(curve, "name is not a text inside the game data");
    if (channels < 0) return Malformed(curve, "has a negative channel count");
    uint64_t p = uint64_t(at) + kCurveHeader;
    for (int32_t j = 0; j < channels; ++j) {
        uint32_t channelName = 0;
        int32_t points = 0;
        if (!image.Has(p, kChannelHeader)) return Malformed(curve, "channel runs past the end of the game data");
        image.U32(p, &channelName);
        image.I32(p + 12, &points);
        if (!NameFits(image, channelName)) return Malformed(curve, "channel name is not a text inside the game data");
        if (points < 0) return Malformed(curve, "has a channel with a negative point count");
        if (!image.Has(p + kChannelHeader, uint64_t(points) * kPointSize))
            return Malformed(curve, "points run past the end of the game data");
        p += kChannelHeader + uint64_t(points) * kPointSize;
    }
    return true;
}

void ReadCurve(const ImageReader& image, uint32_t at, int32_t index) {
    CAnimCurve* curve = AnimCurve_Add();
    if (!curve) return;
    uint32_t nameAt = 0;
    int32_t channels = 0;
    image.U32(at, &nameAt);
    image.I32(at + 8, &channels);
    curve->SetName(image.Text(nameAt));
    curve->channels.reserve(size_t(channels));
    curve->MarkModified();
    uint64_t p = uint64_t(at) + kCurveHeader;
    for (int32_t j = 0; j < channels; ++j) {
        auto* channel = new CAnimCurveChannel();
        uint32_t channelName = 0;
        int32_t points = 0;
        image.U32(p, &channelName);
        image.I32(p + 4, &channel->type);
        image.I32(p + 8, &channel->iterations);
        image.I32(p + 12, &points);
        channel->SetName(image.Text(channelName));
        channel->points.reserve(size_t(points));
        channel->MarkModified();
        p += kChannelHeader;
        for (int32_t k = 0; k < points; ++k, p += kPointSize) {
            auto* point = new CCurvePoint();
            float* fields[6] = {&point->posx, &point->value, &point->inDx, &point->inDy, &point->outDx, &point->outDy};
            for (int f = 0; f < 6; ++f) image.F32(p + 4u * uint32_t(f), fields[f]);
            point->MarkModified();
            channel->AddPoint(point);
        }
        curve->AddChannel(channel);
    }
    curve->index = index;
    curve->fromData = true;
}

}  // namespace anim_curve_chunk_cpp
using namespace anim_curve_chunk_cpp;

bool AnimCurve_LoadFrom(const uint8_t* bytes, uint32_t size, const uint8_t* body, uint32_t length) {
    const ImageReader image(bytes, size);
    uint32_t bodyAt = 0;
    if (!image.OffsetOf(body, length, &bodyAt)) {
        DebugConsole.Output("ACRV: chunk body lies outside the game data\n");
        return false;
    }
    int32_t count = 0;
    if (length < 8) {
        DebugConsole.Output("ACRV: chunk of %u bytes holds no curve count\n", length);
        return false;
    }
    image.I32(uint64_t(bodyAt) + 4, &count);
    if (count <= 0) return true;
    if (uint64_t(count) * 4 > length - 8) {
        DebugConsole.Output("ACRV: curve count %d does not fit the chunk\n", count);
        return false;
    }
    std::vector<uint32_t> records(size_t(count), 0);
    for (int32_t i = 0; i < count; ++i) {
        image.U32(uint64_t(bodyAt) + 8 + 4u * uint32_t(i), &records[size_t(i)]);
        if (!CheckCurve(image, uint32_t(i), records[size_t(i)])) return false;
    }
    // Entry i must land in slot i: the data file's curves start a new array.
    Sequence_ReleaseAll();
    for (int32_t i = 0; i < count; ++i) ReadCurve(image, records[size_t(i)], i);
    return true;
}

bool AnimCurve_Load(const uint8_t* body, uint32_t length) {
    return AnimCurve_LoadFrom(DataFile_Image(), DataFile_Size(), body, length);
}

void Sequence_RegisterChunkReaders() {
    LoadGame_SetChunkReader(ChunkTag("ACRV"), AnimCurve_Load);
    LoadGame_SetChunkReader(ChunkTag("TMLN"), TimeLine_Load);
    LoadGame_SetChunkReader(ChunkTag("SEQN"), Sequence_Load);
}
