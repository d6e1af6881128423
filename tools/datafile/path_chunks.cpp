#include "tools/datafile/path_chunks.h"

void WritePath(DataFileBuilder& b, const std::vector<PathRecord>& paths) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("PATH");
    std::vector<Label> records;
    b.U32(uint32_t(paths.size()));
    for (const PathRecord& path : paths) {
        if (!path.present) {
            b.U32(0);
            records.push_back(0);
            continue;
        }
        records.push_back(b.NewLabel());
        b.LabelRef(records.back());
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        const PathRecord& p = paths[i];
        if (!p.present) continue;
        b.Place(records[i]);
        b.StringRef(p.name);
        b.I32(p.kind);
        b.U32(p.closed ? 1 : 0);
        b.U32(p.precision);
        b.I32(int32_t(p.points.size()));
        for (const PathPointRecord& point : p.points) {
            b.F32(point.x);
            b.F32(point.y);
            b.F32(point.speed);
        }
    }
    b.EndChunk();
}
