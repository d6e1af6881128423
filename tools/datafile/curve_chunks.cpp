/*
 * Writes the curves as one chunk: a version, a list of offsets to the curve records, then each
 * record with its channels and points nested inline behind their counts.
 */
#include "tools/datafile/curve_chunks.h"

namespace curve_chunks_cpp {

// An empty name goes through NullStringRef, so it stays distinct from a reference to an empty
// text.
void Name(DataFileBuilder& b, const std::string& name) {
    if (name.empty())
        b.NullStringRef();
    else
        b.StringRef(name);
}

}  // namespace curve_chunks_cpp

void WriteAcrv(DataFileBuilder& b, const std::vector<CurveRecord>& curves, uint32_t version) {
    using namespace curve_chunks_cpp;
    b.BeginChunk("ACRV");
    b.U32(version);
    std::vector<DataFileBuilder::Label> records;
    // The offset list precedes the records, so their labels must exist before any record has a
    // position.
    for (size_t i = 0; i < curves.size(); ++i) records.push_back(b.NewLabel());
    b.OffsetList(records);
    for (size_t i = 0; i < curves.size(); ++i) {
        const CurveRecord& curve = curves[i];
        b.Place(records[i]);
        Name(b, curve.name);
        b.U32(0);  // a word the reader skips
        b.I32(int32_t(curve.channels.size()));
        for (const CurveChannelRecord& channel : curve.channels) {
            Name(b, channel.name);
            b.I32(channel.type);
            b.I32(channel.iterations);
            b.I32(int32_t(channel.points.size()));
            for (const CurvePointRecord& p : channel.points)
                for (float f : {p.posx, p.value, p.inDx, p.inDy, p.outDx, p.outDy}) b.F32(f);
        }
    }
    b.EndChunk();
}
