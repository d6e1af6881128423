/*
 * Builds a room's linked layers and their elements from three kinds of source: packed records of
 * the data image, the layers of another room, and the stream of a game save, which is written here
 * too. Each path takes a layer and its elements from the pools, fills them in, and hands them to
 * the room's layer set. An image record is read front to back as a fixed header, effect parameters
 * and a payload chosen by layer type. The save stream carries no field tags, so Layer_Serialise
 * and Layer_Deserialise must go through the same fields in the same order. Layer_Deserialise
 * relies on its caller to have called Layer_InitPools; the other two builders call it themselves.
 */
#include "runner/room/room_layers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/datafile/image_reader.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/script/error/error.h"
#include "runner/script/value/text_parse.h"

namespace room_layers_cpp {

// Twelve fields of 4 bytes, at offsets 0 to 44. The parameter records follow at once and the
// payload comes after them, so with 2 parameters the payload starts at 48 + 2 * 12 = 72 bytes into
// the record.
constexpr uint32_t kLayerHeaderSize = 48;
// Three words: value type, offset of the name, offset of the value text.
constexpr uint32_t kParamSize = 12;
// Cells a layer record may give one tilemap (4096 x 4096).
constexpr uint64_t kMaxCells = uint64_t(1) << 24;

// Returns false so that a reader can report and leave in one statement. The message goes to the
// console and raises no script error.
bool Fail(const char* what) {
    DebugConsole_Output("ROOM: layer %s\n", what);
    return false;
}

// A std::string must not be built from a null pointer, so an offset without text becomes the empty
// string.
std::string TextAt(const ImageReader& image, uint32_t offset) {
    const char* text = image.Text(offset);
    return text ? text : "";
}

// Matches anywhere in the text and by exact case. ReadEffect leaves such values out of the effect.
bool IsImageValue(const char* text) { return std::strstr(text, ".png") || std::strstr(text, ".jpg"); }

// The effect description of a layer record: its type name and the parameter records, values of
// one name gathered into one entry.
std::unique_ptr<LayerEffectInfo> ReadEffect(const ImageReader& image, uint32_t nameOffset, uint32_t paramsAt,
                                            uint32_t count) {
    auto info = std::make_unique<LayerEffectInfo>();
    info->effectName = LayerText_Copy(image.Text(nameOffset));
    // The default. ReadPayload turns it off for a layer of type 6, so the effect has to be read
    // before the payload.
    info->appliesToLayer = true;
    // A name that comes back after another name adds to its first entry, so that the entries
    // never outnumber the distinct names.
    std::vector<uint32_t> names;
    // Names are told apart by their offset, not by their letters. Parameters named speed, tint,
    // speed give two entries: the first holds both speed values in record order, the second the
    // tint.
    for (uint32_t i = 0; i < count; ++i) {
        int32_t type = 0;
        uint32_t name = 0, value = 0;
        // Worked out in 64 bits so that it cannot wrap. The caller has checked the whole parameter
        // block, which is why the three reads below go untested.
        const uint64_t at = uint64_t(paramsAt) + uint64_t(i) * kParamSize;
        image.I32(at, &type);
        image.U32(at + 4, &name);
        image.U32(at + 8, &value);
        const char* text = image.Text(value);
        // Skipped before the entry is looked up, so a name whose values are all skipped gets no
        // entry at all.
        if (!text || IsImageValue(text) || type < 0 || type > 2) continue;
        size_t entry = 0;
        while (entry < names.size() && names[entry] != name) ++entry;
        // names and params grow together, so an index found in one is valid in the other. The
        // first value kept for a name decides the kind of its entry.
        if (entry == names.size()) {
            names.push_back(name);
            info->params.emplace_back();
            LayerEffectParam& p = info->params.back();
            p.name = LayerText_Copy(image.Text(name));
            p.kind = type == 2 ? LayerEffectParam::kText : LayerEffectParam::kReal;
        }
        LayerEffectParam& p = info->params[entry];
        if (type == 0) {
            const char* end = nullptr;
            // Only the first characters are judged: "12", "-3" and ".5" pass, while "abc" and "+1"
            // are reported and become 0. Looking at text[1] is in bounds, since text[0] is then a
            // minus sign and not the terminator.
            const bool numeric = (text[0] >= '0' && text[0] <= '9') ||
                                 (text[0] == '-' && text[1] >= '0' && text[1] <= '9') || text[0] == '.';
            // Read while the data file loads, where a script error would stop the runner: a
            // value that is no number is reported and taken as 0.
            if (!numeric) DebugConsole_Output("ROOM: layer effect value \"%s\" is not a number\n", text);
            p.reals.push_back(numeric ? float(Text_StrToD(text, &end)) : 0.0f);
            p.count += 1;
        } else if (type == 1) {
            // "#AABBGGRR": four channel values red, green, blue, alpha; any other text gives 0s.
            uint32_t n = 0;
            // "#FF8040C0" gives n = 0xFF8040C0. The loop takes the lowest byte first: 0xC0 is red
            // 0.753, 0x40 green 0.251, 0x80 blue 0.502 and 0xFF alpha 1. Without the "#" n stays 0
            // and four zeros are still pushed, so that count keeps in step with reals.
            if (text[0] == '#') n = uint32_t(std::strtoul(text + 1, nullptr, 16));
            for (int shift = 0; shift < 32; shift += 8) p.reals.push_back(float((n >> shift) & 0xFF) / 255.0f);
            p.count += 4;
        } else {
            if (p.kind == LayerEffectParam::kText) p.texts.push_back(LayerText_Copy(text));
            p.count += 1;
        }
    }
    info->paramCount = int32_t(info->params.size());
    return info;
}

// Reads a list stored as a signed count followed by that many 4-byte offsets. Offset 0 and a count
// of 0 or less both mean an empty list and succeed; false is returned only when the list does not
// fit in the image, and out is then empty.
bool ReadList(const ImageReader& image, uint32_t listAt, std::vector<uint32_t>* out) {
    out->clear();
    if (listAt == 0) return true;
    int32_t count = 0;
    if (!image.I32(listAt, &count)) return false;
    if (count <= 0) return true;
    // One test covers the whole array, so the reads in the loop need none, and a huge count is
    // refused before the vector grows. A list at 100 with count 3 needs the bytes 104 to 115.
    if (!image.Has(uint64_t(listAt) + 4, uint64_t(count) * 4)) return false;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        image.U32(uint64_t(listAt) + 4 + 4u * uint32_t(i), &at);
        out->push_back(at);
    }
    return true;
}

