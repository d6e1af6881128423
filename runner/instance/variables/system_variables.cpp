// The rows the system, rollback and wallpaper families own, in their least forms: constants, or
// what the host already knows. They register after the global rows, so their ids follow them.
#include "runner/instance/host_services.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/instance/variables/variable_values.h"
#include "runner/script/value/ref_string.h"

namespace variables {
namespace {

#define READ_REAL(expression) [](QZObjectBase*, int32_t, RValue* result) { return Real(result, (expression)); }, nullptr

bool ReadHook(int32_t (*hook)(), RValue* result) { return Real(result, hook ? hook() : 0); }

// The rollback family's reads; without the module, the answers of a runner with no game.
bool ReadRollback(int32_t which, RValue* r) {
    if (g_VariableServices.rollbackVariable) return g_VariableServices.rollbackVariable(which, r);
    switch (which) {
        case 0: r->SetInt64(host::RollbackFrame()); return true;
        case 1: r->SetInt64(-1); return true;
        case 2: r->SetInt64(0); return true;
        case 3: return Undefined(r);
        case 4: r->SetBool(host::RollbackStarted()); return true;
        default: RValue_SetString(r, "https://"); return true;
    }
}

const VariableRow kSystemRows[] = {
    {"os_type", READ_REAL(0)},
    {"os_device", READ_REAL(-1)},
    {"os_version", [](QZObjectBase*, int32_t, RValue* r) { return ReadHook(g_VariableServices.osVersion, r); },
     nullptr},
    {"os_browser", READ_REAL(-1)},
    {"browser_width", [](QZObjectBase*, int32_t, RValue* r) { return ReadHook(g_VariableServices.browserWidth, r); },
     nullptr},
    {"browser_height",
     [](QZObjectBase*, int32_t, RValue* r) { return ReadHook(g_VariableServices.browserHeight, r); }, nullptr},
    {"rollback_current_frame", [](QZObjectBase*, int32_t, RValue* r) { return ReadRollback(0, r); }, nullptr},
    {"rollback_confirmed_frame", [](QZObjectBase*, int32_t, RValue* r) { return ReadRollback(1, r); }, nullptr},
    {"rollback_event_id", [](QZObjectBase*, int32_t, RValue* r) { return ReadRollback(2, r); }, nullptr},
    {"rollback_event_param", [](QZObjectBase*, int32_t, RValue* r) { return ReadRollback(3, r); }, nullptr},
    {"rollback_game_running", [](QZObjectBase*, int32_t, RValue* r) { return ReadRollback(4, r); }, nullptr},
    {"rollback_api_server", [](QZObjectBase*, int32_t, RValue* r) { return ReadRollback(5, r); }, nullptr},
    // No configuration exists before one is set: the reads stay unset.
    {"wallpaper_config",
     [](QZObjectBase*, int32_t, RValue* r) {
         if (g_VariableServices.wallpaperConfig) g_VariableServices.wallpaperConfig(r);
         return true;
     },
     nullptr},
    {"wallpaper_subscription_data",
     [](QZObjectBase*, int32_t, RValue* r) {
         if (g_VariableServices.wallpaperSubscriptionData) g_VariableServices.wallpaperSubscriptionData(r);
         return true;
     },
     nullptr},
};

void RegisterRange(int32_t first, int32_t count) {
    for (int32_t i = first; i < first + count; ++i)
        BuiltinVar_Add(kSystemRows[i].name, kSystemRows[i].getter, kSystemRows[i].setter, kSystemRows[i].setter != nullptr);
}

}  // namespace

}  // namespace variables

void OS_RegisterVariables() { variables::RegisterRange(0, 6); }
void Rollback_RegisterVariables() { variables::RegisterRange(6, 6); }
void Wallpaper_RegisterVariables() { variables::RegisterRange(12, 2); }
