/*
 * Converts colours between packed integers, with red in the low byte, and hue, saturation and
 * value, and mixes packed colours channel by channel. Hue, saturation and value all run from 0 to
 * 255, so a hue of 255 stands for 360 degrees. Packed results have a top byte of 0, so callers
 * that need alpha must add it.
 */
#include "runner/graphics/colour.h"

#include <algorithm>
#include <cmath>

void Colour_RGBToHSV(ColourHSV* out, uint32_t colour) {
    const float r = float(colour & 0xFF) / 255.0f;
    const float g = float((colour >> 8) & 0xFF) / 255.0f;
    const float b = float((colour >> 16) & 0xFF) / 255.0f;
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const float d = mx - mn;
    float h = 0, s = 0;
    // The two zero tests keep black from dividing by the maximum and greys from dividing by the
    // spread; both get hue 0.
    if (mx != 0) {
        s = d / mx;
        if (s != 0) {
            if (r == mx)
                h = (g - b) * 60.0f / d;
            else if (g == mx)
                h = (b - r) * 60.0f / d + 120.0f;
            else
                h = (r - g) * 60.0f / d + 240.0f;
            // When red is the maximum and blue exceeds green the angle is negative: 0xFF00FF gives
            // -60, which becomes 300 and is stored as 212.5.
            if (h < 0) h += 360.0f;
        }
    }
    out->value = std::clamp(mx * 255.0f, 0.0f, 255.0f);
    out->saturation = std::clamp(s * 255.0f, 0.0f, 255.0f);
    out->hue = std::clamp(h * 255.0f / 360.0f, 0.0f, 255.0f);
}

void ColourHSV_Set(ColourHSV* out, float hue, float saturation, float value) {
    out->hue = std::clamp(hue, 0.0f, 255.0f);
    out->saturation = std::clamp(saturation, 0.0f, 255.0f);
    out->value = std::clamp(value, 0.0f, 255.0f);
}

uint32_t ColourHSV_ToRGB(const ColourHSV& hsv) {
    float h = hsv.hue * 360.0f / 255.0f;
    // A full turn is red again. Left at 360, it would reach the default case with a fraction of 0
    // and come out magenta.
    if (h == 360.0f) h = 0;
    const float s = hsv.saturation / 255.0f, v = hsv.value / 255.0f;
    float r = v, g = v, b = v;
    if (s != 0) {
        h /= 60.0f;
        // Selects one of six 60-degree sectors: hue 85 is 120 degrees, sector 2, which at full
        // saturation and value gives pure green.
        const int i = int(h);
        const float f = h - float(i);
        const float p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
        switch (i) {
            case 0: r = v, g = t, b = p; break;
            case 1: r = q, g = v, b = p; break;
            case 2: r = p, g = v, b = t; break;
            case 3: r = p, g = q, b = v; break;
            case 4: r = t, g = p, b = v; break;
            default: r = v, g = p, b = q; break;
        }
    }
    auto channel = [](float c) {
        const int x = int(c * 255.0f + 0.5f);
        return uint32_t(x > 254 ? 255 : x < 0 ? 0 : x);
    };
    return channel(r) | channel(g) << 8 | channel(b) << 16;
}

// An amount of 0 gives a and 1 gives b. Halfway between 0 and 1 is 0.5, which rounds to 0, while
// 127.5 rounds to 128.
uint32_t Colour_Merge(uint32_t a, uint32_t b, float amount) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        // nearbyint rounds halves to even in the default rounding mode.
        const auto c = int64_t(std::nearbyint(cb * amount + ca * (1.0f - amount)));
        out |= (uint32_t(c) & 0xFF) << shift;
    }
    return out;
}

// Channels act as fractions of 255 and round down: 128 times 128 gives 64, and 255 leaves the
// other channel unchanged.
uint32_t Colour_Multiply(uint32_t a, uint32_t b) {
    const uint32_t blue = ((a >> 16) & 0xFF) * ((b >> 16) & 0xFF) / 255;
    const uint32_t green = ((a >> 8) & 0xFF) * ((b >> 8) & 0xFF) / 255;
    const auto red = uint32_t(double((a & 0xFF) * (b & 0xFF)) / 255.0);
    return red | green << 8 | blue << 16;
}

void ColourBytes_Set(ColourBytes* triple, uint8_t b2, uint8_t b1, uint8_t b0) {
    triple->bytes[2] = b2;
    triple->bytes[1] = b1;
    triple->bytes[0] = b0;
}

// Byte 0 lands in bits 16 to 23, so ColourBytes_Set with 1, 2, 3 yields 0x030201.
uint32_t ColourBytes_ToColour(const ColourBytes& t) {
    return uint32_t(t.bytes[0]) * 65536 + uint32_t(t.bytes[1]) * 256 + t.bytes[2];
}
