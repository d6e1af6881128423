// Skins by name and as script objects, custom attachments made from sprite frames, finding and
// setting attachments, slot colours.
#include <cmath>
#include <cstring>

#include "runner/graphics/texture_page.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/skeleton/skeleton_instance.h"
#include "runner/sprite/sprite.h"

CSkeletonSkin::CSkeletonSkin() : QZObjectBase(0, VALUE_UNSET) { objectKind = OBJECT_KIND_SKELETON_SKIN; }

// The object is registered with the collector once skin and owns are filled in. With owns true the
// skin is deleted along with the object; with owns false it stays with whoever else holds it.
CSkeletonSkin* CSkeletonSkin::Create(skel::Skin* skin, bool owns) {
    auto* object = new CSkeletonSkin();
    object->skin = skin;
    object->owns = owns;
    GC_RegisterObject(object);
    return object;
}

void CSkeletonSkin::Free(bool keepSmallMap) {
    DetachWeakRefs();
    FreeVariables(keepSmallMap, nullptr);
    delete this;
}

// Does not call DetachWeakRefs itself, unlike Free; an owned skin is deleted in that method, not
// here.
void CSkeletonSkin::FreeDeferred(bool keepSmallMap, GCReleaseList* list) {
    FreeVariables(keepSmallMap, list);
    delete this;
}

// Clearing skin and owns after the delete means that a second call finds nothing left to delete.
void CSkeletonSkin::DetachWeakRefs() {
    QZObjectBase::DetachWeakRefs();
    if (owns) delete skin;
    skin = nullptr;
    owns = false;
}

namespace skeleton_skins_cpp {

skel::Slot* FindSlot(const skel::Skeleton* s, const char* name) { return s && name ? s->FindSlot(name) : nullptr; }

}  // namespace skeleton_skins_cpp

using namespace skeleton_skins_cpp;

// Gives back the keepAlive count taken in SetSkinObject; the last holder takes the object out of
// the ObjectContainer.
void CSkeletonInstance::ReleaseSkinObject() {
    if (!skinObject) return;
    // The skeleton's raw pointer is cleared before the count drops, since the object may own the
    // skin and delete it. A skin that came from elsewhere is left in place.
    if (skeleton && skeleton->skin == skinObject->skin) skeleton->skin = nullptr;
    if (--skinObject->keepAlive == 0) ObjectContainer_Remove(skinObject);
    skinObject = nullptr;
}

// Merges the named skins of the skeleton data, in the order given, into one new skin that the
// returned object owns. Unknown names are logged and skipped, so the result can be an empty skin.
CSkeletonSkin* CSkeletonInstance::CreateSkin(const char* name, const std::vector<std::string>& skins) {
    auto* skin = new skel::Skin(name ? name : "");
    if (data)
        for (const std::string& n : skins) {
            const skel::Skin* found = data->FindSkin(n);
            if (!found) {
                DebugConsole.Output("Skin %s not found in skeleton\n", n.c_str());
                continue;
            }
            skin->AddSkin(*found);
        }
    return CSkeletonSkin::Create(skin, true);
}

void CSkeletonInstance::SetSkinObject(CSkeletonSkin* object) {
    if (!skeleton || !object || object->skin == skeleton->skin) return;
    ReleaseSkinObject();
    skinObject = object;
    // The first holder adds the object to the container. Two instances sharing it bring keepAlive
    // to 2, and it is removed when the second lets go.
    if (object->keepAlive++ == 0) ObjectContainer_Add(object);
    skeleton->SetSkin(object->skin);
    // Must follow SetSkin, so that the slots are reset with the new skin in place.
    skeleton->SetSlotsToSetupPose();
}

// A null name stands for the data's default skin. The skin object is released first, even when a
// later check returns early.
void CSkeletonInstance::SetSkinByName(const char* name) {
    ReleaseSkinObject();
    if (!skeleton || !data) return;
    if (!name && !data->defaultSkin) return;
    const std::string n = name ? name : data->defaultSkin->name;
    // Naming the skin already in use skips the reset below, so the slots keep their present state.
    if (skeleton->skin && skeleton->skin->name == n) return;
    skeleton->SetSkinByName(n);
    skeleton->SetSlotsToSetupPose();
}

std::string CSkeletonInstance::GetSkinName() const { return skeleton && skeleton->skin ? skeleton->skin->name : ""; }

