#include "tools/datafile/sequence_chunks.h"

#include <cstring>

namespace sequence_chunks_cpp {

void Text(DataFileBuilder& b, const std::string& text) {
    if (text.empty())
        b.NullStringRef();
    else
        b.StringRef(text);
}

int32_t TypeOf(const std::string& model) {
    static const struct {
        const char* name;
        int32_t type;
    } kModels[] = {
        {"GraphicTrack", 1}, {"AudioTrack", 2}, {"RealTrack", 3}, {"ColourTrack", 4}, {"BoolTrack", 5},
        {"StringTrack", 6}, {"SequenceTrack", 7}, {"ClipMaskTrack", 8}, {"ClipMask_Mask", 9},
        {"ClipMask_Subject", 10}, {"GroupTrack", 11}, {"SpriteFramesTrack", 13}, {"InstanceTrack", 14},
        {"TextTrack", 17}, {"ParticleTrack", 18},
    };
    if (model.size() < 2) return 0;
    for (const auto& m : kModels)
        if (model.compare(2, std::string::npos, m.name) == 0) return m.type;
    return 0;
}

void Curve(DataFileBuilder& b, const CurveRecord& curve) {
    b.U32(0);
    b.I32(int32_t(curve.channels.size()));
    for (const CurveChannelRecord& channel : curve.channels) {
        Text(b, channel.name);
        b.I32(channel.type);
        b.I32(channel.iterations);
        b.I32(int32_t(channel.points.size()));
        for (const CurvePointRecord& p : channel.points)
            for (float f : {p.posx, p.value, p.inDx, p.inDy, p.outDx, p.outDy}) b.F32(f);
    }
}

void Keyframes(DataFileBuilder& b, const SeqnTrack& t, int32_t type) {
    b.Align(4);
    if (type == 3 || type == 4) b.I32(t.interpolation);
    b.I32(int32_t(t.keyframes.size()));
    for (const SeqnKeyframe& k : t.keyframes) {
        b.F32(k.time);
        b.F32(k.length);
        b.I32(k.stretch ? 1 : 0);
        b.I32(k.disabled ? 1 : 0);
        b.I32(int32_t(k.channels.size()));
        for (const SeqnKey& key : k.channels) {
            b.I32(key.channel);
            switch (type) {
                case 2:
                    b.I32(key.asset);
                    b.I32(key.emitterIndex);
                    b.I32(key.playbackMode);
                    break;
                case 3:
                case 4:
                    if (type == 3)
                        b.F32(key.value);
                    else
                        b.U32(key.colour);
                    b.I32(key.embedCurve ? 1 : 0);
                    b.I32(key.curveIndex);
                    if (key.embedCurve) Curve(b, key.curve);
                    break;
                case 5: b.U32(key.boolWord); break;
                case 6: Text(b, key.text); break;
                case 17:
                    Text(b, key.text);
                    b.I32(key.wrap);
                    b.I32(key.alignment);
                    b.I32(key.fontIndex);
                    break;
                default: b.I32(key.asset); break;
            }
        }
    }
}

void Track(DataFileBuilder& b, const SeqnTrack& t) {
    const int32_t type = TypeOf(t.model);
    Text(b, t.model);
    Text(b, t.name);
    b.I32(t.subType);
    b.I32(t.traits);
    b.I32(t.applyOnce ? 1 : 0);
    b.I32(int32_t(t.tags.size()));
    b.I32(int32_t(t.curves.size()));
    b.I32(int32_t(t.subTracks.size()));
    for (const auto& [kind, linked] : t.tags) {
        b.I32(kind);
        if (kind == 0) b.I32(linked);
    }
    for (const CurveRecord& curve : t.curves) {
        b.StringRef("ZVAnimCurve");
        Curve(b, curve);
    }
    for (const SeqnTrack& sub : t.subTracks) Track(b, sub);
    switch (type) {
        case 8: case 9: case 10: case 11: case 0: break;
        default: Keyframes(b, t, type); break;
    }
}

void EventKeyframes(DataFileBuilder& b, const std::vector<SeqnEventKeyframe>& keyframes, bool moments) {
    b.I32(int32_t(keyframes.size()));
    for (const SeqnEventKeyframe& k : keyframes) {
        b.F32(k.time);
        b.F32(k.length);
        b.I32(0);
        b.I32(0);
        b.I32(int32_t(k.channels.size()));
        for (const SeqnEventChannel& c : k.channels) {
            b.I32(c.channel);
            b.I32(int32_t(c.texts.size()));
            if (moments) {
                if (!c.texts.empty()) Text(b, c.texts.front());
            } else {
                for (const std::string& text : c.texts) Text(b, text);
            }
        }
    }
}

}  // namespace sequence_chunks_cpp

void WriteSeqnRecord(DataFileBuilder& b, const SeqnSequence& s) {
    using namespace sequence_chunks_cpp;
    Text(b, s.name);
    b.I32(s.loopmode);
    b.F32(s.playbackSpeed);
    b.I32(s.playbackSpeedType);
    b.F32(s.length);
    b.I32(s.xorigin);
    b.I32(s.yorigin);
    b.F32(s.volume);
    EventKeyframes(b, s.messages, false);
    b.I32(int32_t(s.tracks.size()));
    for (const SeqnTrack& t : s.tracks) Track(b, t);
    b.I32(int32_t(s.bindings.size()));
    for (const auto& [event, name] : s.bindings) {
        b.I32(event);
        Text(b, name);
    }
    EventKeyframes(b, s.moments, true);
}

void WriteSeqn(DataFileBuilder& b, const std::vector<SeqnSequence>& sequences) {
    using namespace sequence_chunks_cpp;
    b.BeginChunk("SEQN");
    b.U32(1);
    std::vector<DataFileBuilder::Label> records;
    for (const SeqnSequence& s : sequences) records.push_back(s.present ? b.NewLabel() : 0);
    b.I32(int32_t(sequences.size()));
    for (size_t i = 0; i < sequences.size(); ++i) {
        if (sequences[i].present)
            b.LabelRef(records[i]);
        else
            b.U32(0);
    }
    for (size_t i = 0; i < sequences.size(); ++i) {
        if (!sequences[i].present) continue;
        b.Place(records[i]);
        WriteSeqnRecord(b, sequences[i]);
    }
    b.EndChunk();
}