// Splits a packed colour into its low 24 bits and its top byte: 0x80FF0000 gives blend 0xFF0000
// and alpha 128 / 255, about 0.502.
void ColourInto(uint32_t colour, int32_t* blend, float* alpha) {
    *blend = int32_t(colour & 0xFFFFFF);
    *alpha = float(colour >> 24) / 255.0f;
}

// Links an element read from the image into the layer, which holds it from then on. Its id is
// drawn here because the readers take none from the records; CopyElement, in contrast, keeps the
// id of its source.
void AddBuilt(CRoom* room, CLayer* layer, CLayerElement* element) {
    element->id = Layer_NextElementId();
    Layer_InsertElement(room, layer, element, false);
}

// The payload is four list offsets, in the order tiles, sprites, sequences, particle systems.
// Elements are linked as they are read, so a failure in a later record leaves the earlier ones on
// the layer.
bool ReadAssets(CRoom* room, CLayer* layer, const ImageReader& image, uint32_t at) {
    uint32_t lists[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!image.U32(uint64_t(at) + 4u * uint32_t(i), &lists[i])) return Fail("asset lists run past the end");
    std::vector<uint32_t> records;
    if (!ReadList(image, lists[0], &records)) return Fail("tile list runs past the end");
    for (uint32_t r : records) {
        if (r == 0) continue;
        // Reaches to the end of the last field, at r + 44. The test comes before the pool is asked
        // for an element, so a refused record leaves no element unlinked.
        if (!image.Has(r, 48)) return Fail("tile record runs past the end");
        auto* e = ElementPool_TakeAs<CLayerTileElement>(kElementTile);
        int32_t x = 0, y = 0;
        uint32_t colour = 0;
        image.I32(r, &x);
        image.I32(r + 4, &y);
        image.I32(r + 8, &e->sprite);
        image.I32(r + 12, &e->left);
        image.I32(r + 16, &e->top);
        image.I32(r + 20, &e->width);
        image.I32(r + 24, &e->height);
        // The scales sit at 36 and 40; the bytes from 28 to 35 are not read.
        image.F32(r + 36, &e->xscale);
        image.F32(r + 40, &e->yscale);
        image.U32(r + 44, &colour);
        // The record holds whole-number positions while the element keeps floats, hence the detour
        // through x and y.
        e->x = float(x);
        e->y = float(y);
        e->visible = true;
        ColourInto(colour, &e->blend, &e->alpha);
        AddBuilt(room, layer, e);
    }
    if (!ReadList(image, lists[1], &records)) return Fail("sprite list runs past the end");
    for (uint32_t r : records) {
        if (r == 0) continue;
        if (!image.Has(r, 44)) return Fail("sprite record runs past the end");
        auto* e = ElementPool_TakeAs<CLayerSpriteElement>(kElementSprite);
        uint32_t name = 0, colour = 0;
        int32_t x = 0, y = 0;
        image.U32(r, &name);
        image.I32(r + 4, &e->sprite);
        image.I32(r + 8, &x);
        image.I32(r + 12, &y);
        image.F32(r + 16, &e->xscale);
        image.F32(r + 20, &e->yscale);
        image.U32(r + 24, &colour);
        image.F32(r + 28, &e->imageSpeed);
        image.I32(r + 32, &e->speedType);
        image.F32(r + 36, &e->imageIndex);
        image.F32(r + 40, &e->angle);
        // The playback position starts at the frame given by the record; CopyElement sets it from
        // imageIndex in the same way.
        e->sequencePos = e->imageIndex;
        e->x = float(x);
        e->y = float(y);
        ColourInto(colour, &e->blend, &e->alpha);
        e->name = TextAt(image, name);
        AddBuilt(room, layer, e);
    }
    if (!ReadList(image, lists[2], &records)) return Fail("sequence list runs past the end");
    for (uint32_t r : records) {
        if (r == 0) continue;
        // Laid out like a sprite record, but the word at 28 is the speed scale and the one at 36
        // the head position.
        if (!image.Has(r, 44)) return Fail("sequence record runs past the end");
        auto* e = ElementPool_TakeAs<CLayerSequenceElement>(kElementSequence);
        uint32_t name = 0, colour = 0;
        int32_t x = 0, y = 0;
        image.U32(r, &name);
        image.I32(r + 4, &e->sequence);
        image.I32(r + 8, &x);
        image.I32(r + 12, &y);
        image.F32(r + 16, &e->xscale);
        image.F32(r + 20, &e->yscale);
        image.U32(r + 24, &colour);
        image.F32(r + 28, &e->speedScale);
        image.I32(r + 32, &e->speedType);
        image.F32(r + 36, &e->headPosition);
        image.F32(r + 40, &e->angle);
        e->x = float(x);
        e->y = float(y);
        ColourInto(colour, &e->blend, &e->alpha);
        e->name = TextAt(image, name);
        AddBuilt(room, layer, e);
    }
    if (!ReadList(image, lists[3], &records)) return Fail("particle list runs past the end");
    for (uint32_t r : records) {
        if (r == 0) continue;
        // Shorter than the two records above: there are no speed or frame fields, and the angle
        // follows the colour directly at 28.
        if (!image.Has(r, 32)) return Fail("particle record runs past the end");
        auto* e = ElementPool_TakeAs<CLayerParticleElement>(kElementParticleSystem);
        uint32_t name = 0, colour = 0;
        int32_t x = 0, y = 0;
        image.U32(r, &name);
        image.I32(r + 4, &e->asset);
        image.I32(r + 8, &x);
        image.I32(r + 12, &y);
        image.F32(r + 16, &e->xscale);
        image.F32(r + 20, &e->yscale);
        image.U32(r + 24, &colour);
        image.F32(r + 28, &e->angle);
        e->x = float(x);
        e->y = float(y);
        ColourInto(colour, &e->blend, &e->alpha);
        e->name = TextAt(image, name);
        AddBuilt(room, layer, e);
    }
    return true;
}

