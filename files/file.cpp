#include "files/file.h"

// No drawing catalogue exists yet: every stored drawing is reported missing.
void DWF_file_OpenAuxDrawing(const AuxDrawingRequest&, Status& status) { status = 1; }
