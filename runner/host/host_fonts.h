// Fills the font module's seams: font files read from the save area and the bundle, the
// script's font_texture_page_size, the frame counter, the "FONT" reader and the relaunch reset.
#pragma once

void HostFonts_Install();
