// files/verhead.h — the drawing header between its work-station form (the
// 256-byte header of versions -100 and -101, held in DWGHEADER) and its host
// form (the 400-byte descriptive block of version -102, held in HOSTHEADER
// while a conversion runs), field by field, both in machine order.
#pragma once

// direction 1 builds HOSTHEADER from DWGHEADER, 2 DWGHEADER from HOSTHEADER;
// any other value does nothing. Bytes of the target that no field fills
// keep what they held.
void DWF_ver_ConvertHeader(int direction);
