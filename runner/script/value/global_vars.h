// The globals of a saved game, kept with the values they write.
#pragma once

class IBuffer;

// The global count, every global value and the flags, as signed 32-bit buffer values.
void GlobalVars_WriteToBuffer(IBuffer* buffer);
// Reads them back. Another global count reports "Save game format has changed"; a short or
// malformed buffer, or a flag count beyond every known id, gives false. Nothing is changed
// unless the whole record reads.
bool GlobalVars_ReadFromBuffer(IBuffer* buffer);
