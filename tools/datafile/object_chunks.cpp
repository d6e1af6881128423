#include "tools/datafile/object_chunks.h"

#include <algorithm>

void WriteObjt(DataFileBuilder& b, const std::vector<ObjtObject>& objects, uint8_t version) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("OBJT");
    std::vector<Label> records;
    b.U32(uint32_t(objects.size()));
    for (const ObjtObject& object : objects) {
        if (!object.present) {
            b.U32(0);
            records.push_back(0);
            continue;
        }
        records.push_back(b.NewLabel());
        b.LabelRef(records.back());
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        const ObjtObject& o = objects[i];
        if (!o.present) continue;
        b.Place(records[i]);
        if (o.name.empty()) b.NullStringRef(); else b.StringRef(o.name);
        b.I32(o.sprite);
        b.I32(o.visible);
        b.I32(o.managed);
        b.I32(o.solid);
        b.I32(o.depth);
        b.I32(o.persistent);
        b.I32(o.parent);
        b.I32(o.mask);
        if (version >= 6) {
            b.I32(o.usesPhysics);
            b.I32(o.sensor);
            b.I32(o.shape);
            b.F32(o.density);
            b.F32(o.restitution);
            b.I32(o.collisionGroup);
            b.F32(o.linearDamping);
            b.F32(o.angularDamping);
            b.I32(int32_t(o.points.size()));
            if (version >= 9) {
                b.F32(o.friction);
                b.I32(o.awake);
                b.I32(o.kinematic);
            }
            for (const auto& [x, y] : o.points) {
                b.F32(x);
                b.F32(y);
            }
        }
        int32_t typeCount = 0;
        for (const ObjtEvent& e : o.events) typeCount = std::max(typeCount, e.type + 1);
        std::vector<Label> lists;
        b.U32(uint32_t(typeCount));
        for (int32_t t = 0; t < typeCount; ++t) {
            lists.push_back(b.NewLabel());
            b.LabelRef(lists.back());
        }
        for (int32_t t = 0; t < typeCount; ++t) {
            b.Place(lists[size_t(t)]);
            std::vector<const ObjtEvent*> ofType;
            for (const ObjtEvent& e : o.events)
                if (e.type == t) ofType.push_back(&e);
            std::vector<Label> eventRecords;
            b.U32(uint32_t(ofType.size()));
            for (size_t k = 0; k < ofType.size(); ++k) {
                eventRecords.push_back(b.NewLabel());
                b.LabelRef(eventRecords.back());
            }
            for (size_t k = 0; k < ofType.size(); ++k) {
                b.Place(eventRecords[k]);
                const ObjtEvent& e = *ofType[k];
                b.I32(e.subtype);
                b.U32(uint32_t(e.actions));
                std::vector<Label> actions;
                for (int32_t a = 0; a < e.actions; ++a) {
                    if (a == 0 && e.nullAction) {
                        b.U32(0);
                        actions.push_back(0);
                        continue;
                    }
                    actions.push_back(b.NewLabel());
                    b.LabelRef(actions.back());
                }
                for (int32_t a = 0; a < e.actions; ++a) {
                    if (a == 0 && e.nullAction) continue;
                    b.Place(actions[size_t(a)]);
                    b.Zeros(32);  // the action words the runner skips
                    b.I32(a == 0 ? e.codeIndex : -1);
                }
            }
        }
    }
    b.EndChunk();
}