// Adds the elements that the layer type calls for. A type without a case reads nothing and
// succeeds, so it gives a layer without elements and does not stop the load.
bool ReadPayload(CRoom* room, CLayer* layer, int32_t type, const ImageReader& image, uint32_t at) {
    switch (type) {
        case 1: {
            if (!image.Has(at, 40)) return Fail("background payload runs past the end");
            auto* e = ElementPool_TakeAs<CLayerBackgroundElement>(kElementBackground);
            e->data = std::make_unique<CLayerBackgroundData>();
            CLayerBackgroundData& d = *e->data;
            int32_t v = 0;
            uint32_t colour = 0;
            // v is reused for each flag, so every read must be turned into its bool before the
            // next one. The size test above makes sure that each read really replaces v.
            image.I32(at, &v), d.visible = v != 0;
            image.I32(at + 4, &v), d.foreground = v != 0;
            image.I32(at + 8, &d.sprite);
            image.I32(at + 12, &v), d.htiled = v != 0;
            image.I32(at + 16, &v), d.vtiled = v != 0;
            image.I32(at + 20, &v), d.stretch = v != 0;
            image.U32(at + 24, &colour);
            image.F32(at + 28, &d.imageIndex);
            image.F32(at + 32, &d.imageSpeed);
            image.I32(at + 36, &d.speedType);
            ColourInto(colour, &d.blend, &d.alpha);
            // This payload has no name of its own, so the element takes the layer's, which
            // Layer_BuildFromRoomData must have set by now. Tilemaps do the same.
            e->name = layer->name;
            AddBuilt(room, layer, e);
            return true;
        }
        case 2: {
            int32_t count = 0;
            if (!image.I32(at, &count)) return Fail("instance payload runs past the end");
            // Tested only for a positive count, because a negative one would turn into a huge
            // unsigned number. A count of 0 or less gives a layer without instances.
            if (count > 0 && !image.Has(uint64_t(at) + 4, uint64_t(count) * 4))
                return Fail("instance ids run past the end");
            for (int32_t i = 0; i < count; ++i) {
                // Only the id is stored; the instance itself is not looked up here.
                auto* e = ElementPool_TakeAs<CLayerInstanceElement>(kElementInstance);
                image.I32(uint64_t(at) + 4 + 4u * uint32_t(i), &e->instanceId);
                AddBuilt(room, layer, e);
            }
            return true;
        }
        case 3: return ReadAssets(room, layer, image, at);
        case 4: {
            int32_t tileset = -1, width = 0, height = 0;
            if (!image.I32(at, &tileset)) return Fail("tilemap payload runs past the end");
            // A negative tileset means no tilemap. It returns before width and height are read, so
            // they may be absent from such a payload.
            if (tileset < 0) return true;
            if (!image.I32(at + 4, &width) || !image.I32(at + 8, &height))
                return Fail("tilemap payload runs past the end");
            // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass as an empty
            // map, whereas here it is 2^32 and over the limit. A width or height of 0 is accepted
            // and gives a tilemap without cells.
            const uint64_t cells = width > 0 && height > 0 ? uint64_t(width) * uint64_t(height) : 0;
            if (width < 0 || height < 0 || cells > kMaxCells) return Fail("tilemap size is out of range");
            // Must come before the resize below, so that a size the image cannot back up allocates
            // nothing.
            if (!image.Has(uint64_t(at) + 12, cells * 4)) return Fail("tilemap cells run past the end");
            auto* e = ElementPool_TakeAs<CLayerTilemapElement>(kElementTilemap);
            e->tileset = tileset;
            e->width = width;
            e->height = height;
            e->cells.resize(size_t(cells));
            for (uint64_t i = 0; i < cells; ++i) image.U32(uint64_t(at) + 12 + 4 * i, &e->cells[size_t(i)]);
            e->name = layer->name;
            AddBuilt(room, layer, e);
            return true;
        }
        // This type has no elements. It only changes the effect read from the record's parameters,
        // if the layer has one.
        case 6:
            if (layer->effectInfo) layer->effectInfo->appliesToLayer = false;
            return true;
        default: return true;
    }
}

