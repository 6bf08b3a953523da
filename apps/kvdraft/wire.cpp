// apps/kvdraft/wire.cpp — the services of the lower folders, set to the
// program's routines. One function per folder that has a services header.
#include "apps/kvdraft/wire.h"

// ---- store ---------------------------------------------------------------------

namespace {

void wireStore() {}

}  // namespace

// ---- toolkit and display -------------------------------------------------------

namespace {

void wireToolkitDisplay() {}

}  // namespace

// ---- session -------------------------------------------------------------------

#include "commands/construct/file.h"
#include "commands/construct/opt.h"
#include "commands/construct/rec.h"
#include "files/path.h"
#include "raster/dump.h"
#include "session/loop/cmd.h"
#include "session/services.h"

namespace {

void SessionSetConstructGridSpacing(float spacing) { CONOPTIONS.gridSpacing = spacing; }

void wireSession() {
    SessionServices& s = SES_services();
    s.selectCommand = SES_cmd_Select;
    s.dumpRequest = RAS_dump_Request;
    s.workFilePath = DWF_path_WorkFilePath;
    s.writeChecked = CON_file_WriteChecked;
    s.recordKeyword = CON_rec_Keyword;
    s.resetConstructOptions = CON_opt_ResetWords;
    s.setConstructGridSpacing = SessionSetConstructGridSpacing;
}

}  // namespace

// ---- commands, drawing files, raster, plot, host exchange, display service ------

namespace {

void wireUpper() {}

}  // namespace

void KVD_wire_Services() {
    wireStore();
    wireToolkitDisplay();
    wireSession();
    wireUpper();
}
