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

namespace {

void wireSession() {}

}  // namespace

// ---- commands, drawing files, raster, plot, host exchange, display service ------

#include "commands/inquire/list.h"
#include "dispsvc/services.h"
#include "files/services.h"
#include "ofi/ofi.h"
#include "plot/drivers/drivers.h"
#include "plot/services.h"
#include "plot/vec.h"
#include "raster/services.h"
#include "session/sess.h"

namespace {

void wireUpper() {
    FilesServices& files = DWF_services();
    files.replaying = [] { return SES_sess_Replaying; };
    files.starting = SES_sess_Starting;
    files.saveState = SES_sess_SaveState;
    files.listCommand = INQ_list_Command;
    files.setPlotScaleFactor = PLT_vec_SetScaleFactor;

    RAS_services().silent = [] { return SES_sess_Silent; };

    PLT_services().installDriver = PLT_drv_InstallByType;

    DispsvcServices& dispsvc = SSR_services();
    dispsvc.drawLine = OFI_ofi_DrawLine;
    dispsvc.drawDashLine = OFI_ofi_DrawDashLine;
    dispsvc.drawCircle = OFI_ofi_DrawCircle;
    dispsvc.drawDashCircle = OFI_ofi_DrawDashCircle;
    dispsvc.setDrawColor = OFI_ofi_SetDrawColor;
    dispsvc.setLineStyle = OFI_ofi_SetLineStyle;
    dispsvc.setNewLineStyle = OFI_ofi_SetNewLineStyle;
    dispsvc.setBoundInfo = OFI_ofi_SetBoundInfo;
}

}  // namespace

void KVD_wire_Services() {
    wireStore();
    wireToolkitDisplay();
    wireSession();
    wireUpper();
}
