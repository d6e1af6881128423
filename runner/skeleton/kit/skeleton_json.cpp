// Skeleton JSON: bones, slots, skins with their attachments, events and animations.
#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runner/skeleton/kit/skeleton_kit.h"

namespace skel {

namespace skeleton_json_cpp {

json_object* Get(json_object* o, const char* key) {
    json_object* v = nullptr;
    return o && json_object_is_type(o, json_type_object) && json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

float Num(json_object* o, const char* key, float fallback) {
    json_object* v = Get(o, key);
    if (!v || !(json_object_is_type(v, json_type_double) || json_object_is_type(v, json_type_int))) return fallback;
    return float(json_object_get_double(v));
}

// A number as an int32, clamped (outside text may hold any number).
int32_t Int(json_object* o, const char* key, int32_t fallback) {
    const float v = Num(o, key, float(fallback));
    if (!(v == v)) return fallback;
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return int32_t(-2147483647 - 1);
    return int32_t(v);
}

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
        if (text.size() < at + 2) return 1.0f;
        const std::string pair = text.substr(at, 2);
        return float(std::strtol(pair.c_str(), nullptr, 16)) / 255.0f;
    };
    c.r = byte(0), c.g = byte(2), c.b = byte(4), c.a = withAlpha ? byte(6) : 1.0f;
    return c;
}

std::vector<float> Floats(json_object* v) {
    std::vector<float> out;
    if (!IsArray(v)) return out;
    for (size_t i = 0, n = json_object_array_length(v); i < n; ++i)
        out.push_back(float(json_object_get_double(json_object_array_get_idx(v, i))));
    return out;
}

struct Reader {
    SkeletonData& data;
    AtlasAttachmentLoader& loader;
    std::string error;
    float scale;

