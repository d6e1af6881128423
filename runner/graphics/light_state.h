// The lights of the built-in lit shaders: eight lights (directional or point) and an ambient
// colour, uploaded with the lighting constants at the next draw after a change.
#pragma once

#include <cstdint>

#include "runner/graphics/device.h"

// index above 7 (as unsigned) is ignored. Colours: red in bits 0-7 ... alpha unused (1.0).
void Light_DefineDirection(int32_t index, float nx, float ny, float nz, uint32_t colour);
void Light_DefinePoint(int32_t index, float x, float y, float z, float range, uint32_t colour);
void Light_Enable(int32_t index, bool enable);
void Light_DefineAmbient(uint32_t colour);
// The constants of the lit shaders: entry i of the array matching light i's kind holds
// {x, y, z, range, r, g, b, a} when it is enabled; every other entry is {0, 1, 0, 1, 0, 0, 0, 0}.
GRLightingConstants Light_Constants();
void Light_Reset();
// The lights as user shaders read them, 8 x 4 floats each: a directional light's direction (w 0),
// a point light's position and range, and each light's colour times its enable value (0 or 1).
// A light's slot in the array of the other kind is zero.
void Light_ShaderArrays(float direction[32], float posRange[32], float colour[32]);
// The ambient colour word's four bytes, low byte first, each divided by 255.
void Light_Ambient(float out[4]);
