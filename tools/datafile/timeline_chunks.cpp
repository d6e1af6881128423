/*
 * Writes timelines in three levels: a table of timeline offsets, each timeline's moments as pairs
 * of step and event offset, then the event records those offsets lead to.
 */
#include "tools/datafile/timeline_chunks.h"

void WriteTmln(DataFileBuilder& b, const std::vector<TimelineRecord>& timelines) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("TMLN");
    b.I32(int32_t(timelines.size()));
    std::vector<Label> records;
    for (const TimelineRecord& t : timelines) {
        // Absent timelines still add an entry, keeping the labels parallel to the input.
        records.push_back(t.present ? b.NewLabel() : 0);
        if (t.present)
            b.LabelRef(records.back());
        else
            b.U32(0);
    }
    for (size_t i = 0; i < timelines.size(); ++i) {
        const TimelineRecord& t = timelines[i];
        if (!t.present) continue;
        b.Place(records[i]);
        if (t.name.empty())
            b.NullStringRef();
        else
            b.StringRef(t.name);
        b.I32(int32_t(t.moments.size()));
        // Filled for every moment, so events[j] matches moments[j] after the whole table is
        // written.
        std::vector<Label> events;
        for (const TimelineMomentRecord& m : t.moments) {
            b.I32(m.step);
            events.push_back(m.noEvent ? 0 : b.NewLabel());
            if (m.noEvent)
                b.U32(0);
            else
                b.LabelRef(events.back());
        }
        // Each event record is an action list of one action, whose last word is the code index.
        for (size_t j = 0; j < t.moments.size(); ++j) {
            if (t.moments[j].noEvent) continue;
            b.Place(events[j]);
            const Label action = b.NewLabel();
            b.U32(1);
            b.LabelRef(action);
            b.Place(action);
            // The code index lands at byte 32 of the action, making it 36 bytes long.
            b.Zeros(32);
            b.I32(t.moments[j].codeIndex);
        }
    }
    b.EndChunk();
}
