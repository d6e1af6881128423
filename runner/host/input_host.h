// Connects the input layer to the host: window events go to its message side, the frame loop
// publishes it once a frame, the event passes and the file family read its frame state, and
// the interaction family, the recorder and the virtual keys get their services.
#pragma once

void InputHost_Install();
// The part of it that connects the system family's virtual-key, raw-mouse and recording rows.
void InputHost_InstallSystemRows();
// The part of it that shows the interaction built-ins' dialogs through the host's dialogs.
void InputHost_InstallDialogs();
