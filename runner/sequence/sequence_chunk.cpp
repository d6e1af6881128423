// The "SEQN" chunk: a table of sequence records, each its settings, its message keyframes, its
// tracks (each with its tags, curves, sub-tracks and keyframe store), its event bindings and its
// moment keyframes. Offsets and text references count from the start of the game data. Every read
// is checked against the game data: a record that runs outside it refuses the whole chunk with a
// message, and nothing of the chunk is listed.
#include <cstring>
#include <memory>

#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/data_file.h"
#include "runner/datafile/image_reader.h"
#include "runner/script/error/console.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/structs.h"
#include "runner/sequence/sequence.h"

namespace sequence_chunk_cpp {

// Tracks nest in tracks; a deeper record is refused rather than walked.
constexpr int32_t kMaxTrackDepth = 64;

// A cursor over the game data that remembers its first failure. After a failure numbers read as 0
// and texts as null while the cursor still advances, so callers may read a run of fields and test
// Ok() once, before they rely on the values. The image is held by reference and must outlive the
// reader.
class Reader {
public:
    Reader(const ImageReader& image, uint64_t at) : image_(image), at_(at) {}

    bool Ok() const { return why_ == nullptr; }
    const char* Why() const { return why_; }
    // Keeps the first message, since failures after it are usually just its consequences.
    void Fail(const char* why) {
        if (!why_) why_ = why;
    }
    uint64_t At() const { return at_; }
    int32_t I32() {
        int32_t v = 0;
        if (Ok() && !image_.I32(at_, &v)) Fail("runs past the end of the game data");
        at_ += 4;
        return Ok() ? v : 0;
    }
    uint32_t U32() { return uint32_t(I32()); }
    float F32() {
        float v = 0;
        if (Ok() && !image_.F32(at_, &v)) Fail("runs past the end of the game data");
        at_ += 4;
        return Ok() ? v : 0;
    }
    // Reads the aligned word around the cursor and shifts out one byte: at offset 6 it takes the
    // word at 4 and shifts by 16. The cursor does not move; the caller skips the field itself.
    uint8_t Byte() {
        if (Ok() && !image_.Has(at_, 1)) Fail("runs past the end of the game data");
        uint32_t word = 0;
        image_.U32(at_ & ~uint64_t(3), &word);
        return Ok() ? uint8_t(word >> (8 * (at_ & 3))) : 0;
    }
    // A text reference: null for 0; a reference outside the game data fails.
    const char* Text(bool* present = nullptr) {
        // The optional flag tells a zero reference from a given one, even where the given one then
        // fails.
        const uint32_t ref = U32();
        if (present) *present = ref != 0;
        if (!Ok() || ref == 0) return nullptr;
        const char* text = image_.Text(ref);
        if (!text) Fail("names a text outside the game data");
        return text;
    }
    const char* TextAt(uint32_t ref) const { return image_.Text(ref); }
    // Not checked against the image; the next read or Fits call notices a cursor that has left it.
    void Skip(uint64_t bytes) { at_ += bytes; }
    // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
    void Align4() { at_ = (at_ + 3) & ~uint64_t(3); }
    // Whether count records of at least size bytes could still follow.
    bool Fits(int32_t count, uint64_t size) {
        // Stops an absurd count before anything is allocated for it: 1000 entries of 20 bytes need
        // 20000 bytes ahead. The product is formed in 64 bits, so it can't wrap. Zero and negative
        // counts pass, and the callers' loops then run no times. For records of varying size the
        // figure is a minimum, so the single reads still check themselves.
        if (count > 0 && !image_.Has(at_, uint64_t(count) * size)) Fail("lists more entries than the game data holds");
        return Ok();
    }

private:
    const ImageReader& image_;
    uint64_t at_;
    const char* why_ = nullptr;
};

// Carried through the whole load, because curves join the global curve list while their track is
// being read, before it is known whether the load will succeed.
struct LoadState {
    std::vector<CAnimCurve*> listedCurves;  // unlisted again when the chunk is refused
};

void SetName(std::string* name, bool* hasName, const char* text) {
    *hasName = text != nullptr;
    *name = text ? text : "";
}

// A listed curve goes through AnimCurve_Add and is noted in the state for a later undo; an
// unlisted one belongs to a single key. Null means the channel count did not fit or no curve could
// be added. A failure further in returns a partly filled curve, so callers must look at the reader
// too.
CAnimCurve* ReadEmbeddedCurve(Reader& r, bool listed, LoadState& state) {
    r.Skip(4);
    const int32_t channels = r.I32();
    // A channel takes at least 16 bytes: name reference, type, iterations and point count.
    if (!r.Fits(channels, 16)) return nullptr;
    CAnimCurve* curve = listed ? AnimCurve_Add() : new CAnimCurve();
    if (!curve) return nullptr;
    if (listed) state.listedCurves.push_back(curve);
    curve->MarkModified();
    for (int32_t j = 0; j < channels && r.Ok(); ++j) {
        auto* channel = new CAnimCurveChannel();
        channel->SetName(r.Text());
        channel->type = r.I32();
        channel->iterations = r.I32();
        const int32_t points = r.I32();
        if (!r.Fits(points, 24)) break;
        channel->MarkModified();
        // Points have a fixed size of six floats, 24 bytes, so the Fits call above has already
        // covered all of them and the loop needs no Ok() test.
        for (int32_t k = 0; k < points; ++k) {
            auto* point = new CCurvePoint();
            point->posx = r.F32();
            point->value = r.F32();
            point->inDx = r.F32();
            point->inDy = r.F32();
            point->outDx = r.F32();
            point->outDy = r.F32();
            point->MarkModified();
            channel->AddPoint(point);
        }
        curve->AddChannel(channel);
    }
    return curve;
}

// One channel payload of a track's keyframe into a new key.
CTrackKey* ReadKey(Reader& r, int32_t kind, LoadState& state) {
    // Channel number first, then a payload whose layout depends on the kind alone. A wrong kind
    // would leave the cursor in the wrong place for everything that follows.
    auto* key = new CTrackKey(kind);
    key->channel = r.I32();
    switch (kind) {
        case KEY_GRAPHIC: case KEY_SEQUENCE: case KEY_SPRITE_FRAMES: case KEY_INSTANCE: case KEY_PARTICLE:
            key->asset = r.I32();
            break;
        case KEY_AUDIO:
            key->asset = r.I32();
            key->emitterIndex = r.I32();
            key->playbackMode = r.I32();
            break;
        case KEY_REAL:
        case KEY_COLOUR:
            if (kind == KEY_REAL)
                key->value = r.F32();
            else
                key->colour = r.U32();
            // Both fields are stored in either case; the curve data follows only when the first is
            // non-zero. It is read unlisted, so it gets no place in the global list, and the
            // barrier tells the collector that the key now refers to it.
            key->curveEmbedded = r.I32() != 0;
            key->curveIndex = r.I32();
            if (key->curveEmbedded && r.Ok()) {
                key->embeddedCurve = ReadEmbeddedCurve(r, false, state);
                if (key->embeddedCurve) GC_WriteBarrier(key, key->embeddedCurve);
            }
            break;
        case KEY_BOOL:
            // The flag fills a four-byte slot of which only the first byte counts, hence the skip.
            key->flag = r.Byte() != 0;
            r.Skip(4);
            break;
        case KEY_STRING: {
            const char* text = r.Text();
            SetName(&key->text, &key->hasText, text);
            break;
        }
        case KEY_TEXT: {
            const char* text = r.Text();
            SetName(&key->text, &key->hasText, text);
            // Only exactly 1 sets this flag, whereas the other flags take any non-zero value.
            key->flag = r.I32() == 1;
            key->alignment = r.I32();
            key->asset = r.I32();
            break;
        }
        default: break;
    }
    return key;
}

void ReadKeyframes(Reader& r, CSequenceBaseTrack* track, LoadState& state) {
    r.Align4();
    // A linked track fills the store of the track it links to, if that can be found, otherwise its
    // own. The target's key kind also decides how each payload below is parsed. ReadTrack calls
    // this only for tracks that have a store of their own.
    CKeyFrameStore* target = track->GetLinkedTrack() ? track->GetLinkedTrack()->GetSourceKeyframeStore() : track->store;
    if (!target) target = track->store;
    // Only real and colour tracks have this field in the data; reading it for another type would
    // shift everything after it by four bytes.
    if (track->type == TRACK_REAL || track->type == TRACK_COLOUR) track->interpolation = r.I32();
    const int32_t count = r.I32();
    // 20 bytes are the five fixed fields of a keyframe: time, length, stretch, disabled and
    // channel count.
    if (!r.Fits(count, 20)) return;
    for (int32_t i = 0; i < count && r.Ok(); ++i) {
        const float time = r.F32();
        const float length = r.F32();
        const bool stretch = r.I32() != 0;
        const bool disabled = r.I32() != 0;
        const int32_t channels = r.I32();
        if (!r.Fits(channels, 8)) return;
        std::vector<std::pair<int32_t, CTrackKey*>> map;
        for (int32_t c = 0; c < channels && r.Ok(); ++c) {
            // The map takes them in file order; a later key of a channel replaces the earlier.
            CTrackKey* key = ReadKey(r, target->keyKind, state);
            map.emplace_back(key->channel, key);
        }
        // A keyframe cut short by a failure is not added, so the store receives complete ones
        // only.
        if (r.Ok()) target->AddKeyframe(time, length, stretch, disabled, std::move(map));
    }
}

CSequenceBaseTrack* ReadTrack(Reader& r, int32_t depth, LoadState& state) {
    // Sequence tracks start at depth 0, so depth 64 is still read and 65 is refused. This bounds
    // the recursion, which the data would otherwise control.
    if (depth > kMaxTrackDepth) {
        r.Fail("nests its tracks too deep");
        return nullptr;
    }
    const char* model = r.Text();
    const int32_t type = r.Ok() ? Track_TypeFromModelName(model) : 0;
    if (r.Ok() && type == 0) r.Fail("has a track of an unknown kind");
    // Leaves before a track object is made, so the constructor never sees type 0.
    if (!r.Ok()) return nullptr;
    auto* track = new CSequenceBaseTrack(type);
    const char* name = r.Text();
    SetName(&track->name, &track->hasName, name);
    track->subType = r.I32();
    track->traits = r.I32();
    track->applyOnce = r.I32() != 0;
    const int32_t tags = r.I32();
    const int32_t curves = r.I32();
    const int32_t subTracks = r.I32();
    // The 32 bytes for a sub-track are its eight leading fields of four bytes each, from the model
    // name to the sub-track count. All three counts are checked before the first list is read.
    if (!r.Fits(tags, 4) || !r.Fits(curves, 4) || !r.Fits(subTracks, 32)) return nullptr;
    for (int32_t i = 0; i < tags && r.Ok(); ++i) {
        switch (r.I32()) {
            // The link tag is followed by one more word, the id of the linked track; the other
            // tags are the code alone. Only the id is kept here and the pointer is left null, as
            // the linked track may not have been read yet.
            case TAG_LINK:
                track->tagLink = true;
                track->linkedTrackId = r.I32();
                track->linkedTrack = nullptr;
                break;
            case TAG_INVISIBLE: track->tagInvisible = true; break;
            case TAG_DISABLE: track->tagDisable = true; break;
            default: break;
        }
    }
    for (int32_t i = 0; i < curves && r.Ok(); ++i) {
        const char* text = r.Text();
        // An entry with another model name consumes just its name reference and is passed over
        // without failing.
        if (!text || std::strcmp(text, "ZVAnimCurve") != 0) continue;
        // Read as listed, so the curve enters the global list as well as the track's own, and the
        // state records it in case the load is refused.
        if (CAnimCurve* curve = ReadEmbeddedCurve(r, true, state)) {
            track->ownedCurves.push_back(curve);
            GC_WriteBarrier(track, curve);
        }
    }
    for (int32_t i = 0; i < subTracks && r.Ok(); ++i)
        if (CSequenceBaseTrack* sub = ReadTrack(r, depth + 1, state)) track->PushSubTrack(sub);
    // Keyframes come last in the record, after all sub-tracks. A track type without a store has no
    // such section, and reading one would consume the next record.
    if (r.Ok() && track->store) ReadKeyframes(r, track, state);
    return track;
}

// The message or moment keyframes of the sequence record.
void ReadEventKeyframes(Reader& r, CSequence* s, CKeyFrameStore* store, bool moments) {
    // Depends on s->length being set already, because times near the end are moved: with length
    // 10, a time of 9.9999 becomes 10 while 9.9 stays.
    const int32_t count = r.I32();
    if (!r.Fits(count, 20)) return;
    for (int32_t i = 0; i < count && r.Ok(); ++i) {
        float time = r.F32();
        r.F32();  // the length: event keyframes last no time
        const bool stretch = r.I32() != 0;
        const bool disabled = r.I32() != 0;
        const int32_t channels = r.I32();
        if (!r.Fits(channels, 8)) return;
        // A keyframe just short of the end counts as at the end.
        if (s->length - 0.0002f < time && time < s->length) time = s->length;
        std::vector<std::pair<int32_t, CTrackKey*>> map;
        for (int32_t c = 0; c < channels && r.Ok(); ++c) {
            auto* key = new CTrackKey(moments ? KEY_MOMENT : KEY_MESSAGE);
            key->channel = r.I32();
            // For moments a positive n means that a single text reference follows, whatever its
            // size. For messages n is the number of references that follow.
            const int32_t n = r.I32();
            if (moments) {
                if (n > 0) SetName(&key->text, &key->hasText, r.Text());
            } else {
                if (!r.Fits(n, 4)) break;
                for (int32_t m = 0; m < n; ++m) {
                    const char* text = r.Text();
                    // A zero reference is kept as an absent entry with an empty text, so later
                    // messages keep their positions.
                    key->messages.emplace_back(text != nullptr, text ? text : "");
                }
            }
            map.emplace_back(key->channel, key);
        }
        if (r.Ok()) store->AddKeyframe(time, 0, stretch, disabled, std::move(map));
    }
}

// Reads the fields strictly in record order. The length has to be in place before the message
// keyframes, which compare their times with it.
void ReadSequence(Reader& r, CSequence* s, LoadState& state) {
    SetName(&s->name, &s->hasName, r.Text());
    s->loopmode = r.I32();
    s->playbackSpeed = r.F32();
    s->playbackSpeedType = r.I32();
    s->length = r.F32();
    s->xorigin = float(r.I32());
    s->yorigin = float(r.I32());
    s->volume = r.F32();
    ReadEventKeyframes(r, s, s->messageEvents, false);
    const int32_t tracks = r.I32();
    if (!r.Fits(tracks, 32)) return;
    for (int32_t i = 0; i < tracks && r.Ok(); ++i)
        if (CSequenceBaseTrack* track = ReadTrack(r, 0, state)) s->PushTrack(track);
    const int32_t bindings = r.I32();
    if (!r.Fits(bindings, 8)) return;
    for (int32_t i = 0; i < bindings && r.Ok(); ++i) {
        // Both fields are read before any test, so a skipped binding leaves the cursor at the next
        // one. Event -1, an empty name and an unknown function are skipped without failing. If an
        // event is bound twice, the later binding wins.
        const int32_t event = r.I32();
        const char* name = r.Text();
        int32_t function = -1;
        if (event == -1 || !name || !*name || !Function_Find(name, &function)) continue;
        s->eventBindings[event] = function;
    }
    ReadEventKeyframes(r, s, s->momentEvents, true);
}

}  // namespace sequence_chunk_cpp
using namespace sequence_chunk_cpp;

