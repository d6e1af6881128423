// The text built-ins (the text state of draw_set_font and the alignments, draw_text and its
// extended, coloured and transformed forms, string_width and string_height) and the font
// built-ins for glyphs, textures, distance fields and effects. These rows belong to the graphics
// family's table, which names each routine; the "color" spellings share the "colour" routine.
// The font asset rows of the resource family are font_builtins.h.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

// The text state: the font and the alignments text is drawn with.
BUILTIN(F_DrawGetFont);
BUILTIN(F_DrawSetFont);
BUILTIN(F_DrawGetHalign);
BUILTIN(F_DrawSetHalign);
BUILTIN(F_DrawGetValign);
BUILTIN(F_DrawSetValign);
// Text.
BUILTIN(F_DrawText);
BUILTIN(F_DrawTextExt);
BUILTIN(F_DrawTextColour);
BUILTIN(F_DrawTextExtColour);
BUILTIN(F_DrawTextTransformed);
BUILTIN(F_DrawTextExtTransformed);
BUILTIN(F_DrawTextTransformedColour);
BUILTIN(F_DrawTextExtTransformedColour);
BUILTIN(F_StringWidth);
BUILTIN(F_StringWidthExt);
BUILTIN(F_StringHeight);
BUILTIN(F_StringHeightExt);
BUILTIN(F_FontGetInfo);
BUILTIN(F_FontGetUvs);
BUILTIN(F_FontGetTexture);
BUILTIN(F_FontCacheGlyph);
BUILTIN(F_FontEnableSdf);
BUILTIN(F_FontGetSdfEnabled);
BUILTIN(F_FontSdfSpread);
BUILTIN(F_FontGetSdfSpread);
BUILTIN(F_FontEnableEffects);
