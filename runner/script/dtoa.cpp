/*
 * Defines both Dtoa functions with NOT_BUILT() as their whole body.
 */
#include "runner/script/dtoa.h"
#include "runner/script/not_built.h"

char* Dtoa_Format(char*, double, int, size_t) { NOT_BUILT(); }
char* Dtoa_Layout(char*, const char*, const char*, int, bool, size_t) { NOT_BUILT(); }
