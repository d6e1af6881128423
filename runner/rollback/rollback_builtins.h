// The rollback_* built-ins, and the reads of the six rollback variables (the instance module's
// variable rows call them through g_VariableServices.rollbackVariable).
#pragma once

#include <cstdint>
#include <string>

struct RValue;

void Rollback_RegisterBuiltins();
// Sets the family's registrar and the variables' hook.
void Rollback_InstallBuiltins();
// Variable 0 to 5: current frame, confirmed frame, event id, event param, game running, API server.
bool Rollback_ReadVariable(int32_t which, RValue* result);
std::string Rollback_GetCommandLineValue(const char* key);
void Rollback_AddPlayerInfo(int32_t player, bool guest);
