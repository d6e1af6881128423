// Registration of the general family: type tests, methods, arrays, random numbers, maths,
// conversions, strings and weak references. The order fixes each built-in's function index.
#pragma once

// Appends the family's 178 entries to the built-in function table.
void General_RegisterFunctions();