// Copies one element into a layer of another room: each case takes a new element of the same type
// and fills it, then the shared tail gives it clean links and inserts it. Backgrounds without
// data, empty legacy tile elements and types without a case are left out.
void CopyElement(CRoom* room, CLayer* layer, const CLayerElement* from) {
    CLayerElement* to = nullptr;
    switch (from->type) {
        case kElementBackground: {
            auto* src = static_cast<const CLayerBackgroundElement*>(from);
            // Decided before an element is taken from the pool, as a return after that would leave
            // it linked nowhere.
            if (!src->data) return;
            auto* e = ElementPool_TakeAs<CLayerBackgroundElement>(kElementBackground);
            // The data is duplicated, not shared, so changing the background in one room leaves
            // the other as it was.
            e->data = std::make_unique<CLayerBackgroundData>(*src->data);
            to = e;
            break;
        }
        case kElementInstance: {
            auto* e = ElementPool_TakeAs<CLayerInstanceElement>(kElementInstance);
            e->instanceId = static_cast<const CLayerInstanceElement*>(from)->instanceId;
            to = e;
            break;
        }
        case kElementLegacyTiles: {
            auto* src = static_cast<const CLayerLegacyTilesElement*>(from);
            if (src->tiles.empty() && src->blocks.empty() && !src->hasTileList) return;
            auto* e = ElementPool_TakeAs<CLayerLegacyTilesElement>(kElementLegacyTiles);
            e->tiles = src->tiles;
            e->hasTileList = src->hasTileList;
            e->tileCount = src->tileCount;
            // Blocks are held by unique_ptr, so each one is cloned; the copy and its source can
            // then be changed and freed independently.
            for (const auto& block : src->blocks) e->blocks.push_back(std::make_unique<LegacyTileBlock>(*block));
            // Marks a copy that already has its blocks. The tail below keeps this flag for legacy
            // tiles and clears it for all other types.
            if (!e->blocks.empty()) e->started = true;
            to = e;
            break;
        }
        case kElementSprite: {
            auto* src = static_cast<const CLayerSpriteElement*>(from);
            auto* e = ElementPool_TakeAs<CLayerSpriteElement>(kElementSprite);
            e->sprite = src->sprite;
            e->imageIndex = src->imageIndex;
            e->imageSpeed = src->imageSpeed;
            e->speedType = src->speedType;
            e->xscale = src->xscale;
            e->yscale = src->yscale;
            e->angle = src->angle;
            e->blend = src->blend;
            e->alpha = src->alpha;
            e->x = src->x;
            e->y = src->y;
            // Taken from imageIndex and not from the source's own sequencePos, so the copy begins
            // at its image index wherever the source had got to.
            e->sequencePos = src->imageIndex;
            to = e;
            break;
        }
        case kElementTilemap: {
            auto* src = static_cast<const CLayerTilemapElement*>(from);
            auto* e = ElementPool_TakeAs<CLayerTilemapElement>(kElementTilemap);
            e->tileset = src->tileset;
            e->x = src->x;
            e->y = src->y;
            e->width = src->width;
            e->height = src->height;
            e->frame = src->frame;
            e->cells = src->cells;
            to = e;
            break;
        }
        case kElementParticleSystem: {
            // Assigning the whole element also brings over the source's layer pointer, list links
            // and started flag. The tail has to reset them before the insertion, or the copy would
            // point into the source's list.
            auto* e = ElementPool_TakeAs<CLayerParticleElement>(kElementParticleSystem);
            *e = *static_cast<const CLayerParticleElement*>(from);
            to = e;
            break;
        }
        case kElementTile: {
            auto* e = ElementPool_TakeAs<CLayerTileElement>(kElementTile);
            *e = *static_cast<const CLayerTileElement*>(from);
            to = e;
            break;
        }
        case kElementSequence: {
            auto* src = static_cast<const CLayerSequenceElement*>(from);
            auto* e = ElementPool_TakeAs<CLayerSequenceElement>(kElementSequence);
            *e = *src;
            // Changes noted on the source are not carried over as pending changes of the copy.
            e->changeFlags = 0;
            to = e;
            break;
        }
        default: return;
    }
    // The head of a copied record is the new element's own.
    to->started = to->type == kElementLegacyTiles && to->started;
    to->layer = nullptr;
    to->next = to->prev = nullptr;
    // The source's id and not a fresh one, so an id known from the template also names its copy
    // here.
    to->id = from->id;
    to->name = from->name;
    Layer_InsertElement(room, layer, to, false);
}

}  // namespace room_layers_cpp

