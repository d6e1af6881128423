#include "runner/instance/builtin_reads.h"

#include "runner/instance/instance.h"

namespace instance_args {

namespace {
// More than the most arguments any routine of these families reads.
constexpr int32_t kUndefinedCount = 16;
}

RValue* For(int32_t argc, RValue* args, int32_t n) {
    if (n < argc && args) return args;
    static RValue undefined[kUndefinedCount];
    static const bool ready = [] {
        for (RValue& v : undefined) v.InitUndefined();
        return true;
    }();
    (void)ready;
    // Routines read fixed positions well below the block's size.
    return undefined;
}

CInstance* AsInstance(QZObjectBase* object) {
    return object && object->IsInstance() ? static_cast<CInstance*>(object) : nullptr;
}

void SetInstanceHandle(RValue& result, int32_t id) {
    result.Free();
    result.InitRef(REFTYPE_INSTANCE, uint32_t(id));
}

void SetNoone(RValue& result) { result.SetReal(-4.0); }

}  // namespace instance_args
