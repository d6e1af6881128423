/*
 * Turns a script's self into an instance, refreshes an outdated box through the service table, and
 * writes the handle and noone results that built-ins return.
 */
#include "runner/instance/builtin_support.h"

#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/instance_sprites.h"
#include "runner/script/error/error.h"

namespace instance_builtin {

CInstance* AsInstance(QZObjectBase* object) {
    return object && object->IsInstance() ? static_cast<CInstance*>(object) : nullptr;
}

CInstance* RequireSelf(QZObjectBase* self) {
    CInstance* instance = AsInstance(self);
    if (!instance) Script_RuntimeError("current self is not an instance");
    return instance;
}

// The instance must not be null, since its flags are read at once. With no service installed the
// box stays dirty and the call simply returns.
void RefreshBox(CInstance* instance) {
    if ((instance->instanceFlags & INSTANCE_BBOX_DIRTY) && g_InstanceServices.computeBoundingBox)
        g_InstanceServices.computeBoundingBox(instance);
}

bool SpriteExists(int32_t sprite) { return InstanceSprite_Exists(sprite); }

void SetInstanceHandle(RValue& result, int32_t id) {
    result.Free();
    result.InitRef(REFTYPE_INSTANCE, uint32_t(id));
}

void SetNoone(RValue& result) { result.SetReal(-4.0); }

}  // namespace instance_builtin
