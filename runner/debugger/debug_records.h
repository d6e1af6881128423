// The records the debugger's replies are built from: values, instances with their variables,
// structs, arrays and globals. Addresses a debugger sends are looked up among the live objects
// before anything is read through them.
#pragma once

#include <cstdint>

#include "runner/debugger/debug_packet.h"

struct RValue;
class QZObjectBase;
class CInstance;
struct RefArray;

void DebugRecord_Value(PacketWriter& w, const RValue& value);
void DebugRecord_Instance(PacketWriter& w, CInstance* instance);
// The instance's own variables; ids at or above nameLimit go by name.
void DebugRecord_Variables(PacketWriter& w, QZObjectBase* object, int32_t nameLimit);
void DebugRecord_Struct(PacketWriter& w, QZObjectBase* object);
void DebugRecord_Globals(PacketWriter& w, bool entries);
// The variables of a locals object as slot id and value (count 0 unless entries).
void DebugRecord_Locals(PacketWriter& w, QZObjectBase* locals, bool entries);
// Instance id, or 0xFFFFFFFF and the object's value record (unset when none).
void DebugRecord_SelfOrOther(PacketWriter& w, QZObjectBase* object);

// The live collected object at this address, or null: only an address found in the collector's
// object table is ever read through.
QZObjectBase* Debug_FindObject(uint64_t address);
// The live array record at this address, or null.
RefArray* Debug_FindArray(uint64_t address);
