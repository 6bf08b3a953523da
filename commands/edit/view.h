// commands/edit/view.h — the whole-display refresh of the edit commands.
#pragma once

// Clears the whole display without drawing anything: callers draw what they
// need afterwards.
void EDT_view_RefreshAll();
