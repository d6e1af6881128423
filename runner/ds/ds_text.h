// The value codec of the data-structure text form: a kind, then the payload the kind needs.
#pragma once

#include <cstdint>

#include "runner/script/value/rvalue.h"

class CStream;

// Value modes of older records: A (version base + 1), B (base + 2), C (base + 3, current).
enum DsValueMode : int32_t { DS_MODE_A = 1, DS_MODE_B = 2, DS_MODE_C = 3, DS_MODE_LEGACY = 4 };

void DsValue_Write(CStream* stream, const RValue& value);
// value must hold a valid value: it is released first.
void DsValue_Read(RValue* value, CStream* stream, int32_t mode);