// Turns one frame's texture page entry into the position, size and texture coordinates that
// CreateAttachment takes. The colour has red in its low byte: 0xFF8040 gives red 64/255, green
// 128/255 and blue 1.
void CSkeletonInstance::CreateAttachmentFromSprite(const char* name, const CSprite* sprite, int32_t frame, float x,
                                                   float y, float xscale, float yscale, float rotation, uint32_t colour,
                                                   float alpha, bool replace) {
    if (!sprite) return;
    // Other sprite types count as having no frames, so they end in the same error as a frame
    // without an entry.
    const int32_t entries = sprite->spriteType == SPRITE_BITMAP ? sprite->frameCount : 0;
    SpriteFrameRef ref = entries > 0 ? sprite->GetFrameTPE(frame) : SpriteFrameRef{};
    if (!ref.entry) {
        DebugConsole.Output("ERROR: Sprite '%s' is not valid for use as an attachment\n", sprite->name ? sprite->name : "");
        return;
    }
    const TexturePageEntry& e = *ref.entry;
    const TexturePage* page = Texture_Resolve(e.page, false, false, true, false);
    // Without a page the texel size is 1 and the coordinates stay in pixels. With a texel size of
    // 1/256, an entry at x 64 that is 32 wide gets u 0.25 and u2 0.375.
    const float tw = page ? page->texelWidth : 1, th = page ? page->texelHeight : 1;
    if (e.width != e.frameWidth || e.height != e.frameHeight)
        DebugConsole.Output("WARNING: Sprite '%s' is cropped, sprites used by Spine must be uncropped\n",
                            sprite->name ? sprite->name : "");
    const skel::Colour c{float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                         float((colour >> 16) & 0xFF) / 255.0f, alpha};
    CreateAttachment(name, sprite->name ? sprite->name : "", e.page, e.width, e.height, e.x * tw, e.y * th,
                     (e.x + e.width) * tw, (e.y + e.height) * th, x - e.xOffset, y - e.yOffset, xscale, yscale, rotation, c,
                     replace);
}

// Custom names are unique within an instance. A name in use is a script error unless replace is
// set, and then the slots showing the old attachment change over to the new one.
void CSkeletonInstance::CreateAttachment(const char* name, const char* regionName, int32_t texturePage, int32_t width,
                                         int32_t height, float u, float v, float u2, float v2, float x, float y,
                                         float xscale, float yscale, float rotation, skel::Colour colour, bool replace) {
    const std::string n = name ? name : "";
    Custom* existing = nullptr;
    for (Custom& c : custom)
        if (c.attachment->name == n) {
            existing = &c;
            break;
        }
    if (existing && !replace) {
        Script_RuntimeError("Custom attachment with name '%s' already exists", n.c_str());
        return;
    }
    // The new attachment is built completely before custom is touched, so when NewRegion returns
    // none the existing one stays in use.
    Custom made;
    made.texturePage = texturePage;
    made.atlas = std::make_unique<skel::Atlas>();
    auto page = std::make_unique<skel::AtlasPage>();
    page->name = regionName ? regionName : "";
    const TexturePage* tp = Texture_Find(texturePage);
    page->width = tp ? tp->width : width;
    page->height = tp ? tp->height : height;
    // Not owned: the page belongs to the sprite.
    page->rendererObject = new SkeletonPageTexture{nullptr, texturePage, true};
    auto region = std::make_unique<skel::AtlasRegion>();
    region->name = n;
    // A raw pointer, taken while page still owns the object; the move below changes the owner but
    // not the address.
    region->page = page.get();
    region->width = width, region->height = height;
    region->originalWidth = width, region->originalHeight = height;
    region->u = u, region->v = v, region->u2 = u2, region->v2 = v2;
    made.atlas->pages.push_back(std::move(page));
    made.atlas->regions.push_back(std::move(region));
    skel::AtlasAttachmentLoader loader(made.atlas.get());
    made.attachment = loader.NewRegion(n, n);
    if (!made.attachment) return;
    skel::RegionAttachment& a = *made.attachment;
    a.x = x, a.y = y, a.scaleX = xscale, a.scaleY = yscale, a.rotation = rotation;
    a.width = float(width), a.height = float(height);
    a.colour = colour;
    // Comes after the fields above, because the corner offsets are worked out from position,
    // scale, rotation and size.
    a.UpdateOffset();
    if (existing) {
        // Slots hold raw pointers, so they are switched over before the assignment below destroys
        // the old attachment. The texture object is a raw pointer too and is deleted while the old
        // atlas can still be reached.
        ReplaceAttachmentInSlots(existing->attachment.get(), made.attachment.get());
        delete static_cast<SkeletonPageTexture*>(existing->atlas->pages[0]->rendererObject);
        *existing = std::move(made);
    } else {
        custom.push_back(std::move(made));
    }
}

// Answers with the caller's own name pointer, or null. A known slot limits the skin search to that
// slot, and a null slot searches them all. An unknown slot matches nothing in the skins, but the
// custom attachments are still searched, as they belong to no slot.
const char* CSkeletonInstance::FindAttachment(const char* slot, const char* name, bool customOnly) const {
    if (!name) return nullptr;
    if (!customOnly && data) {
        const int32_t index = slot ? data->FindSlotIndex(slot) : -1;
        for (auto& skin : data->skins) {
            if (index >= 0) {
                if (skin->GetAttachment(index, name)) return name;
            } else if (!slot) {
                for (auto& [key, a] : skin->entries)
                    if (key.second == name) return name;
            }
        }
    }
    for (const Custom& c : custom)
        if (c.attachment->name == name) return name;
    return nullptr;
}

