// The text built-ins (draw_text and its extended, coloured and transformed forms, string_width
// and string_height) and the font built-ins for glyphs, textures, distance fields and effects.
// These rows belong to the graphics family's table, which names each routine; the "color"
// spellings share the "colour" routine. The font asset rows of the resource family are
// font_builtins.h.
#pragma once

#include <cstdint>

#include "runner/script/value/rvalue.h"

class QZObjectBase;

#define TEXT_BUILTIN(name) void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
TEXT_BUILTIN(F_DrawText);
TEXT_BUILTIN(F_DrawTextExt);
TEXT_BUILTIN(F_DrawTextColour);
TEXT_BUILTIN(F_DrawTextExtColour);
TEXT_BUILTIN(F_DrawTextTransformed);
TEXT_BUILTIN(F_DrawTextExtTransformed);
TEXT_BUILTIN(F_DrawTextTransformedColour);
TEXT_BUILTIN(F_DrawTextExtTransformedColour);
TEXT_BUILTIN(F_StringWidth);
TEXT_BUILTIN(F_StringWidthExt);
TEXT_BUILTIN(F_StringHeight);
TEXT_BUILTIN(F_StringHeightExt);
TEXT_BUILTIN(F_FontGetInfo);
TEXT_BUILTIN(F_FontGetUvs);
TEXT_BUILTIN(F_FontGetTexture);
TEXT_BUILTIN(F_FontCacheGlyph);
TEXT_BUILTIN(F_FontEnableSdf);
TEXT_BUILTIN(F_FontGetSdfEnabled);
TEXT_BUILTIN(F_FontSdfSpread);
TEXT_BUILTIN(F_FontGetSdfSpread);
TEXT_BUILTIN(F_FontEnableEffects);
#undef TEXT_BUILTIN
