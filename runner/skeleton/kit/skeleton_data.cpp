// Setup data lookups, skins, the kit's error text and its allocator.
#include <mutex>
#include <new>

#include "runner/skeleton/kit/skeleton_kit.h"

namespace skel {

namespace skeleton_data_cpp {
// Keeps the kit's process-wide state, which is the last error and the allocator, each behind a
// lock of its own, and looks up setup data by name. KitObject's operator new puts a header in
// front of each block and stores there the function that releases it, so operator delete needs
// neither the lock nor the current allocator. The lookups walk their list in order and give the
// first match, or null or -1 when there is none.
std::mutex g_errorLock;
std::string g_lastError;
int32_t g_errorCount = 0;

std::mutex g_allocatorLock;
Allocator g_allocator;

// Each block starts with the free that releases it; the header keeps the object's alignment.
struct alignas(std::max_align_t) BlockHeader {
    void (*free)(void* block);
};

void HeapFree(void* block) { ::operator delete(block); }
}  // namespace skeleton_data_cpp

// Returns a copy made under the lock, so another thread's SetError cannot change the text while
// the caller reads it.
std::string LastError() {
    std::lock_guard<std::mutex> lock(skeleton_data_cpp::g_errorLock);
    return skeleton_data_cpp::g_lastError;
}
int32_t ErrorCount() {
    std::lock_guard<std::mutex> lock(skeleton_data_cpp::g_errorLock);
    return skeleton_data_cpp::g_errorCount;
}
void SetError(const std::string& text) {
    std::lock_guard<std::mutex> lock(skeleton_data_cpp::g_errorLock);
    skeleton_data_cpp::g_lastError = text;
    ++skeleton_data_cpp::g_errorCount;
}

void (*g_MessageHook)(const char* text) = nullptr;

void SetAllocator(const Allocator& allocator) {
    std::lock_guard<std::mutex> lock(skeleton_data_cpp::g_allocatorLock);
    // Both hooks or neither: a block must be freed by the allocator that made it.
    skeleton_data_cpp::g_allocator = allocator.alloc && allocator.free ? allocator : Allocator{};
}

void* KitObject::operator new(size_t size) {
    using namespace skeleton_data_cpp;
    Allocator a;
    {
        // Copied out so that the hook runs with the lock released; a hook that called SetAllocator
        // would otherwise lock the same mutex twice.
        std::lock_guard<std::mutex> lock(g_allocatorLock);
        a = g_allocator;
    }
    const size_t total = size + sizeof(BlockHeader);
    void* block = a.alloc ? a.alloc(total) : ::operator new(total);
    if (!block) throw std::bad_alloc();
    auto* header = static_cast<BlockHeader*>(block);
    header->free = a.alloc ? a.free : HeapFree;
    // The object begins just past the header, and operator delete steps back by one header to
    // reach the block.
    return header + 1;
}

void KitObject::operator delete(void* block) noexcept {
    if (!block) return;
    auto* header = static_cast<skeleton_data_cpp::BlockHeader*>(block) - 1;
    header->free(header);
}

void Skin::SetAttachment(int32_t slot, const std::string& n, std::shared_ptr<Attachment> attachment) {
    entries[{slot, n}] = std::move(attachment);
}

Attachment* Skin::GetAttachment(int32_t slot, const std::string& n) const {
    auto it = entries.find({slot, n});
    return it == entries.end() ? nullptr : it->second.get();
}

void Skin::AddSkin(const Skin& other) {
    // The attachments are shared between both skins, not duplicated, and a key found in both takes
    // the other skin's attachment.
    for (const auto& [key, attachment] : other.entries) entries[key] = attachment;
}

// Changes the text but not the count, so a caller that watches ErrorCount sees no new error.
void ReplaceLastError(const std::string& text) {
    std::lock_guard<std::mutex> lock(skeleton_data_cpp::g_errorLock);
    skeleton_data_cpp::g_lastError = text;
}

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
