// The dbg_ built-ins and ref_create: scripts build debug views and the references their
// controls read and write. Rows sit in the graphics family's table (runner/host).
#pragma once

#include "runner/script/registry/function_registry.h"

BUILTIN(F_RefCreate);
BUILTIN(F_DbgView);
BUILTIN(F_DbgSection);
BUILTIN(F_DbgSlider);
BUILTIN(F_DbgDropDown);
BUILTIN(F_DbgWatch);
BUILTIN(F_DbgSameLine);
BUILTIN(F_DbgButton);
BUILTIN(F_DbgTextInput);
BUILTIN(F_DbgCheckbox);
BUILTIN(F_DbgColour);
BUILTIN(F_DbgText);
BUILTIN(F_DbgSprite);
BUILTIN(F_DbgViewDelete);
BUILTIN(F_DbgSectionDelete);
BUILTIN(F_DbgSliderInt);
BUILTIN(F_DbgAddFontGlyphs);