bool Sequence_LoadFrom(const uint8_t* bytes, uint32_t size, const uint8_t* body, uint32_t length) {
    const ImageReader image(bytes, size);
    uint32_t bodyAt = 0;
    // The body must lie inside the game data, as all offsets count from its start. The minimum of
    // 8 bytes also keeps length - 8 below from wrapping.
    if (!image.OffsetOf(body, length, &bodyAt) || length < 8) {
        DebugConsole.Output("SEQN: chunk of %u bytes holds no sequence count\n", length);
        return false;
    }
    int32_t count = 0;
    // The count sits 4 bytes into the body and the offset table starts at 8.
    image.I32(uint64_t(bodyAt) + 4, &count);
    // An empty table is a success, not an error.
    if (count <= 0) return true;
    // A chunk of 20 bytes leaves 12 for the table, so at most 3 sequences are accepted.
    if (uint64_t(count) * 4 > length - 8) {
        DebugConsole.Output("SEQN: sequence count %d does not fit the chunk\n", count);
        return false;
    }
    LoadState state;
    std::vector<CSequence*> made;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        image.U32(uint64_t(bodyAt) + 8 + 4u * uint32_t(i), &at);
        auto* s = new CSequence();
        // Entered in the list even when its offset is 0: an empty slot still yields a default
        // sequence, which keeps the position in the table equal to the index.
        made.push_back(s);
        if (at == 0) continue;
        Reader r(image, at);
        ReadSequence(r, s, state);
        if (!r.Ok()) {
            DebugConsole.Output("SEQN: sequence %d %s\n", i, r.Why());
            // Nothing of the chunk stays listed; the collector frees what was made.
            for (CAnimCurve* curve : state.listedCurves) AnimCurve_Remove(curve);
            return false;
        }
    }
    // Registration waits for a second pass, when every record has been read without failure. The
    // index is written after Sequence_Register and is the position in the table; fromGameData
    // makes sequence_destroy refuse these sequences.
    for (int32_t i = 0; i < count; ++i) {
        CSequence* s = made[size_t(i)];
        Sequence_Register(s);
        s->index = i;
        s->fromGameData = true;
    }
    return true;
}

