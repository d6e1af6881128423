// Skeleton JSON: bones, slots, constraints, skins with their attachments, events and animations.
// A timeline of a kind the kit does not play is passed over with a message, not a failed read.
#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runner/platform/number_text.h"
#include "runner/skeleton/kit/skeleton_kit.h"

namespace skel {

namespace skeleton_json_cpp {

// Turns skeleton JSON text into a SkeletonData, or into null with an error text.
// SkeletonJson::Read parses the text and runs one Reader over the tree, section by section,
// because later sections find bones, slots, constraints and events by name. The small helpers give
// a fallback for a field that is missing or of the wrong type, while the Reader's own checks stop
// the read through Fail. Timelines go through Keys for their times and values and through
// ReadCurves, which turns control points into shares of the way between two keys.
json_object* Get(json_object* o, const char* key) {
    json_object* v = nullptr;
    return o && json_object_is_type(o, json_type_object) && json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// Only a real JSON number counts: a string such as "12" gives the fallback here, while Floats
// would read it as 12.
float Num(json_object* o, const char* key, float fallback) {
    json_object* v = Get(o, key);
    if (!v || !(json_object_is_type(v, json_type_double) || json_object_is_type(v, json_type_int))) return fallback;
    return float(json_object_get_double(v));
}

// A number as an int32, clamped (outside text may hold any number).
int32_t Int(json_object* o, const char* key, int32_t fallback) {
    // The value passes through a float, and so does the fallback, so whole numbers are exact up to
    // 16777216 either way.
    const float v = Num(o, key, float(fallback));
    // NaN is the one value that differs from itself. Casting it to an integer is undefined, so it
    // is caught before the cast.
    if (!(v == v)) return fallback;
    // 2147483520 is the largest float below 2^31. The next one up no longer fits an int32, and a
    // cast out of range is undefined.
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return int32_t(-2147483647 - 1);
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return int32_t(v);
}

// The text is copied out of the json-c object, so the result stays good after the tree is
// released.
std::string Str(json_object* o, const char* key, const char* fallback = "") {
    json_object* v = Get(o, key);
    return v && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : fallback;
}

bool IsArray(json_object* v) { return v && json_object_is_type(v, json_type_array); }
bool IsObject(json_object* v) { return v && json_object_is_type(v, json_type_object); }

// "rrggbbaa" (or "rrggbb"): each pair a byte over 255.
Colour ParseColour(const std::string& text, bool withAlpha) {
    Colour c;
    auto byte = [&](size_t at) {
        // A pair the text does not reach counts as full. "ff8000" read with alpha gives r = 1, g =
        // 128 / 255 or about 0.5, b = 0, and a = 1 because nothing stands at position 6.
        if (text.size() < at + 2) return 1.0f;
        const std::string pair = text.substr(at, 2);
        // strtol gives 0 for a pair that does not start with a hex digit, so bad colour text
        // yields a dark channel and not a failed read.
        return float(std::strtol(pair.c_str(), nullptr, 16)) / 255.0f;
    };
    c.r = byte(0), c.g = byte(2), c.b = byte(4), c.a = withAlpha ? byte(6) : 1.0f;
    return c;
}

// Anything but an array gives an empty list, so the caller sees no difference between a missing
// field and an empty one.
std::vector<float> Floats(json_object* v) {
    std::vector<float> out;
    if (!IsArray(v)) return out;
    // An element may be a string, which json-c reads with the C library's strtod.
    const NumberText_CScope numbers;
    for (size_t i = 0, n = json_object_array_length(v); i < n; ++i)
        out.push_back(float(json_object_get_double(json_object_array_get_idx(v, i))));
    return out;
}

// Tells the hook, if one is set, and lets the read go on. Fail is the counterpart that stops it.
void Message(const std::string& text) {
    if (g_MessageHook) g_MessageHook(text.c_str());
}

// How a timeline's curves give their control points: in the keys' own time and values, in
// shares of the way between two keys, or time in the keys' time and the value as a share.
enum class CurveForm { kAbsolute, kShares, kTimeOnly };

// The state of one read. The data and the loader are references to objects the caller owns, so a
// Reader must not outlive them. The scale applies to lengths, such as positions, sizes and vertex
// offsets, and not to angles, scale factors or mixes. After a failure the data is left partly
// filled, and Read throws it away.
struct Reader {
    SkeletonData& data;
    AtlasAttachmentLoader& loader;
    std::string error;
    float scale;

    // Keeps the first text only, as that is the one nearest to the cause. It returns false so that
    // a check can fail and leave in one statement; where a pointer is returned, the comma operator
    // turns the result into null.
    bool Fail(const std::string& text) {
        if (error.empty()) error = text;
        return false;
    }

    // The bones a constraint poses, by name.
    bool ConstraintBones(json_object* c, const std::string& name, std::vector<BoneData*>& out) {
        json_object* bones = Get(c, "bones");
        if (!IsArray(bones) || json_object_array_length(bones) == 0) return Fail("Constraint without bones: " + name);
        for (size_t i = 0, n = json_object_array_length(bones); i < n; ++i) {
            json_object* b = json_object_array_get_idx(bones, i);
            // An element that is not a string counts as a bone not found. The type is tested first
            // because json_object_get_string would turn a number into text and look that up.
            BoneData* bone = json_object_is_type(b, json_type_string) ? data.FindBone(json_object_get_string(b)) : nullptr;
            if (!bone) return Fail("Constraint bone not found: " + name);
            // Bones are held one by one through unique_ptr, so these pointers stay good however
            // the data's list grows.
            out.push_back(bone);
        }
        return true;
    }

    // Reads the setup constraints after the bones and slots, which they name. A section that is
    // missing or is not a list is passed over, but an entry with a target or a bone that cannot be
    // found fails the read. Each constraint joins the data only once it is complete.
    bool Constraints(json_object* root) {
        if (json_object* list = Get(root, "ik"); IsArray(list)) {
            for (size_t i = 0, n = json_object_array_length(list); i < n; ++i) {
                json_object* c = json_object_array_get_idx(list, i);
                auto d = std::make_unique<IkConstraintData>();
                d->name = Str(c, "name");
                d->order = Int(c, "order", 0);
                if (!ConstraintBones(c, d->name, d->bones)) return false;
                if (d->bones.size() > 2) return Fail("IK constraint of more than two bones: " + d->name);
                d->target = data.FindBone(Str(c, "target"));
                if (!d->target) return Fail("IK target bone not found: " + d->name);
                d->mix = Num(c, "mix", 1);
                d->softness = Num(c, "softness", 0) * scale;
                json_object* bend = Get(c, "bendPositive");
                // A missing key means a positive bend, so only a key that is present and false
                // gives -1.
                d->bendDirection = bend && !json_object_get_boolean(bend) ? -1 : 1;
                // json-c reads a null object as false, so a switch that is left out is off.
                d->compress = json_object_get_boolean(Get(c, "compress"));
                d->stretch = json_object_get_boolean(Get(c, "stretch"));
                d->uniform = json_object_get_boolean(Get(c, "uniform"));
                data.ikConstraints.push_back(std::move(d));
            }
        }
        if (json_object* list = Get(root, "transform"); IsArray(list)) {
            for (size_t i = 0, n = json_object_array_length(list); i < n; ++i) {
                json_object* c = json_object_array_get_idx(list, i);
                auto d = std::make_unique<TransformConstraintData>();
                d->name = Str(c, "name");
                d->order = Int(c, "order", 0);
                if (!ConstraintBones(c, d->name, d->bones)) return false;
                d->target = data.FindBone(Str(c, "target"));
                if (!d->target) return Fail("Transform target bone not found: " + d->name);
                d->offsetRotation = Num(c, "rotation", 0);
                d->offsetX = Num(c, "x", 0) * scale;
                d->offsetY = Num(c, "y", 0) * scale;
                // These default to 0 like the other offsets, unlike a bone's own scale, which
                // defaults to 1.
                d->offsetScaleX = Num(c, "scaleX", 0);
                d->offsetScaleY = Num(c, "scaleY", 0);
                d->offsetShearY = Num(c, "shearY", 0);
                // Either naming of the mixes: one per channel, or one per kind.
                d->mixRotate = Num(c, "mixRotate", Num(c, "rotateMix", 1));
                // The fallbacks nest: mixX, then translateMix, then 1, and mixY follows whatever
                // mixX came to. With translateMix 0.5 alone both are 0.5; with mixX 0.2 alone both
                // are 0.2.
                d->mixX = Num(c, "mixX", Num(c, "translateMix", 1));
                d->mixY = Num(c, "mixY", d->mixX);
                d->mixScaleX = Num(c, "mixScaleX", Num(c, "scaleMix", 1));
                d->mixScaleY = Num(c, "mixScaleY", d->mixScaleX);
                d->mixShearY = Num(c, "mixShearY", Num(c, "shearMix", 1));
                d->local = json_object_get_boolean(Get(c, "local"));
                d->relative = json_object_get_boolean(Get(c, "relative"));
                data.transformConstraints.push_back(std::move(d));
            }
        }
        if (json_object* list = Get(root, "path"); IsArray(list)) {
            for (size_t i = 0, n = json_object_array_length(list); i < n; ++i) {
                json_object* c = json_object_array_get_idx(list, i);
                auto d = std::make_unique<PathConstraintData>();
                d->name = Str(c, "name");
                d->order = Int(c, "order", 0);
                if (!ConstraintBones(c, d->name, d->bones)) return false;
                // Unlike the other two kinds, a path constraint targets a slot, which is why the
                // slots have to be read before the constraints.
                const int32_t slot = data.FindSlotIndex(Str(c, "target"));
                if (slot < 0) return Fail("Path target slot not found: " + d->name);
                d->target = data.slots[size_t(slot)].get();
                const std::string position = Str(c, "positionMode", "percent"), spacing = Str(c, "spacingMode", "length");
                const std::string rotate = Str(c, "rotateMode", "tangent");
                // A mode text that is not listed falls back to percent, length or tangent without
                // an error, whereas an unknown bone transform fails the read.
                d->positionMode = position == "fixed" ? PositionMode::kFixed : PositionMode::kPercent;
                d->spacingMode = spacing == "fixed"          ? SpacingMode::kFixed
                                 : spacing == "percent"      ? SpacingMode::kPercent
                                 : spacing == "proportional" ? SpacingMode::kProportional
                                                             : SpacingMode::kLength;
                d->rotateMode = rotate == "chain"        ? RotateMode::kChain
                                : rotate == "chainScale" ? RotateMode::kChainScale
                                                         : RotateMode::kTangent;
                d->offsetRotation = Num(c, "rotation", 0);
                // A fixed position is a distance and takes the scale; a percent position is a
                // share and does not. At scale 0.5 a fixed 200 becomes 100, while a percent 0.25
                // stays 0.25.
                d->position = Num(c, "position", 0) * (d->positionMode == PositionMode::kFixed ? scale : 1.0f);
                // Length and fixed spacings are distances; percent and proportional ones are left
                // unscaled. ConstraintTimelines applies the same rule to its keys, and the two
                // must stay in step or animated values would not match the setup ones.
                d->spacing = Num(c, "spacing", 0) *
                             (d->spacingMode == SpacingMode::kLength || d->spacingMode == SpacingMode::kFixed ? scale : 1.0f);
                d->mixRotate = Num(c, "mixRotate", Num(c, "rotateMix", 1));
                d->mixX = Num(c, "mixX", Num(c, "translateMix", 1));
                d->mixY = Num(c, "mixY", d->mixX);
                data.pathConstraints.push_back(std::move(d));
            }
        }
        return true;
    }

    // Reads the bones in list order and gives each its place as its index. A parent has to be in
    // the data already when its child is read, so parents stand before their children, which the
    // Skeleton constructor needs when it links its bones by index.
    bool Bones(json_object* bones) {
        if (!IsArray(bones) || json_object_array_length(bones) == 0) return Fail("Skeleton has no bones");
        for (size_t i = 0, n = json_object_array_length(bones); i < n; ++i) {
            json_object* b = json_object_array_get_idx(bones, i);
            auto bd = std::make_unique<BoneData>();
            bd->index = int32_t(i);
            bd->name = Str(b, "name");
            if (bd->name.empty()) return Fail("Bone without a name");
            const std::string parent = Str(b, "parent");
            if (!parent.empty()) {
                // The bone being read is not in the data yet, so it cannot be found as its own
                // parent, and neither can a bone further down the list.
                bd->parent = data.FindBone(parent);
                if (!bd->parent) return Fail("Parent bone not found: " + parent);
            } else if (i != 0) {
                // Keeps the skeleton a single tree whose root is bone 0.
                return Fail("Only the first bone may have no parent: " + bd->name);
            }
            bd->length = Num(b, "length", 0) * scale;
            bd->x = Num(b, "x", 0) * scale;
            bd->y = Num(b, "y", 0) * scale;
            bd->rotation = Num(b, "rotation", 0);
            bd->scaleX = Num(b, "scaleX", 1);
            bd->scaleY = Num(b, "scaleY", 1);
            bd->shearX = Num(b, "shearX", 0);
            bd->shearY = Num(b, "shearY", 0);
            const std::string mode = Str(b, "transform");
            static const char* const kModes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale",
                                                 "noScaleOrReflection"};
            // A bone without this key keeps the mode BoneData starts with.
            bool known = mode.empty();
            // The place in kModes is cast straight to TransformMode, so the names must stand in
            // the order of the enum's values.
            for (int32_t m = 0; m < 5; ++m)
                if (mode == kModes[m]) bd->transformMode = TransformMode(m), known = true;
            if (!known) return Fail("Unknown bone transform: " + mode);
            data.bones.push_back(std::move(bd));
        }
        return true;
    }

    // A skeleton may have no slots at all, so a missing list passes. The index is the place in the
    // list, which is also the draw order a Skeleton starts with.
    bool Slots(json_object* slots) {
        if (!slots) return true;
        if (!IsArray(slots)) return Fail("Slots are not a list");
        for (size_t i = 0, n = json_object_array_length(slots); i < n; ++i) {
            json_object* s = json_object_array_get_idx(slots, i);
            auto sd = std::make_unique<SlotData>();
            sd->index = int32_t(i);
            sd->name = Str(s, "name");
            const std::string bone = Str(s, "bone");
            sd->bone = data.FindBone(bone);
            // One message serves both cases, a slot without a name and a slot whose bone is not
            // known.
            if (sd->name.empty() || !sd->bone) return Fail("Slot bone not found: " + bone);
            // Only set when the key is there, so that a slot without it keeps the colour SlotData
            // starts with.
            if (Get(s, "color")) sd->colour = ParseColour(Str(s, "color"), true);
            // The dark colour is read without alpha, which ParseColour then sets to 1. hasDark
            // records that the key was present, whatever colour it held.
            if (Get(s, "dark")) sd->hasDark = true, sd->dark = ParseColour(Str(s, "dark"), false);
            sd->attachmentName = Str(s, "attachment");
            const std::string blend = Str(s, "blend", "normal");
            sd->blend = blend == "additive"   ? BlendMode::kAdditive
                        : blend == "multiply" ? BlendMode::kMultiply
                        : blend == "screen"   ? BlendMode::kScreen
                                              : BlendMode::kNormal;
            data.slots.push_back(std::move(sd));
        }
        return true;
    }

    // Reads one entry of a skin, giving null after Fail. The names fall back in a chain: the key
    // gives the name and the name gives the path. An entry under "hand" with the name "hand-left"
    // and no path gets the path "hand-left", yet ReadSkin still files it under "hand".
    std::shared_ptr<Attachment> ReadAttachment(const std::string& name, json_object* a) {
        const std::string type = Str(a, "type", "region");
        const std::string attachmentName = Str(a, "name", name.c_str());
        const std::string path = Str(a, "path", attachmentName.c_str());
        if (type == "region") {
            auto r = loader.NewRegion(attachmentName, path);
            if (!r) return Fail(loader.error), nullptr;
            r->x = Num(a, "x", 0) * scale;
            r->y = Num(a, "y", 0) * scale;
            r->rotation = Num(a, "rotation", 0);
            r->scaleX = Num(a, "scaleX", 1);
            r->scaleY = Num(a, "scaleY", 1);
            r->width = Num(a, "width", 32) * scale;
            r->height = Num(a, "height", 32) * scale;
            if (Get(a, "color")) r->colour = ParseColour(Str(a, "color"), true);
            // Called after position, rotation, scale and size have their final values.
            r->UpdateOffset();
            return r;
        }
        if (type == "mesh") {
            auto m = loader.NewMesh(attachmentName, path);
            if (!m) return Fail(loader.error), nullptr;
            m->regionUVs = Floats(Get(a, "uvs"));
            for (float t : Floats(Get(a, "triangles"))) {
                // The indices arrive as floats. Written as a negated range, the test also refuses
                // NaN, and 65536 or more would not fit the uint16_t. Whether the vertex exists can
                // only be checked further down, once the vertices are read.
                if (!(t >= 0 && t < 65536)) return Fail("Mesh " + attachmentName + " names a missing vertex"), nullptr;
                m->triangles.push_back(uint16_t(t));
            }
            // The uvs count the vertices; the vertices are plain pairs or weighted over bones.
            if (m->regionUVs.size() % 2 != 0 ||
                !m->SetVertices(Floats(Get(a, "vertices")), int32_t(m->regionUVs.size() / 2), int32_t(data.bones.size()), scale))
                return Fail("Mesh " + attachmentName + " has as many uvs as vertex coordinates"), nullptr;
            // Each vertex takes two floats of the world list, so an index is good while twice its
            // value lies inside. A length of 8 allows the indices 0 to 3.
            for (uint16_t t : m->triangles)
                if (int32_t(t) * 2 >= m->WorldVerticesLength()) return Fail("Mesh " + attachmentName + " names a missing vertex"), nullptr;
            if (m->triangles.size() % 3 != 0) return Fail("Mesh " + attachmentName + " has a partial triangle"), nullptr;
            if (Get(a, "color")) m->colour = ParseColour(Str(a, "color"), true);
            m->UpdateUVs();
            return m;
        }
        // These three kinds differ only in their extra fields; their vertices are read and checked
        // by the shared code at the end of this block.
        if (type == "boundingbox" || type == "clipping" || type == "path") {
            std::shared_ptr<VertexAttachment> v;
            if (type == "path") {
                auto path = std::shared_ptr<PathAttachment>(new PathAttachment(attachmentName));
                path->closed = json_object_get_boolean(Get(a, "closed"));
                json_object* constant = Get(a, "constantSpeed");
                // A path has constant speed unless the key is there and false, so the missing key
                // is told apart before json-c would read it as false.
                path->constantSpeed = !constant || json_object_get_boolean(constant);
                path->lengths = Floats(Get(a, "lengths"));
                // The lengths are distances along the path and have to be scaled like its
                // vertices.
                for (float& l : path->lengths) l *= scale;
                v = path;
            } else if (type == "clipping") {
                auto c = std::shared_ptr<ClippingAttachment>(new ClippingAttachment(attachmentName));
                const std::string end = Str(a, "end");
                const int32_t endIndex = end.empty() ? -1 : data.FindSlotIndex(end);
                // Naming a slot that does not exist is an error, while leaving the name out is
                // allowed and sets no end slot. Slots must therefore be read before skins.
                if (!end.empty() && endIndex < 0) return Fail("Clipping end slot not found: " + end), nullptr;
                if (endIndex >= 0) c->endSlot = data.slots[size_t(endIndex)].get();
                v = c;
            } else {
                v = std::shared_ptr<BoundingBoxAttachment>(new BoundingBoxAttachment(attachmentName));
            }
            const std::vector<float> read = Floats(Get(a, "vertices"));
            // Half the number of floats is the right count for plain x and y pairs. Weighted
            // vertices take more floats than that, so their JSON has to state the count itself.
            const int32_t count = Int(a, "vertexCount", int32_t(read.size() / 2));
            // Six floats are three points, the fewest accepted for any of the three kinds.
            if (!v->SetVertices(read, count, int32_t(data.bones.size()), scale) || v->WorldVerticesLength() < 6)
                return Fail("Polygon " + attachmentName + " needs three points or more"), nullptr;
            // The vertices of a path come in threes: 6 or 9 pass, 7 does not.
            if (type == "path" && count % 3 != 0) return Fail("Path " + attachmentName + " needs three vertices a point"), nullptr;
            return v;
        }
        return Fail("Unknown attachment type: " + type), nullptr;
    }

    // Builds the skin on its own and hands it to the data only when all of its attachments have
    // been read. A skin without attachments is allowed, but its slots must exist.
    bool ReadSkin(const std::string& skinName, json_object* attachments) {
        auto skin = std::make_unique<Skin>(skinName);
        if (attachments && !IsObject(attachments)) return Fail("Skin " + skinName + " is not an object");
        if (attachments) {
            json_object_object_foreach(attachments, slotName, slotMap) {
                const int32_t slot = data.FindSlotIndex(slotName);
                if (slot < 0) return Fail(std::string("Skin slot not found: ") + slotName);
                if (!IsObject(slotMap)) return Fail(std::string("Skin slot is not an object: ") + slotName);
                json_object_object_foreach(slotMap, entryName, entry) {
                    auto a = ReadAttachment(entryName, entry);
                    if (!a) return false;
                    // Filed under the entry's key and not the attachment's own name, as slots and
                    // timelines look it up by that key.
                    skin->SetAttachment(slot, entryName, std::move(a));
                }
            }
        }
        // Taken before the move below, which empties the local pointer. The Skin itself stays
        // where it is, so the address remains good.
        if (skinName == "default") data.defaultSkin = skin.get();
        data.skins.push_back(std::move(skin));
        return true;
    }

    // Takes two layouts: a list of objects that each hold a name and its attachments, or an object
    // whose keys are the skin names. Both lead to ReadSkin, and having no skins at all is allowed.
    bool Skins(json_object* skins) {
        if (!skins) return true;
        if (IsArray(skins)) {
            for (size_t i = 0, n = json_object_array_length(skins); i < n; ++i) {
                json_object* s = json_object_array_get_idx(skins, i);
                if (!ReadSkin(Str(s, "name"), Get(s, "attachments"))) return false;
            }
            return true;
        }
        if (!IsObject(skins)) return Fail("Skins are neither a list nor an object");
        json_object_object_foreach(skins, name, body) {
            if (!ReadSkin(name, body)) return false;
        }
        return true;
    }

    // The numbers and the text read here are the defaults for event keys that leave a field out,
    // so events must be read before animations.
    bool Events(json_object* events) {
        if (!events) return true;
        if (!IsObject(events)) return Fail("Events are not an object");
        json_object_object_foreach(events, name, body) {
            auto e = std::make_unique<EventData>();
            e->name = name;
            e->intValue = Int(body, "int", 0);
            e->floatValue = Num(body, "float", 0);
            e->stringValue = Str(body, "string");
            data.events.push_back(std::move(e));
        }
        return true;
    }

    // Keys of one timeline, in time order; per key `t.width` values read by `read`, then the
    // curve to the next key (in the form given; valueScale: what the values were scaled by).
    template <class ReadKey>
    bool Keys(json_object* keys, Timeline& t, float& duration, ReadKey read, CurveForm form = CurveForm::kAbsolute,
              float valueScale = 1) {
        if (!IsArray(keys)) return Fail("Timeline keys are not a list");
        // Below 0 so that a first key at time 0 passes. Keys at equal times pass as well; only a
        // step back is refused.
        float last = -1;
        std::vector<json_object*> curves;
        for (size_t i = 0, n = json_object_array_length(keys); i < n; ++i) {
            json_object* k = json_object_array_get_idx(keys, i);
            const float time = Num(k, "time", 0);
            // Tested before the order check, because a comparison with NaN is false and would let
            // it through.
            if (!std::isfinite(time)) return Fail("Timeline key time is not a number");
            if (time < last) return Fail("Timeline keys out of time order");
            last = time;
            t.times.push_back(time);
            // The callback appends the key's values to this same timeline through its capture and
            // has called Fail itself if it returns false.
            if (!read(k)) return false;
            // A curve needs the time and the values of the next key too, so the keys are gathered
            // and their curves are worked out after the loop.
            curves.push_back(k);
            // The timelines of an animation share this variable, so it ends up as the time of the
            // latest key in any of them.
            duration = std::max(duration, time);
        }
        // Guards the indexing in ReadCurves, which takes value k of key i from place i * width +
        // k. Attachment, event and draw-order timelines set no width and keep their keys in lists
        // of their own.
        if (t.width > 0 && t.values.size() != t.times.size() * size_t(t.width)) return Fail("Timeline keys of unequal size");
        ReadCurves(t, curves, form, valueScale);
        return true;
    }

    // Each key's curve to the next, one per value: "stepped"; a number with "c2" to "c4" (shares);
    // four numbers for every value, or four for all.
    void ReadCurves(Timeline& t, const std::vector<json_object*>& keys, CurveForm form, float valueScale) {
        // A timeline without values still gets one curve for each key.
        const size_t width = size_t(std::max(t.width, 1));
        // Laid out like the values, key by key. The whole list is filled afresh, so a second call
        // replaces what an earlier one made.
        t.curves.assign(keys.size() * width, Curve{});
        // The last key has no next one to lead to, so its curve stays as Curve starts out.
        for (size_t i = 0; i + 1 < keys.size(); ++i) {
            json_object* curve = Get(keys[i], "curve");
            if (!curve) continue;
            Curve* out = &t.curves[i * width];
            if (json_object_is_type(curve, json_type_string)) {
                if (std::string(json_object_get_string(curve)) == "stepped")
                    for (size_t k = 0; k < width; ++k) out[k].kind = Curve::kStepped;
                // Any other text leaves the curve as it started.
                continue;
            }
            std::vector<float> n;
            CurveForm use = form;
            if (json_object_is_type(curve, json_type_double) || json_object_is_type(curve, json_type_int)) {
                // A bare number is the x of the first control point, and the other three stand
                // beside it in the key. A curve of 0.25 with nothing else gives the points (0.25,
                // 0) and (1, 1).
                n = {float(json_object_get_double(curve)), Num(keys[i], "c2", 0), Num(keys[i], "c3", 1), Num(keys[i], "c4", 1)};
                use = CurveForm::kShares;
            } else {
                n = Floats(curve);
                // One set of four cannot be in the values' own terms when there are several
                // values, each with a change of its own, so it is read as shares that hold for all
                // of them.
                if (n.size() == 4 && width > 1 && form == CurveForm::kAbsolute) use = CurveForm::kShares;
            }
            // With two values in absolute form, eight numbers are expected and the second value's
            // start at n[4]. Four numbers in another form serve every value, and any other amount
            // leaves the curves as they started.
            const bool each = n.size() == 4 * width && use == CurveForm::kAbsolute;
            if (!each && n.size() != 4) continue;
            const float t0 = t.times[i], t1 = t.times[i + 1];
            for (size_t k = 0; k < width; ++k) {
                const float* c = &n[each ? k * 4 : 0];
                Curve& cv = out[k];
                cv.kind = Curve::kBezier;
                cv.cx1 = c[0], cv.cy1 = c[1], cv.cx2 = c[2], cv.cy2 = c[3];
                if (use != CurveForm::kShares) {
                    // Time across the keys' span; values across their change (a value that does not
                    // change has nothing to ease).
                    if (!(t1 > t0)) {
                        // Two keys at the same time leave no span to divide by.
                        cv.kind = Curve::kLinear;
                        continue;
                    }
                    // Between keys at times 1 and 3, a control point at time 1.5 becomes (1.5 - 1)
                    // / 2 = 0.25.
                    cv.cx1 = (cv.cx1 - t0) / (t1 - t0), cv.cx2 = (cv.cx2 - t0) / (t1 - t0);
                    if (use == CurveForm::kAbsolute && t.width > 0) {
                        // The stored values carry the scale while the curve's numbers do not, so
                        // the scale is taken out first. At scale 0.5, keys of 100 and 300 are
                        // stored as 50 and 150; they come back as 100 and 300, and a control value
                        // of 150 becomes 50 / 200 = 0.25.
                        const float v0 = t.values[i * width + k] / valueScale, v1 = t.values[(i + 1) * width + k] / valueScale;
                        if (v1 == v0) {
                            cv.kind = Curve::kLinear;
                            continue;
                        }
                        cv.cy1 = (cv.cy1 - v0) / (v1 - v0), cv.cy2 = (cv.cy2 - v0) / (v1 - v0);
                    }
                }
                // An infinite or NaN control point would spread into each value worked out from
                // the curve, so such a curve is made linear.
                if (!(std::isfinite(cv.cx1) && std::isfinite(cv.cy1) && std::isfinite(cv.cx2) && std::isfinite(cv.cy2))) {
                    cv.kind = Curve::kLinear;
                    continue;
                }
                // Time must not run back along the curve.
                cv.cx1 = std::clamp(cv.cx1, 0.0f, 1.0f), cv.cx2 = std::clamp(cv.cx2, 0.0f, 1.0f);
            }
        }
    }

    // An animation's constraint timelines: IK, transform and path ones, by constraint name.
    template <class List>
    int32_t ConstraintIndex(const List& list, const std::string& name) {
        // The place in the list is what a timeline stores as its target, and the first constraint
        // of that name wins. -1 means none was found.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->name == name) return int32_t(i);
        return -1;
    }

    // Reads the timelines that drive constraints, which must be in the data by now. An unknown
    // constraint name fails the read, while an "ik" or "transform" section that is not an object
    // is passed over.
    bool ConstraintTimelines(json_object* body, Animation& anim, float& duration) {
        if (json_object* ik = Get(body, "ik"); IsObject(ik)) {
            json_object_object_foreach(ik, name, keys) {
                Timeline t;
                t.type = TimelineType::kIk;
                t.width = 5;
                t.target = ConstraintIndex(data.ikConstraints, name);
                if (t.target < 0) return Fail(std::string("Animation IK constraint not found: ") + name);
                // A key that leaves out the bend or a switch takes the constraint's own setup
                // value, unlike the mix and the softness, which fall back to 1 and 0.
                const IkConstraintData& d = *data.ikConstraints[size_t(t.target)];
                const bool ok = Keys(keys, t, duration, [&](json_object* key) {
                    json_object* bend = Get(key, "bendPositive");
                    json_object* compress = Get(key, "compress");
                    json_object* stretch = Get(key, "stretch");
                    // Five values a key in this order: mix, softness, bend as 1 or -1, then
                    // compress and stretch as 1 or 0. The loop below relies on places 2 to 4 being
                    // the ones that switch.
                    t.values.insert(t.values.end(), {Num(key, "mix", 1), Num(key, "softness", 0) * scale,
                                                     bend ? (json_object_get_boolean(bend) ? 1.0f : -1.0f) : float(d.bendDirection),
                                                     float(compress ? json_object_get_boolean(compress) : d.compress),
                                                     float(stretch ? json_object_get_boolean(stretch) : d.stretch)});
                    return true;
                });
                if (!ok) return false;
                // The bend and the two switches change at a key, never between.
                for (size_t i = 0; i < t.times.size(); ++i)
                    for (size_t k = 2; k < 5; ++k) t.curves[i * 5 + k].kind = Curve::kStepped;
                anim.timelines.push_back(std::move(t));
            }
        }
        if (json_object* transform = Get(body, "transform"); IsObject(transform)) {
            json_object_object_foreach(transform, name, keys) {
                Timeline t;
                t.type = TimelineType::kTransform;
                t.width = 6;
                t.target = ConstraintIndex(data.transformConstraints, name);
                if (t.target < 0) return Fail(std::string("Animation transform constraint not found: ") + name);
                const bool ok = Keys(keys, t, duration, [&](json_object* key) {
                    // The fallbacks match those of the setup constraint, but key by key. A key
                    // with only translateMix 0 sets both x and y to 0 and leaves the other four at
                    // 1.
                    const float rotate = Num(key, "mixRotate", Num(key, "rotateMix", 1));
                    const float x = Num(key, "mixX", Num(key, "translateMix", 1));
                    const float scaleX = Num(key, "mixScaleX", Num(key, "scaleMix", 1));
                    t.values.insert(t.values.end(), {rotate, x, Num(key, "mixY", x), scaleX, Num(key, "mixScaleY", scaleX),
                                                     Num(key, "mixShearY", Num(key, "shearMix", 1))});
                    return true;
                });
                if (!ok) return false;
                anim.timelines.push_back(std::move(t));
            }
        }
        json_object* paths = Get(body, "path");
        // Either spelling of the section is taken, "path" first.
        if (!paths) paths = Get(body, "paths");
        if (IsObject(paths)) {
            json_object_object_foreach(paths, name, lines) {
                const int32_t index = ConstraintIndex(data.pathConstraints, name);
                if (index < 0 || !IsObject(lines)) return Fail(std::string("Animation path constraint not found: ") + name);
                const PathConstraintData& d = *data.pathConstraints[size_t(index)];
                json_object_object_foreach(lines, kind, keys) {
                    Timeline t;
                    t.target = index;
                    const std::string k = kind;
                    bool ok = true;
                    if (k == "position" || k == "spacing") {
                        const bool position = k == "position";
                        t.type = position ? TimelineType::kPathPosition : TimelineType::kPathSpacing;
                        t.width = 1;
                        // The same choice as for the setup position and spacing. The factor is
                        // also handed to Keys, so that ReadCurves can take it out of the values
                        // again.
                        const float s = position ? (d.positionMode == PositionMode::kFixed ? scale : 1.0f)
                                                 : (d.spacingMode == SpacingMode::kLength || d.spacingMode == SpacingMode::kFixed ? scale : 1.0f);
                        // Keys naming their value after the timeline give their curves as shares.
                        bool shares = false;
                        ok = Keys(keys, t, duration, [&](json_object* key) {
                            // Known only once the keys are read, while the form is handed to Keys
                            // beforehand. One key that has no "value" but uses the timeline's own
                            // name switches the whole timeline to shares.
                            shares = shares || (!Get(key, "value") && Get(key, kind));
                            t.values.push_back((Get(key, "value") ? Num(key, "value", 0) : Num(key, kind, 0)) * s);
                            return true;
                        }, CurveForm::kAbsolute, s);
                        // Goes over the same keys again and replaces the curves Keys has just
                        // made. The shares form never looks at the values, so a scale of 1 will
                        // do.
                        if (ok && shares) ReadCurves(t, KeyList(keys), CurveForm::kShares, 1);
                    } else if (k == "mix") {
                        t.type = TimelineType::kPathMix;
                        t.width = 3;
                        ok = Keys(keys, t, duration, [&](json_object* key) {
                            const float x = Num(key, "mixX", Num(key, "translateMix", 1));
                            t.values.insert(t.values.end(), {Num(key, "mixRotate", Num(key, "rotateMix", 1)), x, Num(key, "mixY", x)});
                            return true;
                        });
                    } else {
                        Message("Skipped path constraint timeline: " + k);
                        // Drops the timeline begun above, so the animation holds no empty entry
                        // for it.
                        continue;
                    }
                    if (!ok) return false;
                    anim.timelines.push_back(std::move(t));
                }
            }
        }
        return true;
    }

    // Deform keys: the offsets of an attachment's vertex entries, by skin, slot and attachment
    // ("deform" holds the keys directly; "attachments" holds them under "deform").
    bool DeformTimelines(json_object* body, Animation& anim, float& duration) {
        // Both layouts go from skin to slot to attachment. When "deform" is missing, "attachments"
        // is tried, and there the keys lie one level deeper.
        const bool nested = !Get(body, "deform");
        json_object* skins = nested ? Get(body, "attachments") : Get(body, "deform");
        if (!skins) return true;
        if (!IsObject(skins)) return Fail("Animation deforms are not an object");
        json_object_object_foreach(skins, skinName, slots) {
            const Skin* skin = data.FindSkin(skinName);
            if (!skin || !IsObject(slots)) return Fail(std::string("Deform skin not found: ") + skinName);
            json_object_object_foreach(slots, slotName, attachments) {
                const int32_t slot = data.FindSlotIndex(slotName);
                if (slot < 0 || !IsObject(attachments)) return Fail(std::string("Deform slot not found: ") + slotName);
                json_object_object_foreach(attachments, attachmentName, entry) {
                    json_object* keys = entry;
                    if (nested) {
                        keys = Get(entry, "deform");
                        // In the nested layout an attachment may have only timelines of other
                        // kinds, which is no error.
                        if (!keys) {
                            Message(std::string("Skipped attachment timeline of ") + attachmentName);
                            continue;
                        }
                    }
                    const Attachment* a = skin->GetAttachment(slot, attachmentName);
                    // Regions are refused before the cast below, since they have no vertices to
                    // move and are not a VertexAttachment.
                    if (!a || a->type == AttachmentType::kRegion) return Fail(std::string("Deform attachment not found: ") + attachmentName);
                    const auto* vertices = static_cast<const VertexAttachment*>(a);
                    Timeline t;
                    t.type = TimelineType::kDeform;
                    t.target = slot;
                    // A bare pointer: the attachment is kept alive by its skin, which belongs to
                    // the same data as this animation.
                    t.attachment = a;
                    t.width = vertices->DeformLength();
                    const bool ok = Keys(keys, t, duration, [&](json_object* key) {
                        const std::vector<float> offsets = Floats(Get(key, "vertices"));
                        const int32_t at = Int(key, "offset", 0);
                        // A negative offset is tested first, because the cast to size_t would turn
                        // it into a huge number.
                        if (at < 0 || size_t(at) + offsets.size() > size_t(t.width))
                            return Fail(std::string("Deform keys past the vertices of ") + attachmentName);
                        const size_t base = t.values.size();
                        // A key gives only the run that moves, and the rest stays 0. With a width
                        // of 8, offset 2 and four numbers, places 2 to 5 are set and the other
                        // four are 0.
                        t.values.resize(base + size_t(t.width), 0.0f);
                        for (size_t k = 0; k < offsets.size(); ++k) t.values[base + size_t(at) + k] = offsets[k] * scale;
                        return true;
                    }, CurveForm::kTimeOnly);
                    if (!ok) return false;
                    // One curve for the whole key: the share of the way to the next key's shape.
                    for (size_t i = 0; i < t.times.size(); ++i)
                        for (size_t k = 1; k < size_t(t.width); ++k) t.curves[i * size_t(t.width) + k] = t.curves[i * size_t(t.width)];
                    anim.timelines.push_back(std::move(t));
                }
            }
        }
        return true;
    }

    // Draw-order keys: slots moved from their setup place by an offset; the rest keep their order.
    bool DrawOrderTimeline(json_object* body, Animation& anim, float& duration) {
        json_object* keys = Get(body, "drawOrder");
        if (!keys) keys = Get(body, "draworder");
        if (!keys) return true;
        Timeline t;
        t.type = TimelineType::kDrawOrder;
        const int32_t count = int32_t(data.slots.size());
        const bool ok = Keys(keys, t, duration, [&](json_object* key) {
            std::vector<int32_t> order;
            json_object* offsets = Get(key, "offsets");
            // A key without offsets adds an empty order, so there is still one order for each key
            // time.
            if (IsArray(offsets)) {
                // -1 marks a free place. With four slots and slot 0 moved by 2, place 2 gets slot
                // 0, the slots 1, 2 and 3 are unchanged, and the result is 1, 2, 0, 3.
                order.assign(size_t(count), -1);
                std::vector<int32_t> unchanged;
                int32_t original = 0;
                for (size_t i = 0, n = json_object_array_length(offsets); i < n; ++i) {
                    json_object* o = json_object_array_get_idx(offsets, i);
                    const int32_t slot = data.FindSlotIndex(Str(o, "slot"));
                    // The counter only runs forwards, so the offsets have to name the slots in
                    // setup order, and naming one twice fails as well.
                    if (slot < 0 || slot < original) return Fail("Draw order slot not found or out of order: " + Str(o, "slot"));
                    while (original != slot) unchanged.push_back(original++);
                    const int32_t to = original + Int(o, "offset", 0);
                    // Refuses a place outside the list and one that an earlier offset has taken,
                    // so no slot is overwritten and lost.
                    if (to < 0 || to >= count || order[size_t(to)] != -1) return Fail("Draw order offset out of range");
                    order[size_t(to)] = original++;
                }
                while (original < count) unchanged.push_back(original++);
                // There are as many unchanged slots as free places, so the list runs out exactly
                // when the places are filled. Going backwards on both sides keeps the slots in
                // their setup order.
                for (int32_t i = count - 1; i >= 0; --i)
                    if (order[size_t(i)] == -1) order[size_t(i)] = unchanged.back(), unchanged.pop_back();
            }
            t.orders.push_back(std::move(order));
            return true;
        });
        if (!ok) return false;
        anim.timelines.push_back(std::move(t));
        return true;
    }

    // Reads one animation, and adds it to the data only when all of it is good. A target that does
    // not exist fails the read, while a timeline of an unknown kind is passed over with a message.
    // A body that is not an object gives an animation with no timelines and a duration of 0.
    bool ReadAnimation(const std::string& name, json_object* body) {
        auto anim = std::make_unique<Animation>();
        anim->name = name;
        float duration = 0;
        if (json_object* bones = Get(body, "bones")) {
            if (!IsObject(bones)) return Fail("Animation bones are not an object");
            json_object_object_foreach(bones, boneName, lines) {
                BoneData* bone = data.FindBone(boneName);
                if (!bone || !IsObject(lines)) return Fail(std::string("Animation bone not found: ") + boneName);
                json_object_object_foreach(lines, kind, keys) {
                    Timeline t;
                    t.target = bone->index;
                    const std::string k = kind;
                    bool ok = true;
                    if (k == "rotate") {
                        t.type = TimelineType::kRotate;
                        t.width = 1;
                        // Keys naming their value "angle" give their curves as shares.
                        bool shares = false;
                        ok = Keys(keys, t, duration, [&](json_object* key) {
                            // One key that has "angle" and no "value" is enough to put the whole
                            // timeline's curves in shares.
                            shares = shares || (!Get(key, "value") && Get(key, "angle"));
                            t.values.push_back(Get(key, "value") ? Num(key, "value", 0) : Num(key, "angle", 0));
                            return true;
                        });
                        // Replaces the curves that Keys read in absolute form, since the naming of
                        // the values was not known until then.
                        if (ok && shares) ReadCurves(t, KeyList(keys), CurveForm::kShares, 1);
                    } else if (k == "translate" || k == "scale" || k == "shear") {
                        const bool isScale = k == "scale";
                        t.type = isScale ? TimelineType::kScale
                                         : k == "shear" ? TimelineType::kShear : TimelineType::kTranslate;
                        t.width = 2;
                        // Only a translation is a length; scale factors and shear angles keep
                        // their numbers.
                        const float s = t.type == TimelineType::kTranslate ? scale : 1.0f;
                        ok = Keys(keys, t, duration, [&](json_object* key) {
                            // An axis left out of a key stays neutral, which is 1 for a scale and
                            // 0 for the other two.
                            const float d = isScale ? 1.0f : 0.0f;
                            t.values.push_back(Num(key, "x", d) * s);
                            t.values.push_back(Num(key, "y", d) * s);
                            return true;
                        }, CurveForm::kAbsolute, s);
                    } else {
                        Message("Skipped bone timeline: " + k);
                        continue;
                    }
                    if (!ok) return false;
                    anim->timelines.push_back(std::move(t));
                }
            }
        }
        if (json_object* slots = Get(body, "slots")) {
            if (!IsObject(slots)) return Fail("Animation slots are not an object");
            json_object_object_foreach(slots, slotName, lines) {
                const int32_t slot = data.FindSlotIndex(slotName);
                if (slot < 0 || !IsObject(lines)) return Fail(std::string("Animation slot not found: ") + slotName);
                json_object_object_foreach(lines, kind, keys) {
                    Timeline t;
                    t.target = slot;
                    const std::string k = kind;
                    bool ok = true;
                    if (k == "attachment") {
                        t.type = TimelineType::kAttachment;
                        ok = Keys(keys, t, duration, [&](json_object* key) {
                            // The name is stored unchecked: one that no skin holds does not fail
                            // the read.
                            t.names.push_back(Str(key, "name"));
                            return true;
                        });
                    } else if (k == "rgba" || k == "color") {
                        t.type = TimelineType::kColour;
                        t.width = 4;
                        // Colour keys name their curves in the colour's own terms (0 to 1 a channel).
                        ok = Keys(keys, t, duration, [&](json_object* key) {
                            // A key without a colour counts as opaque white.
                            const Colour c = ParseColour(Str(key, "color", "ffffffff"), true);
                            t.values.insert(t.values.end(), {c.r, c.g, c.b, c.a});
                            return true;
                        }, k == "color" ? CurveForm::kShares : CurveForm::kAbsolute);
                    } else {
                        Message("Skipped slot timeline: " + k);
                        continue;
                    }
                    if (!ok) return false;
                    anim->timelines.push_back(std::move(t));
                }
            }
        }
        if (json_object* events = Get(body, "events")) {
            Timeline t;
            t.type = TimelineType::kEvent;
            const bool ok = Keys(events, t, duration, [&](json_object* key) {
                const std::string eventName = Str(key, "name");
                const EventData* ed = data.FindEvent(eventName);
                if (!ed) return Fail("Event not found: " + eventName);
                Event e;
                // Fields the key leaves out come from the event's setup values. An event set up
                // with int 3 gives 3 for a plain key and 7 for a key with "int": 7.
                e.data = ed;
                e.time = Num(key, "time", 0);
                e.intValue = Int(key, "int", ed->intValue);
                e.floatValue = Num(key, "float", ed->floatValue);
                // Tells a text of the key's own from one taken over from the setup.
                e.hasString = Get(key, "string") != nullptr;
                e.stringValue = e.hasString ? Str(key, "string") : ed->stringValue;
                t.events.push_back(e);
                return true;
            });
            if (!ok) return false;
            anim->timelines.push_back(std::move(t));
        }
        // The checks run in this order and stop at the first failure, so the timelines are added
        // as constraints, then deforms, then draw order, behind those of bones, slots and events.
        if (!ConstraintTimelines(body, *anim, duration) || !DeformTimelines(body, *anim, duration) ||
            !DrawOrderTimeline(body, *anim, duration))
            return false;
        // A section that is read above or by the three calls has to be listed here, or it would be
        // reported as skipped although it was read.
        static const char* const kKnown[] = {"bones", "slots", "events", "ik", "transform", "path", "paths",
                                             "deform", "attachments", "drawOrder", "draworder"};
        if (IsObject(body)) {
            json_object_object_foreach(body, section, unused) {
                (void)unused;
                if (std::none_of(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return std::strcmp(k, section) == 0; }))
                    Message(std::string("Skipped animation timelines: ") + section);
            }
        }
        anim->duration = duration;
        data.animations.push_back(std::move(anim));
        return true;
    }