using namespace room_layers_cpp;

// Reads the layers one after another and stops at the first that fails, leaving those already
// built in the room. A null room or an offset of 0 counts as success with nothing to do.
bool Layer_BuildFromRoomData(CRoom* room, const ImageReader& image, uint32_t listOffset) {
    if (!room || listOffset == 0) return true;
    Layer_InitPools();
    std::vector<uint32_t> records;
    if (!ReadList(image, listOffset, &records)) return Fail("list runs past the end");
    for (uint32_t at : records) {
        // Tested before a layer is taken from the pool; it also covers all the header reads below,
        // which is why none of them is checked.
        if (!image.Has(at, kLayerHeaderSize)) return Fail("record runs past the end");
        uint32_t name = 0, effectName = 0, paramCount = 0;
        int32_t type = 0, visible = 0, effectEnabled = 0;
        CLayer* layer = LayerPool_Take();
        image.U32(at, &name);
        image.I32(at + 4, &layer->id);
        image.I32(at + 8, &type);
        image.I32(at + 12, &layer->depth);
        image.F32(at + 16, &layer->x);
        image.F32(at + 20, &layer->y);
        image.F32(at + 24, &layer->hspeed);
        image.F32(at + 28, &layer->vspeed);
        image.I32(at + 32, &visible);
        image.I32(at + 36, &effectEnabled);
        image.U32(at + 40, &effectName);
        image.U32(at + 44, &paramCount);
        layer->name = TextAt(image, name);
        layer->visible = visible != 0;
        layer->effectActive = layer->effectRequested = effectEnabled != 0;
        // Linked first, so that a failure below leaves it with the room, which frees it.
        LayerList_InsertByDepth(room->layerSet, layer);
        // Only ever raises the mark: layers with ids 3, 9 and 5 leave it at 9, unless it was
        // higher already.
        if (layer->id > Layer_HighestDataId()) Layer_SetHighestDataId(layer->id);
        // The product needs 64 bits: a paramCount of 0x15555556 times 12 is 2^32 + 8 and would
        // pass as 8 bytes in 32. The test applies even without an effect name, because the
        // payload's place depends on paramCount either way.
        if (!image.Has(uint64_t(at) + kLayerHeaderSize, uint64_t(paramCount) * kParamSize))
            return Fail("effect parameters run past the end");
        if (effectName != 0) layer->effectInfo = ReadEffect(image, effectName, at + kLayerHeaderSize, paramCount);
        if (!ReadPayload(room, layer, type, image, at + kLayerHeaderSize + paramCount * kParamSize)) return false;
    }
    return true;
}

