// Connects the input layer to the host: the frame loop publishes it once a frame, it asks the
// window for the keys held, the client size and the pointer, the gestures and pad events reach
// the instances and the async events, and the interaction family, the recorder and the virtual
// keys get their services. Window events reach it without the host (runner/window/window.cpp).
#pragma once

void InputHost_Install();
// The part of it that connects the system family's virtual-key, raw-mouse and recording rows.
void InputHost_InstallSystemRows();
// The part of it that shows the interaction built-ins' dialogs through the host's dialogs.
void InputHost_InstallDialogs();
