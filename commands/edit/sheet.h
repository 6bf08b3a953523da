// commands/edit/sheet.h — what the colour panel asks of the sheet commands:
// showing the current command's sheet status again after the current colour
// changed, and redrawing every element of the work model.
#pragma once

// Shows the sheet status messages of the current command.
void EDT_sheet_ShowStatus();
// Redraws every element of the work model.
void EDT_sheet_RedrawAll();