// Frees the room's own layers before it copies, so source has to be a different room. With either
// pointer null the room is left as it is.
void Layer_CopyRoomLayers(CRoom* room, const CRoom* source) {
    if (!room || !source) return;
    Layer_InitPools();
    LayerList_FreeAll(room);
    // The list is filled again in the loop below, from the layers that are copied.
    room->ClearFxLayerIds();
    for (const CLayer* from = source->layerSet.first; from; from = from->next) {
        CLayer* layer = LayerPool_Take();
        layer->id = from->id;
        layer->depth = from->depth;
        layer->x = from->x;
        layer->y = from->y;
        layer->hspeed = from->hspeed;
        layer->vspeed = from->vspeed;
        layer->visible = from->visible;
        CLayer_SetBeginScript(layer, from->beginScript);
        CLayer_SetEndScript(layer, from->endScript);
        layer->effectActive = from->effectActive;
        layer->effectRequested = from->effectRequested;
        CLayer_SetEffect(layer, from->effect);
        layer->shader = from->shader;
        // Only an effect held as an object puts the layer on the room's list. It is tested after
        // CLayer_SetEffect and needs the id assigned above.
        if (layer->effect.Kind() == VALUE_OBJECT) room->AddFxLayerId(layer->id);
        // A copy of its own, so that parameter changes in this room do not reach the source.
        if (from->effectInfo) layer->effectInfo = std::make_unique<LayerEffectInfo>(*from->effectInfo);
        if (CLayer_HasBeginScript(layer) || CLayer_HasEndScript(layer)) Layer_EnsureScriptSelf();
        layer->name = from->name;
        for (const CLayerElement* e = from->firstElement; e; e = e->next) CopyElement(room, layer, e);
        // Appended and not sorted by depth: the source list is walked from its first layer, so its
        // order carries over, including that of layers at equal depth. The id map is filled
        // separately on the next line.
        LayerList_PushBack(room->layerSet, layer);
        room->layerSet.layerMap.Insert(layer->id, layer);
    }
}

// --- game save ---

