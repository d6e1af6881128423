// Colour arithmetic on colour words (red in bits 0-7, green 8-15, blue 16-23): hue, saturation
// and value on 0..255 scales, merging, multiplying, and packing colour bytes.
#pragma once

#include <cstdint>

struct ColourHSV {
    float hue, saturation, value;  // each 0..255
};

void Colour_RGBToHSV(ColourHSV* out, uint32_t colour);
// Each clamped to 0..255.
void ColourHSV_Set(ColourHSV* out, float hue, float saturation, float value);
uint32_t ColourHSV_ToRGB(const ColourHSV& hsv);
// Channel by channel b x amount + a x (1 - amount), rounded to even and kept to its low 8 bits
// (amounts outside 0..1 wrap); the alpha byte is dropped.
uint32_t Colour_Merge(uint32_t a, uint32_t b, float amount);
uint32_t Colour_Multiply(uint32_t a, uint32_t b);

struct ColourBytes {
    uint8_t bytes[3];
};
// The first argument into byte 2, the second into byte 1, the third into byte 0.
void ColourBytes_Set(ColourBytes* triple, uint8_t b2, uint8_t b1, uint8_t b0);
// byte 0 x 65536 + byte 1 x 256 + byte 2.
uint32_t ColourBytes_ToColour(const ColourBytes& triple);
