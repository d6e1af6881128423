/*
 * Defines the entry points that read numbers, booleans and UTF-8 characters from text; each body
 * is NOT_BUILT() alone and uses no parameter.
 */
#include "runner/script/text_parse.h"
#include "runner/script/not_built.h"

bool Text_ToNumber(const char*, double*) { NOT_BUILT(); }
bool Text_ToBool(const char*, bool*) { NOT_BUILT(); }
bool Text_ToInt32(const char*, int32_t*) { NOT_BUILT(); }
bool Text_ToInt64(const char*, int64_t*) { NOT_BUILT(); }
double Text_StrToD(const char*, const char**) { NOT_BUILT(); }
void JS_StringToNumber(RValue*, const char*, bool) { NOT_BUILT(); }
uint32_t Utf8Reader::Next(const char*&) { NOT_BUILT(); }