void Layer_Serialise(const CLayer* layer, IBuffer* b) {
    using namespace save_io;
    // A script held as an object cannot be written as an index, so it is saved as -1; other values
    // go out as whole numbers.
    auto scriptWord = [](const RValue& v) {
        return v.Kind() == VALUE_OBJECT ? -1 : v.AsInt32();
    };
    S32(b, layer->id);
    Text(b, layer->name);
    S32(b, layer->depth);
    F32(b, layer->x);
    F32(b, layer->y);
    F32(b, layer->hspeed);
    F32(b, layer->vspeed);
    S32(b, layer->visible);
    S32(b, layer->automatic);
    S32(b, scriptWord(layer->beginScript));
    S32(b, scriptWord(layer->endScript));
    const uint32_t effectKind = layer->effect.Kind();
    S32(b, effectKind == VALUE_UNDEFINED || effectKind == VALUE_OBJECT ? -1 : layer->effect.AsInt32());
    S32(b, layer->shader);
    // Has to count exactly what the loops below write. A background without data is left out of
    // both; were it counted, the reader would take the words of the next group for a background.
    auto count = [layer](int32_t type) {
        int32_t n = 0;
        for (const CLayerElement* e = layer->firstElement; e; e = e->next)
            if (e->type == type && (type != kElementBackground || static_cast<const CLayerBackgroundElement*>(e)->data)) ++n;
        return n;
    };
    S32(b, count(kElementBackground));
    // The stream holds no type tags. The reader knows an element's type only from the group order:
    // backgrounds, tilemaps, sprites, tiles.
    for (const CLayerElement* e = layer->firstElement; e; e = e->next) {
        if (e->type != kElementBackground) continue;
        const CLayerBackgroundData* d = static_cast<const CLayerBackgroundElement*>(e)->data.get();
        if (!d) continue;
        S32(b, d->visible);
        S32(b, d->foreground);
        S32(b, d->sprite);
        S32(b, d->htiled);
        S32(b, d->vtiled);
        F32(b, d->xscale);
        F32(b, d->yscale);
        S32(b, d->stretch);
        S32(b, d->blend);
        F32(b, d->alpha);
        F32(b, d->imageIndex);
        F32(b, d->imageSpeed);
        S32(b, d->speedType);
    }
    // Instance elements have no group here; Room_Deserialise puts the instances of the current
    // room back on layers by depth.
    S32(b, count(kElementTilemap));
    for (const CLayerElement* e = layer->firstElement; e; e = e->next) {
        if (e->type != kElementTilemap) continue;
        const auto* t = static_cast<const CLayerTilemapElement*>(e);
        S32(b, t->tileset);
        Text(b, t->name);
        F32(b, t->x);
        F32(b, t->y);
        S32(b, t->width);
        S32(b, t->height);
        F32(b, t->frame);
        // The number of words follows from width and height, as the reader works it out from those
        // and not from the vector's size. A 4 x 3 map that holds 10 cells writes 12 words, the
        // last two 0.
        const size_t cells = size_t(std::max(t->width, 0)) * size_t(std::max(t->height, 0));
        for (size_t i = 0; i < cells; ++i) U32(b, i < t->cells.size() ? t->cells[i] : 0);
        U32(b, t->mask);
    }
    S32(b, count(kElementSprite));
    for (const CLayerElement* e = layer->firstElement; e; e = e->next) {
        if (e->type != kElementSprite) continue;
        const auto* s = static_cast<const CLayerSpriteElement*>(e);
        S32(b, s->sprite);
        F32(b, s->imageSpeed);
        S32(b, s->speedType);
        F32(b, s->xscale);
        F32(b, s->yscale);
        F32(b, s->angle);
        U32(b, uint32_t(s->blend));
        F32(b, s->alpha);
        F32(b, s->x);
        F32(b, s->y);
    }
    S32(b, count(kElementTile));
    for (const CLayerElement* e = layer->firstElement; e; e = e->next) {
        if (e->type != kElementTile) continue;
        const auto* t = static_cast<const CLayerTileElement*>(e);
        S32(b, t->visible);
        S32(b, t->sprite);
        F32(b, t->x);
        F32(b, t->y);
        S32(b, t->width);
        S32(b, t->height);
        F32(b, t->xscale);
        F32(b, t->yscale);
        F32(b, t->reserved);
        U32(b, uint32_t(t->blend));
        F32(b, t->alpha);
        S32(b, t->left);
        S32(b, t->top);
    }
}

namespace room_layers_cpp {
// Limits of a saved layer: more elements or cells than these is no save of ours.
constexpr int32_t kMaxSavedElements = 1 << 20;
}  // namespace room_layers_cpp

