/*
 * Turns two chunks of the data file into emitter templates and system assets, and copies an asset
 * into a running system on request. The registered readers check each entry's bounds before
 * reading it, so the getters and ParticleSystem_FillFromAsset work from vectors and never touch
 * file bytes. Assets hold only template indices, looked up at the time of use. Reloading a chunk
 * or calling ParticleAssets_Forget ends the pointers that the matching getter gave out.
 */
#include "runner/particle/particle_assets.h"

#include <cstring>

#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/data_file.h"
#include "runner/datafile/data_file_image.h"
#include "runner/script/error/error.h"

namespace particle_assets_cpp {

// The last field ReadType reads starts at 232 and takes four bytes, which gives 236. A new field
// in the record must raise this too, as the bounds check relies on it.
constexpr uint32_t kEmitterEntrySize = 236;
// Six four-byte words; the list of emitter indices starts right after them, at offset 24.
constexpr uint32_t kSystemEntryHead = 24;

// Held by pointer, so a template keeps its address, and its name text stays put, when the vector
// moves its elements.
std::vector<std::unique_ptr<ParticleEmitterTemplate>> g_templates;
std::vector<ParticleSystemAsset> g_assets;

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int32_t I32(const uint8_t* p) { return int32_t(U32(p)); }
float F32(const uint8_t* p) {
    const uint32_t bits = U32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A float truncated toward zero into an int, saturating (a hostile file may hold anything).
int32_t Truncate(float f) {
    // Only NaN differs from itself. It becomes 0, since converting it to an int is undefined in
    // C++.
    if (!(f == f)) return 0;
    // As a float this bound rounds up to 2147483648, so the largest value that gets past it is
    // 2147483520, which fits an int.
    if (f >= 2147483647.0f) return 2147483647;
    if (f <= -2147483648.0f) return int32_t(-2147483647 - 1);
    return int32_t(f);
}

// A text at an image offset: empty for 0; false when it does not end inside the image.
bool Text(const uint8_t* image, uint32_t size, uint32_t offset, std::string* out, bool* present) {
    out->clear();
    // Lets a caller tell a missing name (offset 0) from one that is stored but empty; both leave
    // out empty and return true.
    if (present) *present = offset != 0;
    if (offset == 0) return true;
    if (offset >= size) return false;
    const void* end = std::memchr(image + offset, 0, size - offset);
    if (!end) return false;
    out->assign(reinterpret_cast<const char*>(image + offset), static_cast<const uint8_t*>(end) - (image + offset));
    return true;
}

// The entry offsets after the count; false (after saying why) when they do not fit.
bool Entries(const char* tag, const uint8_t* image, uint32_t size, const uint8_t* body, uint32_t length,
             uint32_t* count) {
    // The distance is added in 64 bits so that it cannot wrap. The count is read at body + 4 and
    // the entry offsets follow from body + 8.
    if (!image || !body || length < 8 || body < image || uint64_t(body - image) + length > size) {
        DebugConsole_Output("%s: the chunk is too short\n", tag);
        return false;
    }
    *count = U32(body + 4);
    // Three entries need 3 * 4 + 8 = 20 bytes. In 32 bits a count of 0x40000000 would multiply to
    // 0 and pass.
    if (uint64_t(*count) * 4 + 8 > length) {
        DebugConsole_Output("%s: %u entries do not fit the chunk\n", tag, *count);
        return false;
    }
    return true;
}

void ReadType(const uint8_t* r, ParticleType* t) {
    t->sprite = I32(r + 72);
    t->shape = I32(r + 76);
    t->frame = Truncate(F32(r + 80));
    t->animate = U32(r + 84) != 0;
    t->stretch = U32(r + 88) != 0;
    t->random = U32(r + 92) != 0;
    for (int i = 0; i < 3; ++i) t->colours[i] = U32(r + 96 + 4 * i);
    // The top byte of each colour word is its alpha: 0x80FFFFFF gives 128 / 255, about 0.5.
    t->alpha1 = float(t->colours[0] >> 24) / 255.0f;
    t->alpha2 = float(t->colours[1] >> 24) / 255.0f;
    t->alpha3 = float(t->colours[2] >> 24) / 255.0f;
    t->additive = U32(r + 108) != 0;
    t->life_min = Truncate(F32(r + 112));
    t->life_max = Truncate(F32(r + 116));
    float* floats[] = {&t->xscale,       &t->yscale,       &t->size_xmin,    &t->size_xmax,  &t->size_ymin,
                       &t->size_ymax,    &t->size_xincr,   &t->size_yincr,   &t->size_xwiggle, &t->size_ywiggle,
                       &t->speed_min,    &t->speed_max,    &t->speed_incr,   &t->speed_wiggle, &t->grav_amount,
                       &t->grav_dir,     &t->dir_min,      &t->dir_max,      &t->dir_incr,   &t->dir_wiggle,
                       &t->ang_min,      &t->ang_max,      &t->ang_incr,     &t->ang_wiggle};
    // The order of the pointers is the order in the record. The 24 floats fill offsets 120 to 215,
    // so ang_relative follows at 216; moving one entry shifts the meaning of the rest.
    for (size_t i = 0; i < sizeof floats / sizeof *floats; ++i) *floats[i] = F32(r + 120 + 4 * i);
    t->ang_relative = U32(r + 216) != 0;
    t->death_type = I32(r + 220);
    t->death_number = I32(r + 224);
    t->step_type = I32(r + 228);
    t->step_number = I32(r + 232);
    t->colourMode = 2;
}

// A chunk reader is handed only its body, while the offsets inside count from the start of the
// image, so the wrapper adds the image and its size.
bool ReadEmitters(const uint8_t* body, uint32_t length) {
    return ParticleEmitter_LoadChunk(DataFile_Image(), DataFile_Size(), body, length);
}
bool ReadSystems(const uint8_t* body, uint32_t length) {
    return ParticleSystem_LoadChunk(DataFile_Image(), DataFile_Size(), body, length);
}

}  // namespace particle_assets_cpp

using namespace particle_assets_cpp;

bool ParticleEmitter_LoadChunk(const uint8_t* image, uint32_t size, const uint8_t* body, uint32_t length) {
    g_templates.clear();
    uint32_t count = 0;
    if (!Entries("PSEM", image, size, body, length, &count)) return false;
    // Checked whole first, so that a bad entry leaves no types behind.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = U32(body + 8 + 4 * i);
        std::string name;
        if (uint64_t(at) + kEmitterEntrySize > size || !Text(image, size, U32(image + at), &name, nullptr)) {
            DebugConsole_Output("PSEM: emitter %u lies outside the data file\n", i);
            return false;
        }
    }
    g_templates.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The loop above has already checked this offset and the name, so neither is tested again.
        const uint8_t* r = image + U32(body + 8 + 4 * i);
        // Each entry gets a type of its own, and the index kept in e.type is what links template
        // and type later.
        const int32_t type = ParticleType_Create();
        ReadType(r, ParticleType_Get(type));
        auto tpl = std::make_unique<ParticleEmitterTemplate>();
        Text(image, size, U32(r), &tpl->nameText, nullptr);
        ParticleEmitter& e = tpl->emitter;
        e.exists = false;
        e.enabled = U32(r + 4) != 0;
        e.mode = I32(r + 8);
        e.number = F32(r + 12);
        e.relative = U32(r + 16) != 0;
        e.delay_min = F32(r + 20);
        e.delay_max = F32(r + 24);
        e.delay_unit = I32(r + 28);
        e.interval_min = F32(r + 32);
        e.interval_max = F32(r + 36);
        e.interval_unit = I32(r + 40);
        e.distribution = I32(r + 44);
        e.shape = I32(r + 48);
        const float cx = F32(r + 52), cy = F32(r + 56), w = F32(r + 60), h = F32(r + 64);
        // The record stores a centre and a size: centre 10 and width 4 become 8 to 12.
        e.xmin = cx - w / 2, e.xmax = cx + w / 2;
        e.ymin = cy - h / 2, e.ymax = cy + h / 2;
        e.type = type;
        g_templates[i] = std::move(tpl);
        g_templates[i]->emitter.name = g_templates[i]->nameText.c_str();
    }
    return true;
}

