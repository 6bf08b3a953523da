// session/pick.h — graphic input marks, as far as the input loop calls them:
// the cursor switch around each input pass. Recorded element references are
// not built yet; neither is the ready symbol.
#pragma once

// Before the input loop waits: the main window's cursor becomes the input cursor.
void SES_pick_SetInputCursor();
// After an input pass: the cursor is set back.
void SES_pick_SetCursorMode();
