// Argument reads and result shapes shared by the instance, motion and game built-ins. A routine
// may be called with fewer arguments than it reads (a call through method_call or a registration
// that counts fewer than the routine uses): an argument at or past the count reads as undefined,
// never outside the array, and then meets the usual type check of its read.
#pragma once

#include <cstdint>

#include "runner/builtin/builtin_args.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/rvalue.h"

class CInstance;
class QZObjectBase;

namespace instance_args {

// The array to read argument n from: args itself when n < argc, else a block of undefined values
// (index n of it is undefined for every n the routines read).
RValue* For(int32_t argc, RValue* args, int32_t n);
// Argument n, or the shared undefined value past the count.
inline const RValue& At(int32_t argc, RValue* args, int32_t n) { return For(argc, args, n)[n]; }

inline double Real(int32_t argc, RValue* args, int32_t n) { return builtin_args::Real(For(argc, args, n), n); }
inline float Float(int32_t argc, RValue* args, int32_t n) { return builtin_args::Float(For(argc, args, n), n); }
inline int32_t Int32(int32_t argc, RValue* args, int32_t n) { return builtin_args::Int32(For(argc, args, n), n); }
inline bool Bool(int32_t argc, RValue* args, int32_t n) { return Arg_GetBool(For(argc, args, n), n); }
inline const char* String(int32_t argc, RValue* args, int32_t n) { return Arg_GetString(For(argc, args, n), n); }

// self as an instance, or null for a struct or no self.
CInstance* AsInstance(QZObjectBase* object);
// The calling instance, or null after the error every self-moving command reports.
CInstance* RequireSelf(QZObjectBase* self);
// Recomputes the instance's box when it is out of date (a no-op until boxes have a service).
void RefreshBox(CInstance* instance);
bool SpriteExists(int32_t sprite);

// Results: an instance handle (a reference of the instance type holding the id), and noone.
void SetInstanceHandle(RValue& result, int32_t id);
void SetNoone(RValue& result);
inline void SetNumber(RValue& result, double value) { result.SetReal(value); }

}  // namespace instance_args