// Reads one record outside the chunk's table. The sequence is not registered and gets index -1, so
// the caller has to hold on to the returned pointer. Curves of its tracks are still listed
// globally on success and are taken off again on failure.
CSequence* Sequence_LoadRecord(const uint8_t* bytes, uint32_t size, uint32_t at) {
    const ImageReader image(bytes, size);
    LoadState state;
    auto* s = new CSequence();
    Reader r(image, at);
    ReadSequence(r, s, state);
    if (!r.Ok()) {
        DebugConsole.Output("SPRT: frame sequence %s\n", r.Why());
        for (CAnimCurve* curve : state.listedCurves) AnimCurve_Remove(curve);
        return nullptr;  // unreferenced: the collector frees it
    }
    s->index = -1;
    s->fromGameData = true;
    return s;
}

bool Sequence_Load(const uint8_t* body, uint32_t length) {
    return Sequence_LoadFrom(DataFile_Image(), DataFile_Size(), body, length);
}

// Turns function names and indices into method values, so it must run after the sequences are
// registered and the functions are known. Anything that can't be resolved is skipped, and the
// result is true in every case.
bool Sequence_Prepare() {
    static constexpr const char* kMembers[] = {"event_create",     "event_destroy",  "event_clean_up",   "event_step",
                                               "event_step_begin", "event_step_end", "event_async_system"};
    for (int32_t i = 0; i < Sequence_Count(); ++i) {
        CSequence* s = Sequence_FromIndex(i);
        if (!s) continue;
        for (const auto& [event, function] : s->eventBindings) {
            RValue method;
            method.InitReal(-1);
            // The limit of 6 matches the seven names in kMembers, which the event number indexes
            // directly: event 3 becomes the member event_step. Extending one means extending the
            // other.
            if (event < 0 || event > 6 || !Method_NewFromIndex(&method, function)) continue;
            if (method.Kind() == VALUE_OBJECT) s->AddNamedValue(kMembers[event], method, 0);
            method.Free();
        }
        for (CKeyframe* k : s->momentEvents->keys) {
            CTrackKey* key = k->FirstKey();
            if (!key) continue;
            int32_t function = -1;
            // A moment's text is the name of a function. If it is found, its method becomes the
            // key's member event, and the barrier reports the new reference to the collector.
            if (key->hasText && Function_Find(key->text.c_str(), &function)) {
                RValue method;
                method.InitReal(-1);
                if (Method_NewFromIndex(&method, function) && method.Kind() == VALUE_OBJECT) {
                    key->AddNamedValue("event", method, 0);
                    GC_WriteBarrier(key, method.obj);
                }
                method.Free();
            }
            // The name is dropped whether or not it was found, so after this the key has no text
            // and a second run would skip it.
            key->text.clear();
            key->hasText = false;
        }
    }
    return true;
}
