/*
 * Passes the script's virtual key calls on to the shared key table. A call's arguments are first
 * padded to a fixed count, then read as integers. A new key comes back as a handle, its table
 * index plus 1. The other calls turn a handle back into an entry and change only its flag bits, so
 * the rectangle and key code stay as they were.
 */
#include "runner/input/virtual_key_builtins.h"

#include "runner/builtin/builtin_args.h"
#include "runner/input/virtual_keys.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/rvalue.h"

namespace virtual_key_builtins_cpp {

using builtin_args::Int32;
using builtin_args::PaddedArgs;

// The entry of a script handle (index + 1), or null after reporting the handle.
VirtualKey* Entry(RValue* args) {
    const int32_t handle = Int32(args, 0);
    // Checked before the subtraction below: handle 1 is entry 0, and with a count of 128 the last
    // good handle is 128. The -1 that a full table gives is refused here too.
    if (!VirtualKeys_Table() || handle < 1 || handle > VirtualKeys_Count()) {
        Script_RuntimeError("Illegal virtual key handle");
        return nullptr;
    }
    return &VirtualKeys_Table()[handle - 1];
}

void F_VirtualKeyAdd(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<5> a(argc, args);
    result.SetReal(VirtualKeys_Add(Int32(a.values, 0), Int32(a.values, 1), Int32(a.values, 2), Int32(a.values, 3),
                                   Int32(a.values, 4)));
}

void F_VirtualKeyDelete(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<1> a(argc, args);
    // Zero flags are what the search for a free entry looks for, so a later add may hand out the
    // same handle for another key.
    if (VirtualKey* k = Entry(a.values)) k->flags = 0;
}

void F_VirtualKeyShow(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<1> a(argc, args);
    if (VirtualKey* k = Entry(a.values)) k->flags = int16_t(k->flags | kVirtualKeyVisible);
}

void F_VirtualKeyHide(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    PaddedArgs<1> a(argc, args);
    if (VirtualKey* k = Entry(a.values)) k->flags = int16_t(k->flags & ~kVirtualKeyVisible);
}

}  // namespace virtual_key_builtins_cpp

using namespace virtual_key_builtins_cpp;

void VirtualKeys_RegisterBuiltins() {
    Function_Add("virtual_key_add", F_VirtualKeyAdd, 5, true);
    Function_Add("virtual_key_delete", F_VirtualKeyDelete, 1, true);
    Function_Add("virtual_key_show", F_VirtualKeyShow, 1, true);
    Function_Add("virtual_key_hide", F_VirtualKeyHide, 1, true);
}