// Searches the current skin, then the data's skins, then the custom attachments, so a custom
// attachment that shares its name with a skin's attachment for this slot needs customOnly. A null
// name empties the slot; a name found nowhere leaves it as it was.
void CSkeletonInstance::SetAttachment(const char* slotName, const char* name, bool customOnly) {
    if (!skeleton) {
        DebugConsole.Output("Skeleton instance invalid - attempting to set attachment \"%s\" on slot \"%s\"\n",
                            name ? name : "", slotName ? slotName : "");
        return;
    }
    // This applies to custom attachments and to emptying a slot as well.
    if (!skeleton->skin) {
        DebugConsole.Output("Skeleton instance has no skin set so cannot set attachment \"%s\" on slot \"%s\"\n",
                            name ? name : "", slotName ? slotName : "");
        return;
    }
    skel::Slot* slot = FindSlot(skeleton.get(), slotName);
    if (!slot) return;
    if (!name) {
        slot->attachment = nullptr;
        return;
    }
    if (!customOnly) {
        const int32_t index = slot->data->index;
        if (skel::Attachment* a = skeleton->skin->GetAttachment(index, name)) {
            slot->attachment = a;
            return;
        }
        for (auto& skin : data->skins)
            if (skel::Attachment* a = skin->GetAttachment(index, name)) {
                slot->attachment = a;
                return;
            }
    }
    for (Custom& c : custom)
        if (c.attachment->name == name) {
            slot->attachment = c.attachment.get();
            return;
        }
}

std::string CSkeletonInstance::GetSlotAttachmentName(const char* slotName) const {
    const skel::Slot* slot = FindSlot(skeleton.get(), slotName);
    return slot && slot->attachment ? slot->attachment->name : "";
}

// Stops at the first match, which is enough because CreateAttachment keeps custom names unique. A
// null name matches nothing.
bool CSkeletonInstance::DestroyAttachment(const char* name) {
    for (size_t i = 0; i < custom.size(); ++i) {
        if (!name || custom[i].attachment->name != name) continue;
        // The slots are emptied first, since the erase below destroys the attachment they point
        // to.
        ReplaceAttachmentInSlots(custom[i].attachment.get(), nullptr);
        delete static_cast<SkeletonPageTexture*>(custom[i].atlas->pages[0]->rendererObject);
        custom.erase(custom.begin() + std::ptrdiff_t(i));
        return true;
    }
    return false;
}

// Compares addresses, not names; a null replacement empties the slots.
void CSkeletonInstance::ReplaceAttachmentInSlots(const skel::Attachment* old, skel::Attachment* replacement) {
    if (!skeleton) return;
    for (auto& s : skeleton->slots)
        if (s->attachment == old) s->attachment = replacement;
}

// An unknown slot reads as opaque white. The top byte is 255 whatever the slot's alpha, which
// GetSlotAlpha reports: red 1, green 0.5 and blue 0 give 0xFF007FFF.
uint32_t CSkeletonInstance::GetSlotColour(const char* slotName) const {
    const skel::Slot* slot = FindSlot(skeleton.get(), slotName);
    if (!slot) return 0xFFFFFFFFu;
    // Clamped first, because converting a negative float to an unsigned integer is undefined. The
    // fraction is cut off, so 127.5 becomes 127.
    auto byte = [](float v) { return uint32_t(std::min(1.0f, std::max(0.0f, v)) * 255.0f); };
    return byte(slot->colour.r) | (byte(slot->colour.g) << 8) | (byte(slot->colour.b) << 16) | 0xFF000000u;
}

// The top byte of colour is ignored and the slot's alpha is left alone.
void CSkeletonInstance::SetSlotColour(const char* slotName, uint32_t colour) {
    skel::Slot* slot = FindSlot(skeleton.get(), slotName);
    if (!slot) return;
    slot->colour.r = float(colour & 0xFF) / 255.0f;
    slot->colour.g = float((colour >> 8) & 0xFF) / 255.0f;
    slot->colour.b = float((colour >> 16) & 0xFF) / 255.0f;
}

float CSkeletonInstance::GetSlotAlpha(const char* slotName) const {
    const skel::Slot* slot = FindSlot(skeleton.get(), slotName);
    return slot ? slot->colour.a : 1.0f;
}

// The alpha is stored as given, without a clamp to 0..1.
void CSkeletonInstance::SetSlotAlpha(const char* slotName, float alpha) {
    if (skel::Slot* slot = FindSlot(skeleton.get(), slotName)) slot->colour.a = alpha;
}
