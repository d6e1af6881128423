// The dialogs SDL can show where a display exists: the modal question and the error dialog as
// message boxes. Text input, logins and file choices have no SDL form and answer as cancelled.
#pragma once

struct DialogProvider;

// Fills the provider's question and error entries; each answers as with nobody to ask while
// SDL's video is not running.
void SdlDialogs_Install(DialogProvider& provider);
