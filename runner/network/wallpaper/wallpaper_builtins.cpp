#include "runner/network/wallpaper/wallpaper_builtins.h"

#include <json-c/json.h>

#include <memory>
#include <new>
#include <string>

#include "runner/file/json_convert.h"
#include "runner/instance/event_dispatch.h"
#include "runner/network/wallpaper/wallpaper_link.h"
#include "runner/platform/runner_options.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

WallpaperServices g_WallpaperServices;

namespace wallpaper_builtins_cpp {

constexpr int32_t kConfigChanged = 79;
constexpr int32_t kSubscriptionDataChanged = 81;

// A holder struct {"type": ..., "value": ...}, kept alive by a root cell while it exists.
struct Holder {
    RValue value;
    GCRootCell root;
    bool linked = false;
    Holder() { value.InitUnset(); }
    bool Exists() const { return value.Kind() == VALUE_OBJECT && value.obj; }
    void Set(QZObjectBase* object) {
        Clear();
        value.InitObject(object);
        root.value = &value;
        GC_LinkRootCell(&root);
        linked = true;
    }
    void Clear() {
        if (linked) GC_UnlinkRootCell(&root);
        linked = false;
        value.InitUnset();
    }
};

struct State {
    Holder config;
    Holder subscriptions;
    std::string definitionText;
    std::string initialConfigText;
    std::string subscriptionsText;
    bool hasDefinition = false, hasInitial = false, hasSubscriptions = false;
};
State& S() {
    static State state;
    return state;
}

QZObjectBase* NewStruct() { return QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT); }

const RValue* Member(QZObjectBase* object, const char* name) {
    const int32_t id = Variable_FindId(name);
    const RValue* cell = id < 0 || !object ? nullptr : object->FindVariable(id);
    return cell && cell->Kind() != VALUE_UNSET ? cell : nullptr;
}

std::string Stringify(const RValue& value) {
    // The tree goes back whether or not its text could be had (Json_Text throws when it cannot).
    const std::unique_ptr<json_object, void (*)(json_object*)> tree(Json_ValueToObjectDs(value), Json_Put);
    return Json_Text(tree.get(), JSON_C_TO_STRING_PLAIN);
}

RValue ObjectValue(QZObjectBase* object) {
    RValue v;
    v.InitObject(object);
    return v;
}

QZObjectBase* MakeHolder(const char* type, const RValue& value) {
    QZObjectBase* holder = NewStruct();
    holder->SetStringMember("type", type, 0);
    holder->AddNamedValue("value", value, 0);
    return holder;
}

bool IsStruct(const RValue& v) { return v.Kind() == VALUE_OBJECT && v.obj && !v.obj->IsMethod(); }

void Send(const std::string& text) {
    if (!g_RunnerOptions.wallpaper) return;
    if (NetworkManager* link = Wallpaper_GetNetworkManager()) link->Send(text.data(), text.size());
}

void Changed(int32_t subtype) { PerformEventAll(7, subtype); }

void HookMouse() {
    if (g_WallpaperServices.hookMouse) g_WallpaperServices.hookMouse();
}

bool BuildConfig(QZObjectBase* target, RefArray* array) {
    for (int32_t i = 0; i < array->length; ++i) {
        const RValue& element = array->elements[i];
        if (!IsStruct(element)) {
            Script_RuntimeError("Error in LiveWallpaper config definition. Array members should be objects.");
            return false;
        }
        QZObjectBase* item = element.obj;
        const RValue* type = Member(item, "type");
        const RValue* name = Member(item, "name");
        const RValue* value = Member(item, "value");
        const RValue* children = Member(item, "children");
        const bool section = type && type->Kind() == VALUE_STRING && std::string(RValue_StringText(*type)) == "section";
        const char* nameText = name && name->Kind() == VALUE_STRING ? RValue_StringText(*name) : nullptr;
        if (section && children) {
            if (children->Kind() != VALUE_ARRAY) {
                Script_RuntimeError("Error in LiveWallpaper config definition. Expected array in children property in section.");
                return false;
            }
            QZObjectBase* child = NewStruct();
            if (!BuildConfig(child, children->arr)) return false;
            // A section without a name cannot become a member: it is skipped.
            if (nameText) target->AddNamedObject(nameText, child, 0);
            continue;
        }
        if (!nameText || !value) continue;
        RValue converted;
        switch (value->Kind()) {
            case VALUE_REAL: converted.InitReal(value->real); break;
            case VALUE_BOOL: converted.InitReal(value->real != 0 ? 1 : 0); break;
            case VALUE_STRING: RValue_InitString(&converted, RValue_StringText(*value)); break;
            case VALUE_INT32: converted = *value; break;
            case VALUE_INT64: converted.InitInt64(value->i64); break;
            default:
                Script_RuntimeError("Error in LiveWallpaper config definition. Unsupported value of property '%s' of kind '%i'.",
                                    nameText, int(value->Kind()));
                return false;
        }
        target->AddNamedValue(nameText, converted, 0);
        converted.Free();
    }
    return true;
}

void Apply(Holder& holder, const RValue& value, int32_t subtype) {
    if (!holder.Exists()) return;
    if (!IsStruct(value)) {
        Script_RuntimeError("Error in LiveWallpaper config update. Expected object as argument.");
        return;
    }
    const RValue* current = Member(holder.value.obj, "value");
    if (!current || !IsStruct(*current)) return;
    holder.value.obj->AddNamedValue("value", value, 0);
    Changed(subtype);
}

