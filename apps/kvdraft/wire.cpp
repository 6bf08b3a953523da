// apps/kvdraft/wire.cpp — the services of the lower folders, set to the
// program's routines. One function per folder that has a services header.
#include "apps/kvdraft/wire.h"

// ---- store ---------------------------------------------------------------------

#include <algorithm>
#include <cstddef>
#include <span>

#include "commands/annotate/dim.h"
#include "commands/edit/view.h"
#include "common/le.h"
#include "display/colour.h"
#include "display/defer.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/ext.h"
#include "display/view.h"
#include "display/vscale.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/fs.h"
#include "files/head.h"
#include "files/path.h"
#include "hostx/job.h"
#include "plot/trace.h"
#include "session/area.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/pick.h"
#include "session/sess.h"
#include "session/text.h"
#include "store/services.h"
#include "toolkit/loc.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {

static_assert(kTypedTextLimit == kTypedTextBytes, "the store's typed-text buffer holds what the session writes");

// The blocks and words of other subsystems the store reads or changes (in a
// namespace of their own, beside the other sections' helpers).
namespace storeWire {

std::span<std::uint8_t> messageParameters() { return MSGCAT.parameters; }
InputEvent& inputEvent() { return INPEVT; }
std::span<std::uint8_t> inputTextCopy() { return INPTEXT; }
bool replaying() { return SES_sess_Replaying != 0; }
std::int16_t createdCapacity() { return kCreatedCapacity; }
std::int32_t createdDropped() { return CREATED.dropped; }
std::int16_t displayListModelRow() { return DISPLIST.listModelRow; }
int displayListRows() { return std::min<int>(DISPLIST.capacity, kDisplayListRows); }
std::int16_t displayListShown(int i) {
    if (i < 0 || i >= kDisplayListRows) return 0;
    return le::s16(DISPLIST.entries[i] + dlrow::shown);
}
std::span<std::byte> displayListState() { return std::as_writable_bytes(std::span(&DISPLIST, 1)); }
void colourOverride(std::int16_t& mode, std::int16_t& colour, std::int16_t& deviceColours) {
    mode = COLOUROVERRIDE.mode;
    colour = COLOUROVERRIDE.colour;
    deviceColours = COLOUROVERRIDE.deviceColours;
}
void endColourOverride() { COLOUROVERRIDE.mode = 0; }
void containerExtents(std::int16_t modelRow, float box[4]) {
    ExtentWalker walker;
    walker.modelRow = modelRow;
    ExtentBox b;
    DSP_ext_ElementExtents(walker, b);
    box[0] = b.xmin;
    box[1] = b.ymin;
    box[2] = b.xmax;
    box[3] = b.ymax;
}
// The window is the object of the current screen-menu button.
std::int32_t windowView(double& zoom, double field[2], double centre[2]) {
    std::int32_t id = -1;
    if (UIT_smenu_GetCurrentButton(id) < 0 || id <= 0) return -1;
    ObjectAttribute list[3];
    list[0].code = objattr::zoom;
    list[1].code = objattr::field;
    list[2].code = objattr::centre;
    if (UIT_obj_GetAttributes(id, 3, list) < 0) return -1;
    zoom = UIT_obj_AttrFloat(list[0], 0);
    field[0] = UIT_obj_AttrFloat(list[1], 0);
    field[1] = UIT_obj_AttrFloat(list[1], 1);
    centre[0] = UIT_obj_AttrFloat(list[2], 0);
    centre[1] = UIT_obj_AttrFloat(list[2], 1);
    return 0;
}
std::int16_t hostReleaseLevel() { return HostReleaseLevel; }

}  // namespace storeWire

void wireStore() {
    StoreServices& s = MS_services();
    s.showMessage = SES_msg_Show;
    s.clearMessageLine = SES_msg_ClearLine;
    s.showFieldMessage = SES_msg_GetText;
    s.messageParameters = storeWire::messageParameters;
    s.showStatusArea = SES_area_Show;
    s.inputEvent = storeWire::inputEvent;
    s.inputTextCopy = storeWire::inputTextCopy;
    s.waitInput = SES_input_Wait;
    s.readReals = SES_num_ReadReals;
    s.typedText = SES_text_GetTyped;
    s.replaying = storeWire::replaying;
    s.addCreatedElement = SES_pick_AddCreated;
    s.forgetCreatedElement = SES_pick_ForgetElement;
    s.createdCapacity = storeWire::createdCapacity;
    s.createdDropped = storeWire::createdDropped;
    s.drawElement = DSP_draw_Element;
    s.highlightTree = DSP_draw_ElementTree;
    s.showHide = DSP_draw_ShowHide;
    s.deferred = DSP_defer_Contains;
    s.displayListMode = DSP_dlist_GetMode;
    s.displayListModelRow = storeWire::displayListModelRow;
    s.displayListActiveRow = DSP_dlist_ActiveModelRow;
    s.displayListRows = storeWire::displayListRows;
    s.displayListEntry = DSP_dlist_GetEntry;
    s.displayListShown = storeWire::displayListShown;
    s.displayListState = storeWire::displayListState;
    s.colourOverride = storeWire::colourOverride;
    s.endColourOverride = storeWire::endColourOverride;
    s.loadDrawingColours = DSP_colour_LoadDrawingColours;
    s.containerExtents = storeWire::containerExtents;
    s.setViewCentre = DSP_view_SetCentre;
    s.setViewScale = DSP_view_SetScale;
    s.showContainer = DSP_view_ShowContainer;
    s.showScale = DSP_view_ShowScale;
    s.clearDisplay = EDT_view_RefreshAll;
    s.windowView = storeWire::windowView;
    s.forgetLocatorEvent = UIT_loc_ForgetEvent;
    s.currentEntry = DWF_cur_GetEntry;
    s.setCurrentEntry = DWF_cur_SetEntry;
    s.headerEntry = DWF_head_GetEntry;
    s.drawingState = DWF_head_StateBlock;
    s.drawingPath = DWF_path_FormatDrawingPath;
    s.locatorOf = DWF_path_LocatorOf;
    s.lockDirectory = DWF_fs_LockDirectoryAt;
    s.unlockDirectory = DWF_fs_UnlockDirectoryAt;
    s.allocDirectoryTable = DWF_dir_Alloc;
    s.readDirectoryFile = DWF_dir_ReadFile;
    s.directoryEntry = DWF_dir_GetEntry;
    s.freeDirectoryTable = DWF_dir_Free;
    s.openAuxDrawing = DWF_file_OpenAuxDrawing;
    s.openTrace = PLT_trace_Open;
    s.hostReleaseLevel = storeWire::hostReleaseLevel;
    s.bracketText = ANN_dim_BracketText;
}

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

namespace {

void wireUpper() {}

}  // namespace

void KVD_wire_Services() {
    wireStore();
    wireToolkitDisplay();
    wireSession();
    wireUpper();
}