    bool Fail(const std::string& text) {
        if (error.empty()) error = text;
        return false;
    }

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
                bd->parent = data.FindBone(parent);
                if (!bd->parent) return Fail("Parent bone not found: " + parent);
            } else if (i != 0) {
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
            bool known = mode.empty();
            for (int32_t m = 0; m < 5; ++m)
                if (mode == kModes[m]) bd->transformMode = TransformMode(m), known = true;
            if (!known) return Fail("Unknown bone transform: " + mode);
            data.bones.push_back(std::move(bd));
        }
        return true;
    }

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
            if (sd->name.empty() || !sd->bone) return Fail("Slot bone not found: " + bone);
            if (Get(s, "color")) sd->colour = ParseColour(Str(s, "color"), true);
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
            r->UpdateOffset();
            return r;
        }
        if (type == "mesh") {
            auto m = loader.NewMesh(attachmentName, path);
            if (!m) return Fail(loader.error), nullptr;
            m->vertices = Floats(Get(a, "vertices"));
            for (float& v : m->vertices) v *= scale;
            m->regionUVs = Floats(Get(a, "uvs"));
            for (float t : Floats(Get(a, "triangles"))) {
                if (!(t >= 0 && t < 65536)) return Fail("Mesh " + attachmentName + " names a missing vertex"), nullptr;
                m->triangles.push_back(uint16_t(t));
            }
            if (m->vertices.size() % 2 != 0 || m->regionUVs.size() != m->vertices.size())
                return Fail("Mesh " + attachmentName + " has as many uvs as vertex coordinates"), nullptr;
            for (uint16_t t : m->triangles)
                if (size_t(t) * 2 >= m->vertices.size()) return Fail("Mesh " + attachmentName + " names a missing vertex"), nullptr;
            if (m->triangles.size() % 3 != 0) return Fail("Mesh " + attachmentName + " has a partial triangle"), nullptr;
            if (Get(a, "color")) m->colour = ParseColour(Str(a, "color"), true);
            m->UpdateUVs();
            return m;
        }
        if (type == "boundingbox" || type == "clipping") {
            std::shared_ptr<VertexAttachment> v;
            if (type == "clipping") {
                auto c = std::shared_ptr<ClippingAttachment>(new ClippingAttachment(attachmentName));
                const std::string end = Str(a, "end");
                const int32_t endIndex = end.empty() ? -1 : data.FindSlotIndex(end);
                if (!end.empty() && endIndex < 0) return Fail("Clipping end slot not found: " + end), nullptr;
                if (endIndex >= 0) c->endSlot = data.slots[size_t(endIndex)].get();
                v = c;
            } else {
                v = std::shared_ptr<BoundingBoxAttachment>(new BoundingBoxAttachment(attachmentName));
            }
            v->vertices = Floats(Get(a, "vertices"));
            for (float& f : v->vertices) f *= scale;
            if (v->vertices.size() % 2 != 0 || v->vertices.size() < 6)
                return Fail("Polygon " + attachmentName + " needs three points or more"), nullptr;
            return v;
        }
        return Fail("Unknown attachment type: " + type), nullptr;
    }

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
                    skin->SetAttachment(slot, entryName, std::move(a));
                }
            }
        }
        if (skinName == "default") data.defaultSkin = skin.get();
        data.skins.push_back(std::move(skin));
        return true;
    }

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

    // Keys of one timeline, in time order; per key `width` values read by `read`.
    template <class ReadKey>
    bool Keys(json_object* keys, Timeline& t, float& duration, ReadKey read) {
        if (!IsArray(keys)) return Fail("Timeline keys are not a list");
        float last = -1;
        for (size_t i = 0, n = json_object_array_length(keys); i < n; ++i) {
            json_object* k = json_object_array_get_idx(keys, i);
            const float time = Num(k, "time", 0);
            if (!std::isfinite(time)) return Fail("Timeline key time is not a number");
            if (time < last) return Fail("Timeline keys out of time order");
            last = time;
            t.times.push_back(time);
            if (!read(k)) return false;
            duration = std::max(duration, time);
        }
        return true;
    }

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
                        ok = Keys(keys, t, duration, [&](json_object* key) {
                            t.values.push_back(Get(key, "value") ? Num(key, "value", 0) : Num(key, "angle", 0));
                            return true;
                        });
                    } else if (k == "translate" || k == "scale" || k == "shear") {
                        const bool isScale = k == "scale";
                        t.type = isScale ? TimelineType::kScale
                                         : k == "shear" ? TimelineType::kShear : TimelineType::kTranslate;
                        ok = Keys(keys, t, duration, [&](json_object* key) {
                            const float d = isScale ? 1.0f : 0.0f, s = t.type == TimelineType::kTranslate ? scale : 1.0f;
                            t.values.push_back(Num(key, "x", d) * s);
                            t.values.push_back(Num(key, "y", d) * s);
                            return true;
                        });
                    } else {
                        return Fail("Unknown bone timeline: " + k);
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
                            t.names.push_back(Str(key, "name"));
                            return true;
                        });
                    } else if (k == "rgba" || k == "color") {
                        t.type = TimelineType::kColour;
                        ok = Keys(keys, t, duration, [&](json_object* key) {
                            const Colour c = ParseColour(Str(key, "color", "ffffffff"), true);
                            t.values.insert(t.values.end(), {c.r, c.g, c.b, c.a});
                            return true;
                        });
                    } else {
                        return Fail("Unknown slot timeline: " + k);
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
                e.data = ed;
                e.time = Num(key, "time", 0);
                e.intValue = Int(key, "int", ed->intValue);
                e.floatValue = Num(key, "float", ed->floatValue);
                e.hasString = Get(key, "string") != nullptr;
                e.stringValue = e.hasString ? Str(key, "string") : ed->stringValue;
                t.events.push_back(e);
                return true;
            });
            if (!ok) return false;
            anim->timelines.push_back(std::move(t));
        }
        anim->duration = duration;
        data.animations.push_back(std::move(anim));
        return true;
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

std::unique_ptr<SkeletonData> SkeletonJson::Read(const char* text) {
    using namespace skeleton_json_cpp;
    error.clear();
    json_tokener* tok = json_tokener_new();
    json_object* root = json_tokener_parse_ex(tok, text, int(std::strlen(text)));
    const json_tokener_error jerr = json_tokener_get_error(tok);
    json_tokener_free(tok);
    if (!root || jerr != json_tokener_success || !IsObject(root)) {
        error = std::string("Invalid skeleton JSON: ") +
                (jerr != json_tokener_success ? json_tokener_error_desc(jerr) : "not an object");
        if (root) json_object_put(root);
        SetError(error);
        return nullptr;
    }
    auto data = std::make_unique<SkeletonData>();
    Reader r{*data, loader, {}, scale};
    const bool ok = r.Bones(Get(root, "bones")) && r.Slots(Get(root, "slots")) && r.Skins(Get(root, "skins")) &&
                    r.Events(Get(root, "events")) && r.Animations(Get(root, "animations"));
    json_object_put(root);
    if (!ok) {
        error = r.error;
        SetError(error);
        return nullptr;
    }
    return data;
}

}  // namespace skel
