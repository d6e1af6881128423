// The font asset built-ins of the resource family: existence, names and properties, fonts added
// from font files, deletion and the anti-aliasing setting of added fonts.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_FontExists);
BUILTIN(F_FontGetName);
BUILTIN(F_FontGetFontname);
BUILTIN(F_FontGetSize);
BUILTIN(F_FontGetBold);
BUILTIN(F_FontGetItalic);
BUILTIN(F_FontGetFirst);
BUILTIN(F_FontGetLast);
BUILTIN(F_FontAddEnableAa);
BUILTIN(F_FontAddGetEnableAa);
BUILTIN(F_FontAdd);
BUILTIN(F_FontAddSprite);
BUILTIN(F_FontAddSpriteExt);
BUILTIN(F_FontReplaceSprite);
BUILTIN(F_FontReplaceSpriteExt);
BUILTIN(F_FontDelete);
BUILTIN(F_FontSetCacheSize);

// Registers the rows above in their order (the resource family's registrar calls it).
void Font_RegisterFunctions();
