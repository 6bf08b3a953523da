// The sheet commands are not built yet: they have no status to show, and a
// redraw of the work model is the whole display's refresh.
#include "commands/edit/sheet.h"

#include "commands/edit/view.h"

void EDT_sheet_ShowStatus() {}

void EDT_sheet_RedrawAll() { EDT_view_RefreshAll(); }