bool ParticleSystem_LoadChunk(const uint8_t* image, uint32_t size, const uint8_t* body, uint32_t length) {
    g_assets.clear();
    uint32_t count = 0;
    if (!Entries("PSYS", image, size, body, length, &count)) return false;
    std::vector<ParticleSystemAsset> assets;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = U32(body + 8 + 4 * i);
        ParticleSystemAsset a;
        bool ok = uint64_t(at) + kSystemEntryHead <= size && Text(image, size, U32(image + at), &a.name, &a.hasName);
        // The list length may be read only once the head is known to fit. With k = 3 the whole
        // entry needs 24 + 12 = 36 bytes.
        const uint32_t k = ok ? U32(image + at + 20) : 0;
        ok = ok && uint64_t(at) + kSystemEntryHead + uint64_t(k) * 4 <= size;
        if (!ok) {
            DebugConsole_Output("PSYS: system %u lies outside the data file\n", i);
            return false;
        }
        const uint8_t* r = image + at;
        a.xorigin = I32(r + 4);
        a.yorigin = I32(r + 8);
        a.drawOrder = I32(r + 12);
        a.globalSpace = U32(r + 16) != 0;
        a.index = int32_t(i);
        a.emitters.reserve(k);
        for (uint32_t e = 0; e < k; ++e) a.emitters.push_back(I32(r + 24 + 4 * e));
        assets.push_back(std::move(a));
    }
    // Published only when every entry has passed; after a failure the asset list stays empty, not
    // half filled.
    g_assets = std::move(assets);
    return true;
}

