// Setup data lookups, skins and the kit's error text.
#include "runner/skeleton/kit/skeleton_kit.h"

namespace skel {

namespace skeleton_data_cpp {
std::string g_lastError;
int32_t g_errorCount = 0;
}  // namespace skeleton_data_cpp

const std::string& LastError() { return skeleton_data_cpp::g_lastError; }
int32_t ErrorCount() { return skeleton_data_cpp::g_errorCount; }
void SetError(const std::string& text) {
    skeleton_data_cpp::g_lastError = text;
    ++skeleton_data_cpp::g_errorCount;
}

void Skin::SetAttachment(int32_t slot, const std::string& n, std::shared_ptr<Attachment> attachment) {
    entries[{slot, n}] = std::move(attachment);
}

Attachment* Skin::GetAttachment(int32_t slot, const std::string& n) const {
    auto it = entries.find({slot, n});
    return it == entries.end() ? nullptr : it->second.get();
}

void Skin::AddSkin(const Skin& other) {
    for (const auto& [key, attachment] : other.entries) entries[key] = attachment;
}

void ReplaceLastError(const std::string& text) { skeleton_data_cpp::g_lastError = text; }

BoneData* SkeletonData::FindBone(const std::string& name) const {
    for (auto& b : bones)
        if (b->name == name) return b.get();
    return nullptr;
}

int32_t SkeletonData::FindSlotIndex(const std::string& name) const {
    for (auto& s : slots)
        if (s->name == name) return s->index;
    return -1;
}

Skin* SkeletonData::FindSkin(const std::string& name) const {
    for (auto& s : skins)
        if (s->name == name) return s.get();
    return nullptr;
}

Animation* SkeletonData::FindAnimation(const std::string& name) const {
    for (auto& a : animations)
        if (a->name == name) return a.get();
    return nullptr;
}

EventData* SkeletonData::FindEvent(const std::string& name) const {
    for (auto& e : events)
        if (e->name == name) return e.get();
    return nullptr;
}

}  // namespace skel
