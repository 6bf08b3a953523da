// store/input.h — the end of a silent command playback.
#pragma once

// For InputMode -5: InputMode 0, and the current container is erased and
// drawn again (every class, nested containers included) since nothing was
// drawn while the playback ran; for -4 only InputMode 0. Then the window
// scale message (135) and the ready message (262) are shown.
void MS_input_ShowLocatorValue();