// Reads the fields in the order of Layer_Serialise. Until the whole record is in, layer and
// elements belong to the guard below and the room is not touched, so a failure needs no undoing
// there.
bool Layer_Deserialise(CRoom* room, save_io::Reader& r) {
    // Hands the elements and then the layer back to their pools on every return before release().
    // Each pass removes the current first element, so the loop ends when the list is empty.
    auto layer = std::unique_ptr<CLayer, void (*)(CLayer*)>(LayerPool_Take(), [](CLayer* l) {
        while (l->firstElement) {
            CLayerElement* e = l->firstElement;
            ElementList_Remove(l, e);
            ElementPool_Return(e);
        }
        LayerPool_Return(l);
    });
    CLayer* l = layer.get();
    l->id = r.S32();
    l->name = r.Text();
    l->depth = r.S32();
    l->x = r.F32();
    l->y = r.F32();
    l->hspeed = r.F32();
    l->vspeed = r.F32();
    l->visible = r.Bool();
    l->automatic = r.Bool();
    RValue v;
    v.InitReal(r.S32());
    CLayer_SetBeginScript(l, v);
    v.InitReal(r.S32());
    CLayer_SetEndScript(l, v);
    v.InitInt32(r.S32());
    CLayer_SetEffect(l, v);
    l->shader = r.S32();
    // Elements are gathered first and placed only once the whole record has been read.
    std::vector<CLayerElement*> elements;
    // Hangs the element on the layer at once, so that the guard finds it if a later read fails.
    // The vector keeps the order for the final placement.
    auto keep = [&elements, l](CLayerElement* e) {
        elements.push_back(e);
        ElementList_PushBack(l, e);
    };
    // The count is limited, and r.ok() ends the loop as soon as the stream runs short, so a false
    // count does not produce a long run of empty elements.
    int32_t n = r.Count(kMaxSavedElements);
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto* e = ElementPool_TakeAs<CLayerBackgroundElement>(kElementBackground);
        keep(e);
        e->data = std::make_unique<CLayerBackgroundData>();
        CLayerBackgroundData& d = *e->data;
        d.visible = r.Bool();
        d.foreground = r.Bool();
        d.sprite = r.S32();
        d.htiled = r.Bool();
        d.vtiled = r.Bool();
        d.xscale = r.F32();
        d.yscale = r.F32();
        d.stretch = r.Bool();
        d.blend = r.S32();
        d.alpha = r.F32();
        d.imageIndex = r.F32();
        d.imageSpeed = r.F32();
        d.speedType = r.S32();
    }
    n = r.Count(kMaxSavedElements);
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto* e = ElementPool_TakeAs<CLayerTilemapElement>(kElementTilemap);
        keep(e);
        e->tileset = r.S32();
        e->name = r.Text();
        e->x = r.F32();
        e->y = r.F32();
        e->width = r.S32();
        e->height = r.S32();
        e->frame = r.F32();
        // The signs are tested first, since a negative number cast to unsigned would be enormous.
        // Failing the reader, and not just leaving the loop, makes the groups below read nothing
        // and the function return false.
        if (e->width < 0 || e->height < 0 || uint64_t(e->width) * uint64_t(e->height) > kMaxCells) {
            r.Fail();
            break;
        }
        const size_t cells = size_t(e->width) * size_t(e->height);
        // Cells are appended one by one as they arrive, so a short record that claims a large map
        // takes memory only for what was read.
        for (size_t c = 0; c < cells && r.ok(); ++c) e->cells.push_back(r.U32());
        e->mask = r.U32();
    }
    n = r.Count(kMaxSavedElements);
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto* e = ElementPool_TakeAs<CLayerSpriteElement>(kElementSprite);
        keep(e);
        e->sprite = r.S32();
        e->imageSpeed = r.F32();
        e->speedType = r.S32();
        e->xscale = r.F32();
        e->yscale = r.F32();
        e->angle = r.F32();
        e->blend = int32_t(r.U32());
        e->alpha = r.F32();
        e->x = r.F32();
        e->y = r.F32();
    }
    n = r.Count(kMaxSavedElements);
    for (int32_t i = 0; i < n && r.ok(); ++i) {
        auto* e = ElementPool_TakeAs<CLayerTileElement>(kElementTile);
        keep(e);
        e->visible = r.Bool();
        e->sprite = r.S32();
        e->x = r.F32();
        e->y = r.F32();
        e->width = r.S32();
        e->height = r.S32();
        e->xscale = r.F32();
        e->yscale = r.F32();
        e->reserved = r.F32();
        e->blend = int32_t(r.U32());
        e->alpha = r.F32();
        e->left = r.S32();
        e->top = r.S32();
    }
    // The single check for all the reads above; nothing in the room has changed yet.
    if (!r.ok()) return false;
    if (CLayer_HasBeginScript(l) || CLayer_HasEndScript(l)) Layer_EnsureScriptSelf();
    // The record has been consumed, so the reader stands at the next one, and the guard returns
    // the layer and its elements to the pools.
    if (!room) return true;
    // Takes the elements off the temporary list. Layer_InsertElement links each of them again
    // below, and their old links must not remain.
    l->firstElement = l->lastElement = nullptr;
    l->elementCount = 0;
    // From here the layer belongs to the room, and no step below can make the read fail.
    layer.release();
    LayerList_InsertByDepth(room->layerSet, l);
    for (CLayerElement* e : elements) {
        e->next = e->prev = nullptr;
        // The save holds no element ids, so new ones are drawn.
        e->id = Layer_NextElementId();
        Layer_InsertElement(room, l, e, false);
        // In a room that is not the running one, such as the new room of Room_Deserialise, the
        // elements are placed but not started.
        if (room == Room_Current()) Layer_StartElement(room, l, e);
    }
    return true;
}
