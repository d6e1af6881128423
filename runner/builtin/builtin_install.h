// Connects the general built-in families to the start-up registration pass: each family's
// registrar takes its slot in InitZVSFunctions' order. Run once at start-up, after
// ScriptRuntime_Init.
#pragma once

void Builtin_Install();