void Particle_RegisterChunkReaders() {
    LoadGame_SetChunkReader(ChunkTag("PSEM"), ReadEmitters);
    LoadGame_SetChunkReader(ChunkTag("PSYS"), ReadSystems);
}

const ParticleEmitterTemplate* ParticleEmitterTemplate_Get(int32_t index) {
    return index >= 0 && size_t(index) < g_templates.size() ? g_templates[index].get() : nullptr;
}
const ParticleSystemAsset* ParticleSystemAsset_Get(int32_t index) {
    return index >= 0 && size_t(index) < g_assets.size() ? &g_assets[index] : nullptr;
}
bool ParticleSystemAsset_Exists(int32_t index) { return ParticleSystemAsset_Get(index) != nullptr; }
int32_t ParticleSystemAsset_Count() { return int32_t(g_assets.size()); }

void ParticleAssets_Forget() {
    g_templates.clear();
    g_assets.clear();
}

// Does nothing when either index names nothing. The asset's name is not copied; it can be found
// again through s->asset.
void ParticleSystem_FillFromAsset(int32_t system, int32_t asset) {
    ParticleSystem* s = ParticleSystem_Get(system);
    const ParticleSystemAsset* a = ParticleSystemAsset_Get(asset);
    if (!s || !a) return;
    s->asset = a->index;
    s->oldToNew = a->drawOrder == 0;
    s->globalSpace = a->globalSpace;
    // Goes from the last listed emitter to the first: a list of 4, 7 creates the one for 7 before
    // the one for 4.
    for (auto it = a->emitters.rbegin(); it != a->emitters.rend(); ++it) {
        const int32_t slot = ParticleEmitter_Create(system);
        ParticleEmitter* e = ParticleEmitter_Get(s, slot);
        const ParticleEmitterTemplate* tpl = ParticleEmitterTemplate_Get(*it);
        if (!e || !tpl) continue;
        const ParticleEmitter& t = tpl->emitter;
        e->name = t.name;
        e->enabled = t.enabled, e->mode = t.mode, e->number = t.number, e->relative = t.relative;
        e->distribution = t.distribution, e->shape = t.shape;
        e->xmin = t.xmin, e->xmax = t.xmax, e->ymin = t.ymin, e->ymax = t.ymax;
        e->type = t.type;
        e->delay_unit = t.delay_unit;
        e->delay_min = float(t.delay_min), e->delay_max = float(t.delay_max);
        // Rolled after the unit and bounds are in place, and before delayCountdown is tested
        // below.
        ParticleEmitter_RollDelay(e);
        e->interval_unit = t.interval_unit;
        e->interval_min = float(t.interval_min), e->interval_max = float(t.interval_max);
        ParticleEmitter_RollInterval(e);
        if (!e->enabled) continue;
        // Mode 0 starts a stream; other modes burst at once, but only if no delay is left to run.
        // The number goes in as stored, fraction included.
        if (e->mode == 0) ParticleEmitter_SetStream(system, slot, e->type, e->number);
        else if (e->delayCountdown <= 0) ParticleEmitter_Burst(system, slot, e->type, e->number);
    }
}