bool Get(Holder& holder, RValue* result) {
    if (!holder.Exists()) return false;
    const RValue* value = Member(holder.value.obj, "value");
    if (!value) return false;
    result->Assign(*value);
    return true;
}

}  // namespace wallpaper_builtins_cpp

using namespace wallpaper_builtins_cpp;

BUILTIN(F_WallpaperSetConfig) {
    ArgView a(argc, args);
    if (a[0].Kind() != VALUE_ARRAY || !a[0].arr) {
        Script_RuntimeError("Error in LiveWallpaper config definition. Expected array.");
        return;
    }
    QZObjectBase* config = NewStruct();
    if (!BuildConfig(config, a[0].arr)) {
        Script_RuntimeError("Error parsing LiveWallpaper initial config.");
        return;
    }
    State& s = S();
    s.config.Clear();
    QZObjectBase* message = MakeHolder("config_definition", a[0]);
    s.definitionText = Stringify(ObjectValue(message));
    s.hasDefinition = true;
    s.config.Set(MakeHolder("config", ObjectValue(config)));
    s.initialConfigText = Stringify(ObjectValue(config));
    s.hasInitial = true;
    Changed(kConfigChanged);
    if (g_RunnerOptions.wallpaper) {
        Send(s.definitionText);
        Wallpaper_SendConfig();
    }
}

BUILTIN(F_WallpaperSetSubscriptions) {
    ArgView a(argc, args);
    if (a[0].Kind() != VALUE_ARRAY || !a[0].arr) {
        Script_RuntimeError("Error in LiveWallpaper subscriptions definition. Expected array.");
        return;
    }
    RefArray* names = a[0].arr;
    RefArray* copy = RefArray_NewSized(names->length);
    RValue list;
    RValue_InitArray(&list, copy);
    struct Release {
        RValue* v;
        ~Release() { v->Free(); }
    } release{&list};
    for (int32_t i = 0; i < names->length; ++i) {
        const RValue& name = names->elements[i];
        if (name.Kind() != VALUE_STRING) {
            Script_RuntimeError("Error in LiveWallpaper subscriptions definition. Array members should be strings.");
            return;
        }
        if (std::string(RValue_StringText(name)) == "desktop_mouse") {
            DebugConsole.Output("LiveWallpaper: mouse input enabled");
            HookMouse();
        }
        copy->elements[i].Assign(name);
    }
    QZObjectBase* inner = NewStruct();
    inner->SetStringMember("subscriber", "win_runner", 0);
    inner->AddNamedValue("subscriptions", list, 0);
    QZObjectBase* message = MakeHolder("subscriptions", ObjectValue(inner));
    State& s = S();
    s.subscriptions.Clear();
    s.subscriptionsText = Stringify(ObjectValue(message));
    s.hasSubscriptions = true;
    s.subscriptions.Set(MakeHolder("subscription_data", ObjectValue(NewStruct())));
    if (g_RunnerOptions.wallpaper) Send(s.subscriptionsText);
}

void Wallpaper_ApplyConfigUpdate(const RValue& value) { Apply(S().config, value, kConfigChanged); }

void Wallpaper_ApplySubscriptionData(const RValue& value) { Apply(S().subscriptions, value, kSubscriptionDataChanged); }

void Wallpaper_ApplyConfigText(const char* text) {
    RValue value;
    value.InitUndefined();
    if (text && !Json_ParseToValue(&value, text)) {
        Script_RuntimeError("JSON parse error of LiveWallpaper config update.");
        return;
    }
    struct Release {
        RValue* v;
        ~Release() { v->Free(); }
    } release{&value};
    Wallpaper_ApplyConfigUpdate(value);
}

void Wallpaper_ResetConfig() {
    State& s = S();
    Wallpaper_ApplyConfigText(s.hasInitial ? s.initialConfigText.c_str() : nullptr);
    Wallpaper_SendConfig();
}

void Wallpaper_SendConfigDefinition() {
    if (S().hasDefinition) Send(S().definitionText);
}

void Wallpaper_SendConfig() {
    if (!g_RunnerOptions.wallpaper || !S().config.Exists()) return;
    Send(Stringify(S().config.value));
}

void Wallpaper_SendSubscriptions() {
    if (S().hasSubscriptions) Send(S().subscriptionsText);
}

bool Wallpaper_GetConfig(RValue* result) { return Get(S().config, result); }
bool Wallpaper_GetSubscriptionData(RValue* result) { return Get(S().subscriptions, result); }

void Wallpaper_Reset() {
    State& s = S();
    s.config.Clear();
    s.subscriptions.Clear();
    s.definitionText.clear();
    s.initialConfigText.clear();
    s.subscriptionsText.clear();
    s.hasDefinition = s.hasInitial = s.hasSubscriptions = false;
}

namespace wallpaper_builtins_cpp {
constexpr BuiltinFunctionEntry kWallpaperRows[] = {
    {"wallpaper_set_config", F_WallpaperSetConfig, 1},
    {"wallpaper_set_subscriptions", F_WallpaperSetSubscriptions, 1},
};
}  // namespace wallpaper_builtins_cpp

void Wallpaper_RegisterBuiltins() { Builtins_Register(wallpaper_builtins_cpp::kWallpaperRows); }

void Wallpaper_InstallBuiltins() { g_Registrar_LiveWallpaper = Wallpaper_RegisterBuiltins; }