    // Gives the keys in the order Keys saw them, so they line up with the timeline's times. The
    // pointers are borrowed from the tree and good only until it is released.
    static std::vector<json_object*> KeyList(json_object* keys) {
        std::vector<json_object*> out;
        for (size_t i = 0, n = IsArray(keys) ? json_object_array_length(keys) : 0; i < n; ++i)
            out.push_back(json_object_array_get_idx(keys, i));
        return out;
    }

    bool Animations(json_object* animations) {
        if (!animations) return true;
        if (!IsObject(animations)) return Fail("Animations are not an object");
        json_object_object_foreach(animations, name, body) {
            if (!ReadAnimation(name, body)) return false;
        }
        return true;
    }
};

}  // namespace skeleton_json_cpp

// The two hooks are tested separately: without a release hook, a tree made by the parse hook goes
// to json_object_put.
JsonHooks g_JsonHooks;

// Parses the text, which must end in a null character, and hands the sections to a Reader. On
// failure it returns null and leaves the reason both in the reader's error and in LastError; on
// success the caller owns the data.
std::unique_ptr<SkeletonData> SkeletonJson::Read(const char* text) {
    using namespace skeleton_json_cpp;
    error.clear();
    std::string why;
    json_object* root = nullptr;
    if (g_JsonHooks.parse) {
        root = g_JsonHooks.parse(text, std::strlen(text), &why);
    } else if (json_tokener* tok = json_tokener_new()) {
        // A text that breaks off in the middle leaves the tokener waiting for more, which is not
        // success either and is refused below.
        root = json_tokener_parse_ex(tok, text, int(std::strlen(text)));
        // Read before the free, as the status belongs to the tokener.
        const json_tokener_error jerr = json_tokener_get_error(tok);
        json_tokener_free(tok);
        if (jerr != json_tokener_success) why = json_tokener_error_desc(jerr);
    } else {
        // No tokener to be had: the text is not read, as the runner's parse refuses one whose
        // read runs out of memory (json-c took the null tokener into address 0).
        why = "out of memory";
    }
    auto release = [](json_object* tree) {
        if (g_JsonHooks.release) g_JsonHooks.release(tree);
        else json_object_put(tree);
    };
    // The parse hook may give a tree together with a reason, so a tree in hand is not proof of
    // success, and it is still released before leaving.
    if (!root || !why.empty() || !IsObject(root)) {
        error = "Invalid skeleton JSON: " + (why.empty() ? std::string("not an object") : why);
        if (root) release(root);
        SetError(error);
        return nullptr;
    }
    auto data = std::make_unique<SkeletonData>();
    Reader r{*data, loader, {}, scale};
    // The order matters and the chain stops at the first failure. Constraints name bones and
    // slots, skins need the number of bones and the clipping end slots, and animations refer to
    // all of the others.
    const bool ok = r.Bones(Get(root, "bones")) && r.Slots(Get(root, "slots")) && r.Constraints(root) &&
                    r.Skins(Get(root, "skins")) && r.Events(Get(root, "events")) && r.Animations(Get(root, "animations"));
    // Done before the result is looked at, so that the tree is freed whether or not the read
    // succeeded.
    release(root);
    if (!ok) {
        error = r.error;
        SetError(error);
        return nullptr;
    }
    return data;
}

}  // namespace skel
