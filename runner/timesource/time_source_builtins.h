// The time-source built-ins: create, control, query and destroy sources by handle, call_later
// and call_cancel, and the beat conversions.
#pragma once

// Registers the family in its fixed order.
void TimeSource_RegisterBuiltins();
// Fills the family's registrar slot.
void TimeSource_Install();
