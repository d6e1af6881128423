#include "tools/datafile/room_chunks.h"

void WriteRoom(DataFileBuilder& b, const std::vector<RoomRecord>& rooms) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("ROOM");
    std::vector<Label> records;
    b.U32(uint32_t(rooms.size()));
    for (const RoomRecord& room : rooms) {
        if (!room.present) {
            b.U32(0);
            records.push_back(0);
            continue;
        }
        records.push_back(b.NewLabel());
        b.LabelRef(records.back());
    }
    for (size_t i = 0; i < rooms.size(); ++i) {
        const RoomRecord& r = rooms[i];
        if (!r.present) continue;
        b.Place(records[i]);
        const Label instanceList = b.NewLabel();
        b.StringRef(r.name);
        if (r.caption.empty()) b.NullStringRef(); else b.StringRef(r.caption);
        b.I32(r.width);
        b.I32(r.height);
        b.I32(r.speed);
        b.I32(r.persistent);
        b.U32(r.colour);
        b.I32(r.showColour);
        b.I32(r.creationCode);
        b.U32(0);  // flags (format level 0)
        b.U32(0);  // backgrounds
        b.U32(0);  // views
        if (r.instances.empty()) b.U32(0); else b.LabelRef(instanceList);
        b.U32(0);  // tiles
        b.I32(r.physics);
        b.Zeros(16);
        b.F32(0);  // gravity x
        b.F32(0);  // gravity y
        b.F32(0.1f);  // pixels to metres
        b.U32(0);  // layers
        b.U32(0);  // sequences
        if (r.instances.empty()) continue;
        b.Place(instanceList);
        std::vector<Label> entries;
        b.U32(uint32_t(r.instances.size()));
        for (size_t k = 0; k < r.instances.size(); ++k) {
            entries.push_back(b.NewLabel());
            b.LabelRef(entries.back());
        }
        for (size_t k = 0; k < r.instances.size(); ++k) {
            const RoomInstance& n = r.instances[k];
            b.Place(entries[k]);
            b.I32(n.x);
            b.I32(n.y);
            b.I32(n.object);
            b.I32(n.id);
            b.I32(n.creationCode);
            b.F32(n.xscale);
            b.F32(n.yscale);
            b.F32(n.imageSpeed);
            b.I32(n.imageIndex);
            b.U32(n.colour);
            b.F32(n.angle);
            b.I32(n.preCreateCode);
        }
    }
    b.EndChunk();
}
