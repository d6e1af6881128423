// The font asset built-ins of the resource family: existence, names and properties, fonts added
// from font files, deletion and the anti-aliasing setting of added fonts.
#pragma once

#include <cstdint>

#include "runner/script/value/rvalue.h"

class QZObjectBase;

#define FONT_BUILTIN(name) void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
FONT_BUILTIN(F_FontExists);
FONT_BUILTIN(F_FontGetName);
FONT_BUILTIN(F_FontGetFontname);
FONT_BUILTIN(F_FontGetSize);
FONT_BUILTIN(F_FontGetBold);
FONT_BUILTIN(F_FontGetItalic);
FONT_BUILTIN(F_FontGetFirst);
FONT_BUILTIN(F_FontGetLast);
FONT_BUILTIN(F_FontAddEnableAa);
FONT_BUILTIN(F_FontAddGetEnableAa);
FONT_BUILTIN(F_FontAdd);
FONT_BUILTIN(F_FontAddSprite);
FONT_BUILTIN(F_FontAddSpriteExt);
FONT_BUILTIN(F_FontReplaceSprite);
FONT_BUILTIN(F_FontReplaceSpriteExt);
FONT_BUILTIN(F_FontDelete);
FONT_BUILTIN(F_FontSetCacheSize);
#undef FONT_BUILTIN

// Registers the rows above in their order (the resource family's registrar calls it).
void Font_RegisterFunctions();
