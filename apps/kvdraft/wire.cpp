// apps/kvdraft/wire.cpp — the services of the lower folders, set to the
// program's routines. One function per folder that has a services header.
#include "apps/kvdraft/wire.h"

#include <cstring>

// ---- store ---------------------------------------------------------------------

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <unistd.h>
#include <span>

#include "commands/annotate/dim.h"
#include "commands/edit/cmd.h"
#include "commands/edit/curve.h"
#include "commands/edit/lstyle.h"
#include "commands/edit/ltype.h"
#include "commands/edit/width.h"
#include "commands/edit/sheet.h"
#include "commands/edit/view.h"
#include "common/le.h"
#include "display/colour.h"
#include "display/defer.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/ext.h"
#include "display/view.h"
#include "display/view_scale.h"
#include "files/cur.h"
#include "files/cat.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/id.h"
#include "files/fs.h"
#include "files/head.h"
#include "files/path.h"
#include "hostx/services.h"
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

// The store and the session each have a constant for this size, so changing one alone stops the
// build here instead of letting the session write past the store's buffer.
static_assert(kTypedTextLimit == kTypedTextBytes, "the store's typed-text buffer holds what the session writes");

// The blocks and words of other subsystems the store reads or changes (in a
// namespace of their own, beside the other sections' helpers).
namespace storeWire {

std::span<std::uint8_t> messageParameters() { return MSGCAT.parameters; }
// The reference is to the session's live event, so a change the store makes is seen by whoever
// reads INPEVT next.
InputEvent& inputEvent() { return INPEVT; }
std::span<std::uint8_t> inputTextCopy() { return INPTEXT; }
bool replaying() { return SES_sess_Replaying != 0; }
std::int16_t createdCapacity() { return kCreatedCapacity; }
std::int32_t createdDropped() { return CREATED.dropped; }
std::int16_t displayListModelRow() { return DISPLIST.listModelRow; }
// The run-time capacity is cut to the compiled row count, so a caller that loops to this number
// stays inside the range displayListShown accepts.
int displayListRows() { return std::min<int>(DISPLIST.capacity, kDisplayListRows); }
// A row outside the table reads as 0, the same answer as a row whose stored word is 0, so a caller
// cannot tell the two apart.
std::int16_t displayListShown(int i) {
    if (i < 0 || i >= kDisplayListRows) return 0;
    return le::s16(DISPLIST.entries[i] + dlrow::shown);
}
// The span covers the bytes of DISPLIST in place, not a copy. Whatever is written through it
// replaces the live state at once, so bytes put back must come from this same structure layout.
std::span<std::byte> displayListState() { return std::as_writable_bytes(std::span(&DISPLIST, 1)); }
// The three words are copied out together; changing the caller's variables afterwards does not
// touch COLOUROVERRIDE. Only endColourOverride alters it from the store's side.
void colourOverride(std::int16_t& mode, std::int16_t& colour, std::int16_t& deviceColours) {
    mode = COLOUROVERRIDE.mode;
    colour = COLOUROVERRIDE.colour;
    deviceColours = COLOUROVERRIDE.deviceColours;
}
// Clearing the mode alone ends the override. The colour and the device-colours word keep their
// values, so a later colourOverride still reports them beside mode 0 and a reader must look at the
// mode first.
void endColourOverride() { COLOUROVERRIDE.mode = 0; }
// The box is filled in the order xmin, ymin, xmax, ymax and handed over as the walk left it. The
// toolkit's entry of the same name tests for a reversed box and returns -1; here the caller has to
// compare the edges itself.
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
    // An identifier of 0 or below counts as no button, even when the call itself succeeds.
    if (UIT_smenu_GetCurrentButton(id) < 0 || id <= 0) return -1;
    // All three attributes are fetched in one call and read back by position, so the codes set
    // below and the reads after the call must keep the same order: zoom, field, centre.
    ObjectAttribute list[3];
    list[0].code = objattr::zoom;
    list[1].code = objattr::field;
    list[2].code = objattr::centre;
    // The caller's variables are written only after this last test, so on -1 zoom, field and
    // centre still hold what they held before.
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

// Fills the one record that MS_services() hands out by reference; the store reaches the upper
// folders through it without including their headers. A routine whose signature fits is set
// directly, and the storeWire helpers stand in where the store needs a global's value or another
// argument form. These are assignments only, so their order does not matter.
void wireStore() {
    StoreServices& s = MS_services();
    s.showMessage = SES_msg_Show;
    s.clearMessageLine = SES_msg_ClearLine;
    s.showFieldMessage = SES_msg_GetText;
    s.messageParameters = storeWire::messageParameters;
    s.showStatusArea = SES_area_ShowStatus;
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
    // The same routine also serves the annotation commands as refreshAll, so a change to
    // EDT_view_RefreshAll reaches both.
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

#include "commands/annotate/edit.h"
#include "commands/construct/services.h"
#include "commands/annotate/services.h"
#include "commands/construct/geom.h"
#include "commands/construct/fence.h"
#include "commands/edit/detail.h"
#include "common/le.h"
#include "display/busy.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/font.h"
#include "display/grid.h"
#include "display/seg.h"
#include "display/services.h"
#include "display/text.h"
#include "display/win.h"
#include "files/cmd.h"
#include "files/cur.h"
#include "files/file.h"
#include "files/fmt.h"
#include "files/head.h"
#include "plot/dev.h"
#include "plot/vec.h"
#include "session/cfg.h"
#include "session/dlist.h"
#include "session/help.h"
#include "session/input.h"
#include "session/jrnl.h"
#include "loop/menu.h"
#include "session/model.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/start.h"
#include "session/shell.h"
#include "session/text.h"
#include "toolkit/services.h"
#include "toolkit/view.h"
#include "plot/cat.h"
#include "commands/annotate/ilist.h"
#include "commands/inquire/file.h"
#include "loop/cmd.h"
#include "session/port.h"

// The layouts the two folders name on their side of the seam.
static_assert(kKeyFileFamilyChars == kFontFamilyChars);
// Drawing entries cross this seam as plain bytes, so the display's own size and offsets must equal
// those of the drawing files. If one moved alone, the display would read the identifier or the
// state from the wrong bytes without any error.
static_assert(dspentry::bytes == kDrawingEntryBytes && dspentry::stateOffset == kEntryStateOffset &&
              dspentry::identifierOffset == kEntryIdentifierOffset &&
              dspentry::identifierChars == kEntryIdentifierChars);
static_assert(kDspTypedTextBytes == kTypedTextBytes);

namespace {

// The drawing file header's text-scale word.
constexpr int kHeaderTextScaleWord = 134;

// The toolkit walks a key's codes from state 0 until -1; the lookup file
// starts a search with a negative state and ends it with kKeyNone.
std::int32_t ToolkitLookupKey(const char* key, std::int32_t& state) {
    // State 0 becomes -1, the negative start. If the lookup then leaves record at 5, the state
    // goes back as 6, and the next call turns it into 5 again and goes on from there.
    std::int32_t record = state - 1;
    const std::uint16_t value = DSP_font_LookupKey(key, record);
    // The state is left as it was when the codes run out. Codes are widened from an unsigned
    // 16-bit value and so are never negative, which keeps -1 free as the end mark.
    if (value == kKeyNone) return -1;
    state = record + 1;
    return value;
}

// The words go into the shared parameter block two bytes apart, word 3 at bytes 6 and 7, before
// the message is asked for. At most ten are stored, 20 bytes in all. The cast keeps the bit
// pattern, so -1 is stored as 0xFFFF. Parameters beyond the count keep what an earlier message
// left there.
void ShowMessageWords(std::int16_t n, std::int16_t count, const std::int16_t* words) {
    for (int i = 0; i < count && i < 10; ++i) le::put16(MSGCAT.parameters + 2 * i, static_cast<std::uint16_t>(words[i]));
    SES_msg_GetText(n, count, 6);
}

// The key label file is part of the installation: without it the session
// cannot label its keys and ends.
const char* KeyLabel(std::int32_t code) {
    const char* label = INQ_sys_ReadKeyLabel(code);
    // A missing label ends the program only when the label file is not open. With the file open, a
    // code without a label comes back as null, and the caller has to be ready for that.
    if (!label && !INQ_sys_KeyLabelsOpen()) SES_msg_ExitProgram(1);
    return label;
}

// Sets the first part of the toolkit's record; wireToolkitDisplay calls it and sets further
// entries in the same record. The lambdas capture nothing and read the globals when they are
// called, so the toolkit gets the values of that moment and not those at wiring time.
void wireToolkitAreas() {
    ToolkitServices& t = UIT_services();
    t.messageLines = [] {
        MessageLinesView v;
        v.text = MSGLINE.fieldText;
        v.rows = MSGLINE.rows;
        v.words = MSGLINE.rightEnd;
        v.number = MSGLINE.shownNumber;
        v.length = MSGLINE.shownLength;
        v.attribute = MSGLINE.highlighted;
        return v;
    };
    t.redrawMessageLines = SES_msg_RedrawLines;
    // The message code is tried first. A word that is no message piece passes through unchanged
    // only when bits 28 to 30 are clear: 0x00000123 comes back as it is, while 0x10000123 gives
    // -1.
    t.promptKeyCode = [](std::int32_t word) {
        const std::int32_t piece = SES_msg_PieceCode(word);
        if (piece >= 0) return piece;
        return (word & 0x70000000) == 0 ? word : -1;
    };
    t.keyLabel = KeyLabel;
    // The result is 0 whatever the command did; what it has to report to the caller goes through
    // eventWord.
    t.internalCommand = [](std::int32_t code, std::int16_t* eventWord) {
        SES_cmd_Dispatch(code, eventWord);
        return 0;
    };
    t.toggleTypedText = SES_text_Toggle;
    t.help = [](std::int32_t mode, std::int32_t value) { return SES_help_Show(mode, value); };
    t.highlightTree = [](const ElementHandle& h, int on) { return static_cast<std::int32_t>(DSP_draw_ElementTree(h, on)); };
    // The pick-position marker of a highlighted grid point and of the fence's
    // end markers, in the highlight colour.
    t.showPickCursor = [](std::int32_t mode, std::int32_t& picture, const float point[2]) {
        DSP_seg_ShowPickCursor(mode, picture, COLOURTABLE.highlight, point);
    };
    t.refreshToolkitWindows = DSP_draw_RefreshToolkitWindows;
    t.plotZoom = [](float& value) {
        // While a plot runs without the device's own scale, attribute 21
        // reports the plot's fixed line width times its scale factor.
        if (DisplayTarget != 1) return false;
        std::uint8_t own = 0;
        // Only a successful query with a nonzero answer stops here. A query that fails is treated
        // like a device without a scale of its own, and the plot's line width is used.
        if (PLT_dev_Query(4, &own) == 0 && own != 0) return false;
        float width = 0;
        if (PLT_vec_GetLineWidth(width) != 0) return false;
        // A width of 0.5 at a scale factor of 2 gives 1.0. The value is stored before it is
        // tested, so after a false result it may have changed and must not be used.
        value = static_cast<float>(width * PLT_vec_GetScaleFactor());
        // The comparison alone already turns away zero, negative numbers and NaN; isfinite is
        // there for infinity, which would pass as greater than 0.
        return std::isfinite(value) && value > 0;
    };
    t.pickWeight = [](const std::int16_t* A) { return static_cast<std::int32_t>(DSP_draw_KindOfElement(A)); };
    t.pickTest = [](const ElementHandle& h, float x, float y) {
        return static_cast<std::int32_t>(DSP_cb_HitElement(h, x, y));
    };
    t.gridPoint = DSP_grid_GetSnapPoint;
    t.addPickedItem = SES_model_AddPickedItem;
    t.segmentElement = DSP_seg_ElementOf;
    t.segmentName = DSP_seg_NameOf;
    t.segmentMatrix = DSP_seg_MatrixOf;
    t.openSerial = [](const char* name) { return static_cast<std::int32_t>(SES_port_OpenSerial(name)); };
    // A negative count becomes 0 before the cast. Turned straight into an unsigned size, -1 would
    // be the largest size there is and the read could run far past the buffer. The write entry
    // below clamps for the same reason.
    t.readPort = [](std::int32_t handle, void* buffer, std::int32_t count) {
        return static_cast<std::int32_t>(SES_port_Read(handle, buffer, static_cast<std::size_t>(std::max(count, 0))));
    };
    t.writePortOnce = [](std::int32_t handle, const void* bytes, std::int32_t count) {
        return static_cast<std::int32_t>(
            SES_port_WriteOnce(handle, bytes, static_cast<std::size_t>(std::max(count, 0))));
    };
    t.closePort = [](std::int32_t handle) { SES_port_CloseHandle(handle); };
    // Gives the address of the live switch, so the toolkit can both read and set it. The numbering
    // weaves two blocks together: 0, 2 and 4 are elements 0, 1 and 2 of the drafting settings'
    // array, while 1 and 3 are words of the display list. Any other index gives null, which the
    // caller must test.
    t.unitsSwitch = [](int index) -> std::int16_t* {
        switch (index) {
        case 0: return &DRAFTSET.unitsSwitches[0];
        case 1: return &DISPLIST.ownColours;
        case 2: return &DRAFTSET.unitsSwitches[1];
        case 3: return &DISPLIST.colourByOverlay;
        case 4: return &DRAFTSET.unitsSwitches[2];
        default: return nullptr;
        }
    };
    // Only the factor is stored, as it comes. Nothing is redrawn and no scale shown again here;
    // the toolkit has showScale and redrawAll for that.
    t.setDrawingUnit = [](float unit) { DRAFTSET.unitFactor = unit; };
    t.applySettings = [](std::int32_t kind) { SES_start_ApplySettings(kind, nullptr); };
    t.showScale = DSP_view_ShowScale;
    t.redrawAll = DSP_view_RedrawAll;
    // The drawn word that DSP_draw_Element sets is dropped, since the toolkit's entry has no place
    // for it. The store is given the routine itself and does get the word.
    t.drawElement = [](int kind, int op, const ElementHandle& h) {
        std::int16_t drawn = 0;
        DSP_draw_Element(kind, op, h, drawn);
    };
    t.containerExtents = [](std::int16_t modelValue, float box[4]) -> std::int32_t {
        ExtentWalker walker;
        walker.modelRow = modelValue;
        ExtentBox b;
        DSP_ext_ElementExtents(walker, b);
        // The test is written as a negated "in order" so that it also catches NaN, for which every
        // comparison is false. A box from 10 to 2 fails, while a single point with both edges at 5
        // passes. On -1 the caller's box is untouched.
        if (!(b.xmax >= b.xmin && b.ymax >= b.ymin)) return -1;
        box[0] = b.xmin;
        box[1] = b.ymin;
        box[2] = b.xmax;
        box[3] = b.ymax;
        return 0;
    };
    t.setRedrawOnRequest = DSP_view_SetBusyFlag;
    // The preview record is filled only when the plotter is found; on -1 it keeps its earlier
    // contents. The number is widened into a local first, so the caller's value stays as it was.
    t.findPlotter = [](const char* name, std::int16_t number, PreviewPlotter& p) -> std::int32_t {
        int n = number;
        PlotterEntry e;
        if (PLT_cat_Find(name, n, e) != 0) return -1;
        p.unit = e.unitFactor;
        p.width = e.width;
        p.height = e.height;
        p.xMin = e.xMin;
        p.xMax = e.xMax;
        p.yMin = e.yMin;
        p.yMax = e.yMax;
        // The catalogue's printable area differs from the whole sheet: it has margins.
        p.hasMargins = e.xMin != -e.width || e.xMax != 0 || e.yMin != 0 || e.yMax != e.height ? 1 : 0;
        return 0;
    };
    t.drawingUnit = [] { return DRAFTSET.unitFactor; };
    // The record is copied out, so the toolkit holds no pointer into the sheet's own table. For a
    // type without a record the result is -1 and the caller's record is unchanged.
    t.lineType = [](int type, LineTypeRecord& record) -> std::int32_t {
        const LineTypeRecord* r = EDT_sheet_LineType(type);
        if (!r) return -1;
        record = *r;
        return 0;
    };
    t.itemListFlag = ANN_ilist_GetFlag;
    t.readItemListBlock = ANN_ilist_ReadBlock;
    t.itemListPage = ANN_ilist_PageShown;
    t.runItemListPanel = ANN_ilist_RunPanel;
    t.showMessageOnLine = SES_msg_ShowOnLine;
    t.setCursorMode = SES_pick_SetCursorMode;
    t.setInputCursor = SES_pick_SetInputCursor;
    // Hands out the address of the palette itself, so changes made by the toolkit take effect in
    // the sheet commands directly.
    t.sheetState = [] { return &SHEETPALETTE; };
    // The toolkit's second argument has no counterpart in the sheet's handler and is dropped.
    t.sheetFieldHandler = [](std::int32_t kind, std::int32_t) { EDT_sheet_FieldHandler(kind); };
    t.sheetShowMenuRow = EDT_sheet_ShowMenuRow;
    t.sheetShowPage = EDT_sheet_ShowPage;
    // The size palette's reference pick: the width for new elements.
    t.sheetCheckValue = [](std::int32_t, float, float size) { EDT_width_TakeReference(size); };
    // The toolkit names one class by number, while SES_input_Wait takes a mask, so the number is
    // turned into its bit first. The store and the display get SES_input_Wait itself and must pass
    // masks.
    t.waitForClass = [](std::int16_t cls, std::int16_t& eventWord) {
        SES_input_Wait(SES_input_ClassBit(cls), eventWord);
    };
    t.doubleClick = SES_input_WasDoubleClick;
}

// Completes the toolkit's record and then fills the display's. No entry is set both here and in
// wireToolkitAreas, so neither call undoes the other. One toolkit entry, inViewContainer, is set
// only later, in wireUpper.
void wireToolkitDisplay() {
    wireToolkitAreas();
    ToolkitServices& t = UIT_services();
    t.addHandler = SES_input_AddHandler;
    t.addListener = SES_input_AddListener;
    t.getRawEvent = SES_input_GetRawEvent;
    t.echoTyped = SES_input_EchoTyped;
    t.mouseButtons = SES_input_MouseButtons;
    t.recordEvent = SES_jrnl_Record;
    t.textSession = SES_text_Session;
    t.textSessionActive = SES_text_SessionActive;
    // SES_help_Show is called here with the operation alone and in the help entry with two
    // arguments, so each entry needs a lambda to fix the form of the call.
    t.showHelp = [](std::int32_t operation) { return SES_help_Show(operation); };
    t.findFontNumber = SES_cfg_FindNumber;
    t.findFontKey = SES_cfg_FindByKey;
    // The return type is written out because a lambda without one would return a copy. The
    // reference lets the toolkit see later changes to TEXTCFG.
    t.textConfig = []() -> const TextConfig& { return TEXTCFG; };
    t.runMode = [] { return RunMode; };
    t.layoutExtents = SES_shell_GetLayoutExtents;
    t.interfacePen = DSP_colour_InterfacePen;
    t.setColour = DSP_cmap_SetColour;
    t.penOf = DSP_cmap_PenOf;
    // Only the first colour map is asked; the state of another one does not change the answer.
    t.colourMapLoaded = [] { return COLOURMAPS[0].loaded ? 1 : 0; };
    // The three null arguments say that no further results are wanted; the toolkit uses the
    // returned value alone.
    t.findOrAddColour = [](int r, int g, int b) { return DSP_cmap_FindOrAdd(r, g, b, nullptr, nullptr, nullptr); };
    t.backgroundColour = [] { return COLOURTABLE.background; };
    t.refreshBusy = DSP_busy_Refresh;
    t.isMarkup = DSP_text_IsMarkup;
    t.openKeyFile = DSP_font_OpenKeyFile;
    // The wrapper is needed because the two sides count a search differently; DSP_font_LookupKey
    // set directly would not begin a search at state 0.
    t.lookupKey = ToolkitLookupKey;
    t.keyFileFamily = DSP_font_Family;
    t.closeKeyFile = DSP_font_Reset;
    t.removeHandler = SES_input_RemoveHandler;
    t.setOwner = SES_input_SetOwner;
    t.releaseOwner = SES_input_ReleaseOwner;
    t.owner = SES_input_GetOwner;
    t.enableDevices = SES_input_EnableDevices;
    t.endTextEcho = SES_input_EndTextEcho;
    t.startTextEcho = SES_input_StartTextEcho;
    t.setEchoTarget = SES_input_SetEchoTarget;
    // Of the three values of the echo target only the window is passed on. When the call reports
    // no target the answer is 0, whatever it left in the variables.
    t.echoField = [] {
        std::int32_t window = 0, text = 0, value = 0;
        return SES_input_GetEchoTarget(window, text, value) == 0 ? window : 0;
    };
    t.clearEchoBuffer = SES_input_ClearEchoBuffer;
    t.copyEchoBuffer = SES_input_CopyEchoBuffer;
    t.echoChanged = SES_input_EchoChanged;
    t.getTextPending = SES_input_GetTextPending;
    t.setTextPending = SES_input_SetTextPending;
    t.getEchoState = SES_input_GetEchoState;
    t.setEchoText = SES_input_SetEchoText;
    t.echoReset = SES_input_EchoReset;
    t.resetTypedText = SES_input_ResetTypedText;

    DisplayServices& d = DSP_services();
    d.addListener = SES_input_AddListener;
    d.wait = SES_input_Wait;
    // As with the text configuration, the written reference type matters: the display must work on
    // the session's event itself, not on a copy.
    d.inputEvent = []() -> InputEvent& { return INPEVT; };
    d.lastKey = SES_input_GetLastKey;
    d.readIntegers = SES_num_ReadIntegers;
    d.typedText = SES_text_GetTyped;
    d.showMessage = SES_msg_Show;
    d.clearLine = SES_msg_ClearLine;
    d.showOnLine = SES_msg_ShowOnLine;
    d.setHighlight = SES_msg_SetHighlight;
    d.refreshPromptList = SES_msg_RefreshPromptList;
    d.enableAction = SES_menu_EnableAction;
    d.listWindowOpen = [] { return DLISTWIN.open; };
    d.takeListChoice = SES_dlist_TakeChoice;
    d.showInputPrompt = SES_msg_ShowInputPrompt;
    d.runMode = [] { return RunMode; };
    d.getCurrentEntry = DWF_cur_GetEntry;
    d.setCurrentEntry = DWF_cur_SetEntry;
    d.checkListedDrawing = DWF_file_CheckListedDrawing;
    d.entryHasOMark = DWF_file_EntryHasOMark;
    d.loadListedDrawing = DWF_file_LoadListedDrawing;
    d.getHeaderEntry = DWF_head_GetEntry;
    d.readOwner = DWF_head_ReadOwner;
    d.packName = DWF_fmt_PackName;
    d.askDrawing = DWF_cmd_AskDrawing;
    d.getPromptMode = DWF_cmd_GetPromptMode;
    d.setPromptMode = DWF_cmd_SetPromptMode;
    // Both values are copied out of the detail state in one call, so container and number belong
    // to the same moment.
    d.currentDetail = [](ElementHandle& container, std::int16_t& number) {
        container = DETAILSTATE.container;
        number = DETAILSTATE.number;
    };
    d.plotQuery = PLT_dev_Query;
    d.plotSetColours = PLT_dev_SetColours;
    d.plotLineWidthMode = PLT_dev_LineWidthMode;
    d.plotRecord = PLT_trace_Record;
    d.plotDrawCodePen = PLT_vec_DrawCodePen;
    d.plotPollAbort = PLT_vec_Finish;
    d.plotPolyline = PLT_vec_Polyline;
    d.plotFillPolygon = PLT_vec_FillPolygon;
    d.plotArc = PLT_vec_Arc;
    d.plotFillFaces = PLT_vec_FillFaces;
    d.plotRasterImage = PLT_vec_RasterImage;
    d.plotSetLineAttribute = PLT_vec_SetLineAttribute;
    d.plotSetFillPen = PLT_vec_SetFillPen;
    // Pen and width are read from the plot's output state at each call, so they follow changes
    // made in the middle of a plot.
    d.plotLinePen = [] { return PLOTOUT.linePen; };
    d.plotLineWidth = [] { return PLOTOUT.lineWidth; };
    d.plotScaleFactor = PLT_vec_GetScaleFactor;
    d.plotTextExtent = PLT_vec_TextExtent;
    d.plotFixedLineWidth = PLT_vec_GetLineWidth;
    // Reads bytes 134 and 135 of the header block as one unsigned word. It is read afresh each
    // time, so the display follows a change of the header without being told.
    d.textScaleWord = [] { return le::u16(DWF_head_StateBlock() + kHeaderTextScaleWord); };
    d.showMessageWords = ShowMessageWords;
}

}  // namespace

// ---- session -------------------------------------------------------------------

#include "commands/construct/file.h"
#include "commands/edit/comp.h"
#include "commands/construct/opt.h"
#include "commands/construct/rec.h"
#include "files/path.h"
#include "files/fs.h"
#include "plot/job.h"
#include "plot/trace.h"
#include "platform/clip.h"
#include "raster/clip.h"
#include "raster/dump.h"
#include "session/dlg.h"
#include "loop/cmd.h"
#include "loop/menu.h"
#include "plot/form.h"
#include "loop/sess.h"
#include "store/msg.h"

#include <filesystem>
#include "session/services.h"

// SessionStartPlot is declared with the session's entry size but picks the fields out with the
// drawing files' offsets. This check is what makes mixing the two allowed.
static_assert(kSessionEntryBytes == kDrawingEntryBytes && kSessionEntryIdOffset == kEntryIdentifierOffset &&
              kSessionEntryIdChars == kEntryIdentifierChars);

namespace {

void SessionSetConstructGridSpacing(float spacing) { CONOPTIONS.gridSpacing = spacing; }

// A text field of a drawing entry into a plot entry's field (terminated).
void entryText(const std::uint8_t* entry, int offset, int width, char* out) {
    // The terminator goes right behind the text: with a length of 4 it lands in out[4]. The
    // receiving field therefore needs one byte more than the longest text the entry can hold.
    const int n = dwent::textLength(entry, offset, width);
    std::memcpy(out, entry + offset, static_cast<std::size_t>(n));
    out[n] = '\0';
}

// The print dialogs' plot: the current drawing on the built-in device of the mode.
std::int32_t SessionStartPlot(const PrintRequest& request, const std::uint8_t entry[kSessionEntryBytes],
                              const std::int32_t options[3]) {
    PlotRequest r;
    // The request's fields are fixed arrays that may be filled to the last character without a
    // terminator. strnlen stops at the array's end, where a plain string assignment would read on.
    r.deviceName.assign(request.outputName, strnlen(request.outputName, sizeof request.outputName));
    r.jobText.assign(request.secondText, strnlen(request.secondText, sizeof request.secondText));
    r.copies = request.copies;
    PlotDrawingEntry e;
    e.drive = static_cast<char>(entry[kEntryDriveOffset]);
    entryText(entry, kEntryDirectoryOffset, kEntryDirectoryChars, e.directory);
    entryText(entry, kEntryDirFileOffset, kEntryDirFileChars, e.field);
    // The identifier is copied at its full width, with any blanks in it, while drive directory and
    // directory file above are cut to the length of their text.
    std::memcpy(e.id, entry + kEntryIdentifierOffset, kEntryIdentifierChars);
    e.id[kEntryIdentifierChars] = '\0';
    PlotOptions o;
    // The three option words are read by position: 0 is the mode, 1 the object-one switch, 2 the
    // top-level switch. A caller that fills them in another order selects a different plot without
    // any error.
    o.mode = options[0];
    o.objectOne = options[1];
    o.topLevel = options[2];
    // The entry and the options are locals of this function, so their addresses are good only
    // until it returns.
    return PLT_job_StartInteractive(r, nullptr, e, &o);
}

// Fills the session's record and also sets two hooks that lie outside it: the clipboard's image
// reducer and the shell's runEntry. Someone looking for every connection of the session has to
// look at those as well as at SES_services().
void wireSession() {
    SessionServices& s = SES_services();
    s.selectCommand = SES_cmd_Select;
    s.dumpRequest = RAS_dump_Request;
    s.pasteDialog = RAS_clip_PasteDialog;
    // The clipboard belongs to the platform folder and has no services record here; it takes this
    // one routine through a setter of its own.
    PF_clip_SetImageReducer(RAS_clip_ReduceImage);
    s.workFilePath = DWF_path_WorkFilePath;
    s.writeChecked = CON_file_WriteChecked;
    s.recordKeyword = CON_rec_Keyword;
    s.resetConstructOptions = CON_opt_ResetWords;
    s.setCompositeSizes = EDT_comp_SetStartSizes;
    s.setConstructGridSpacing = SessionSetConstructGridSpacing;
    s.traceOpen = PLT_trace_Open;
    s.traceFile = [] { return PLTTRACE; };
    s.currentEntry = DWF_cur_GetEntry;
    s.checkAccess = [](const char* path, std::int32_t mode) -> std::int32_t { return DWF_fs_CheckAccess(path, mode); };
    s.startPlot = SessionStartPlot;
    s.endSession = SES_sess_End;
    // The 0 does not tell whether a form came up. FilesOpenDeviceForm, which needs to know, looks
    // at PLOTFORM.form after the same call.
    s.plotForm = [](const char* name, std::int32_t page) -> std::int32_t {
        PLT_form_Open(name, page);
        return 0;
    };
    s.sheetShowStatus = EDT_sheet_ShowStatus;
    s.sheetRedrawAll = EDT_sheet_RedrawAll;
    // A recording starts with command 6's line-type menu at its start values
    // and no option to resume.
    s.recorderStarted = [] {
        EDT_ltype_Reset();
        // The word is cleared after the reset, so it is 0 at the start of a recording whatever the
        // reset leaves in it.
        F6STATE.resume = 0;
        RECWIDTHRESET = 1;
    };
    // The overview window's entry builds the graph of the curve last shown.
    s.overviewBuild = [] {
        // A number of 0 means that no curve is held, and the overview then builds nothing.
        if (OVERVIEWCURVE.number != 0) EDT_curve_Build(OVERVIEWCURVE, 1);
    };
    // The button panels run their buttons' entries as the menu bar does.
    SHELL.runEntry = [](std::int32_t type, std::int32_t code, const char* text, std::int16_t* eventWord) {
        std::int32_t selected = 0;
        std::int16_t local = 0;
        // Both arms are variables of the same type, so the expression names one of them and does
        // not make a copy. The entry thus works on the caller's event word when there is one, and
        // on the local when the pointer is null. The selected value is not passed back.
        SES_menu_RunEntry(type, code, text, selected, eventWord ? *eventWord : local);
    };
}

}  // namespace

// ---- commands, drawing files, raster, plot, host exchange, display service ------

#include "commands/annotate/sel.h"
#include "commands/construct/geom.h"
#include "commands/edit/services.h"
#include "commands/edit/vis.h"
#include "commands/inquire/geom.h"
#include "commands/annotate/fence.h"
#include "commands/inquire/services.h"
#include "commands/inquire/list.h"
#include "commands/inquire/math.h"
#include "commands/inquire/services.h"
#include "commands/construct/geom.h"
#include "commands/construct/elem.h"
#include "files/services.h"
#include "hostx/code.h"
#include "hostx/ctl.h"
#include "hostx/file.h"
#include "hostx/prof.h"
#include "hostx/names.h"
#include "ofi/ofi.h"
#include "plot/cat.h"
#include "plot/drivers/drivers.h"
#include "plot/list.h"
#include "plot/msg.h"
#include "plot/out.h"
#include "plot/ovl.h"
#include "plot/prev.h"
#include "plot/services.h"
#include "plot/vec.h"
#include "loop/sess.h"

namespace {

// The drawing header conversion looks a drawing name up in the host
// exchange's name list (by name, mode 2).
std::int16_t FilesLookupName(const char name[20], std::int32_t& number) {
    // Exactly 20 characters are taken, so the name needs no terminator and trailing blanks stay
    // part of the text that is looked up.
    std::string text(name, 20), field;
    std::int32_t found = 0;
    // Starts as a failure code: only a lookup that sets the status to 0 counts as found. In every
    // other case the caller's number is left alone and the status is returned.
    std::int16_t status = 3;
    HX_names_Lookup(2, text, found, field, status);
    if (status == 0) number = found;
    return status;
}

// A blank for a marked lead byte while the option is set: the two-byte
// conversion is off.
void FilesSetBlankOption(std::int16_t value) { HxTwoByteConversion = value == 0; }

// The plot frame takes its plotters from the plotting subsystem's catalogue.
std::int32_t FilesPlotterCount(std::int32_t reload, std::int32_t& count) {
    int n = 0;
    // The count is passed on even when the result reports a failure; it is then 0 unless the
    // catalogue set something else. The caller should test the result before using it.
    const int r = PLT_cat_Count(reload, n);
    count = n;
    return r;
}
// Copies one catalogue entry field by field into the drawing files' own type, so that folder needs
// no plotting header. On -1 the caller's record is unchanged.
std::int32_t FilesPlotterEntry(std::int32_t index, FilesPlotter& p) {
    PlotterEntry e;
    if (PLT_cat_GetEntry(index, e) != 0) return -1;
    p.x = e.value1;
    p.y = e.value2;
    p.width = e.width;
    p.height = e.height;
    p.unitFactor = e.unitFactor;
    p.format = e.formatFlag;
    p.kind = e.kind;
    // A name longer than the field is cut and still ends with a terminator.
    std::snprintf(p.name, sizeof p.name, "%s", e.name.c_str());
    p.number = e.number;
    return 0;
}

// The list plot's devices are the plotting subsystem's definition files, and
// its drawings are plotted with the session's state kept around the plot.
std::int32_t FilesListDevices(std::vector<FilesDevice>& devices) {
    devices.clear();
    std::vector<DefinitionPair> pairs;
    if (PLT_dev_ListDefinitions(pairs) != 0) return -1;
    for (const DefinitionPair& d : pairs) devices.push_back({d.path, d.description});
    // No definition at all gives -1 just like a failed listing, so a caller that gets 0 can count
    // on at least one device.
    return devices.empty() ? -1 : 0;
}
// The plot list of the drawing files' drawings: a member is an overlay of
// the main drawing before it; a frame handed over is the drawing's settings.
std::vector<PlotListNode> FilesPlotList(const std::vector<FilesPlotDrawing>& drawings) {
    // The order of the drawings is kept, and it carries meaning: an overlay belongs to the nearest
    // main drawing before it. For main, member, member, main the roles are 0, 1, 1, 0, and both
    // overlays go with the first drawing.
    std::vector<PlotListNode> list;
    for (const FilesPlotDrawing& d : drawings) {
        PlotListNode n;
        n.entry.role = d.member ? 1 : 0;
        n.entry.drive = static_cast<char>(d.entry[kEntryDriveOffset]);
        // The precision limits the read to four bytes, because the field in the entry has no
        // terminator and the next field follows. The six characters of the directory file below
        // are limited in the same way.
        std::snprintf(n.entry.directory, sizeof n.entry.directory, "%.4s",
                      reinterpret_cast<const char*>(d.entry + kEntryDirectoryOffset));
        std::snprintf(n.entry.field, sizeof n.entry.field, "%.6s",
                      reinterpret_cast<const char*>(d.entry + kEntryDirFileOffset));
        std::memcpy(n.entry.id, d.entry + kEntryIdentifierOffset, kEntryIdentifierChars);
        n.entry.id[kEntryIdentifierChars] = '\0';
        // Without a frame the node keeps the settings it was created with; the frame's bytes are
        // not looked at.
        if (d.withFrame) n.settings = PLT_set_Unpack(d.frame);
        list.push_back(n);
    }
    return list;
}
// Common message 192: "Plotted to" and the files a plot from the menus
// wrote, in a field of this many characters.
constexpr std::int16_t kMsgPlotted = 192;
constexpr std::size_t kPlottedFieldChars = 68;

// Says where a plot went: the first file it wrote, and the last one's name
// when there are more; the full path when it fits the field, else the
// names as written. A plot to a port or a command's input writes no file
// and says nothing here.
void showPlottedFiles(std::size_t before) {
    const std::vector<std::string>& files = PLT_out_WrittenFiles();
    // The list only tells new files from old ones by position: the caller notes its size before
    // plotting, and entries from that index on belong to this plot. An unchanged size means that
    // nothing was written.
    if (files.size() <= before) return;
    const std::string& first = files[before];
    // With 2 files before the plot and 5 after it, first is files[2] and last becomes " ... " and
    // the bare name of files[4]. With a single new file last is empty and the text is just that
    // path.
    const std::string last =
        files.size() - before > 1 ? " ... " + std::filesystem::path(files.back()).filename().string() : "";
    std::error_code ec;
    // The form with an error code is used so that a path that cannot be resolved does not throw
    // once the plot is done; the error leads to the names as written instead.
    std::string text = std::filesystem::absolute(first, ec).string() + last;
    // The whole text is measured, including the last file's name: a full path of 60 characters,
    // the separator of 5 and a name of 10 make 75, more than 68, so the names as written are
    // shown. That second text is not measured again.
    if (ec || text.size() > kPlottedFieldChars) text = first + last;
    MS_msg_ShowMessageText(kMsgPlotted, text.c_str());
}

std::int32_t FilesPlotDrawings(const std::string& device, std::int32_t copies, const std::string& jobText,
                               const std::vector<FilesPlotDrawing>& drawings) {
    PlotRequest request;
    // Device name and job text are each held to 255 characters; shorter strings pass unchanged,
    // since substr stops at the end.
    request.deviceName = device.substr(0, 255);
    request.jobText = jobText.substr(0, 255);
    request.copies = copies;
    std::vector<PlotListNode> list = FilesPlotList(drawings);
    // Must be read before the plot starts, because the job adds its files to this same list. Taken
    // afterwards, the new files would look like old ones and no message would appear.
    const std::size_t before = PLT_out_WrittenFiles().size();
    const std::int32_t r = PLT_job_PlotCurrentFromForm(request, list);
    if (r == 0) showPlottedFiles(before);
    return r;
}
// The list plot's preview of a sheet: drawn in the plot's preview window,
// nothing written; no drawings take the preview away.
std::int32_t FilesPreviewDrawings(const std::string& device, const std::vector<FilesPlotDrawing>& drawings) {
    // An empty list is a request of its own and returns what the removal returns, while a
    // preview's result is reduced to 0 or -1.
    if (drawings.empty()) return PLT_prev_Remove();
    PlotRequest request;
    request.deviceName = device.substr(0, 255);
    return PLT_job_PreviewCurrent(request, FilesPlotList(drawings)) == 0 ? 0 : -1;
}

// The job queue lists, cancels and reads the plotting subsystem's job files:
// code 1 the user's own (filter 1), 2 the named device's jobs (filter 2).
std::int32_t FilesListJobs(const std::string& device, std::int32_t code, std::vector<FilesJob>& jobs) {
    jobs.clear();
    std::vector<JobListEntry> entries;
    int count = 0;
    // Codes other than 1 and 2 list with filter 0.
    const int filter = code == 1 ? 1 : code == 2 ? 2 : 0;
    const int r = PLT_job_List(device.c_str(), filter, entries, count);
    if (r < 0) {
        // An empty or missing job directory: no jobs, not a failure.
        return ::access(PLT_job_Directory().c_str(), F_OK) == 0 ? 0 : -1;
    }
    // The jobs are copied into the caller's vector before the plotting subsystem gets its entries
    // back; reading them after PLT_job_FreeList would be too late. The result is the number of
    // jobs copied, so 0 is a valid answer and not a failure.
    for (const JobListEntry& e : entries) jobs.push_back({e.path, e.head, false});
    PLT_job_FreeList(entries, count);
    return static_cast<std::int32_t>(jobs.size());
}
// The device set-up form of the plotting subsystem for a definition file.
// A form open already is not opened again: with callbacks of its own a
// caller is refused then (its callbacks would wait for another opening).
std::int32_t FilesOpenDeviceForm(const std::string& device, std::int32_t page, InputHandler check,
                                 void (*closed)()) {
    // A caller without callbacks gets 0 when a form is already up, because a form on the screen is
    // all it asked for.
    if (PLOTFORM.form >= 0) return check || closed ? -1 : 0;
    // The callbacks are set before the form opens, so they are in place from its first event on.
    PLT_form_SetCallbacks(check, closed);
    PLT_form_Open(device.empty() ? nullptr : device.c_str(), page);
    // PLOTFORM.form tells whether the opening worked: 0 or more is an open form. If there is none,
    // the callbacks are taken back, so that they cannot run for a form someone else opens later.
    if (PLOTFORM.form >= 0) return 0;
    PLT_form_SetCallbacks(nullptr, nullptr);
    return -1;
}
std::int32_t FilesCancelJob(const std::string& path) { return PLT_job_ReadStatus(1, path); }
// The number of lines the reader counts is dropped; the caller gets the text and the result.
std::int32_t FilesJobText(const std::string& path, std::string& text) {
    int lines = 0;
    return PLT_job_ReadTextFile(path, text, lines);
}

// A list plot's report file: a new numbered one in the report directory,
// made and closed for the drawing files to write.
std::int32_t FilesNewReport(std::string& path) {
    // Cleared first, so the test at the end sees only a path given by this opening. Success needs
    // all three: the file opened, the file closed and a path that is not empty.
    path.clear();
    if (PLT_rpt_Open(path) != 0) return -1;
    return PLT_rpt_Close() == 0 && !path.empty() ? 0 : -1;
}

// The immediate plot of the current drawing: switch 1 plots the whole
// screen (the top-level objects), switch 2 the drawing area (object 1),
// neither the view of the current screen-menu button.
std::int32_t FilesPlotInteractive(const std::string& device, std::int32_t copies, const std::string& jobText,
                                  const std::uint8_t* entry, const std::int16_t switches[2]) {
    PlotRequest request;
    request.deviceName = device.substr(0, 255);
    // The job text is held to 128 characters here, not to the 255 of the list plot.
    request.jobText = jobText.substr(0, 128);
    request.copies = copies;
    PlotDrawingEntry e;
    // The entry is optional. Without one the plot is started with an empty entry, and no drawing
    // is named in the request.
    if (entry) {
        e.drive = static_cast<char>(entry[kEntryDriveOffset]);
        std::snprintf(e.directory, sizeof e.directory, "%.4s", reinterpret_cast<const char*>(entry + kEntryDirectoryOffset));
        std::snprintf(e.field, sizeof e.field, "%.6s", reinterpret_cast<const char*>(entry + kEntryDirFileOffset));
        std::memcpy(e.id, entry + kEntryIdentifierOffset, kEntryIdentifierChars);
        e.id[kEntryIdentifierChars] = '\0';
    }
    PlotOptions options;
    // A null pointer for the switches counts as both off. Each switch is reduced to 0 or 1, and if
    // both are set both options are passed on.
    options.topLevel = switches && switches[0] ? 1 : 0;
    options.objectOne = switches && switches[1] ? 1 : 0;
    // Noted before the job starts, as in FilesPlotDrawings, so that the message names only this
    // plot's files. A failed start returns -1 and shows no message here.
    const std::size_t before = PLT_out_WrittenFiles().size();
    if (PLT_job_StartInteractive(request, nullptr, e, &options) != 0) return -1;
    showPlottedFiles(before);
    return 0;
}

// The catalogue's member list of a host transfer file: every member.
std::int32_t FilesListHostMembers(const char* path, std::int32_t capacity, std::vector<FilesHostMember>& members) {
    members.clear();
    std::vector<HxMember> list;
    // The pattern has as many characters as the identifier, 20. A negative capacity becomes 0,
    // since the cast alone would turn it into a huge number.
    const int r = HX_file_ListMembers(path, "????????????????????", static_cast<std::size_t>(std::max(capacity, 0)), list);
    for (const HxMember& m : list) {
        FilesHostMember f;
        // Each copy stops at the shorter of the text and the field. A text of 12 characters fills
        // 12 bytes, and the rest of the field stays as it was created.
        std::memcpy(f.id, m.id.data(), std::min<std::size_t>(m.id.size(), 20));
        std::memcpy(f.field, m.field.data(), std::min<std::size_t>(m.field.size(), 6));
        members.push_back(f);
    }
    // The members found are handed over whatever the result is, so the caller has to read it as
    // well as the vector.
    return r;
}

// The catalogue's send run: the one drawing of the entry, exported as the
// work model holds it (the exchange-call mode word says so).
std::int32_t FilesWriteSendControl(const std::string& control, const std::string& transfer, const std::string& report,
                                   const ExchangeSettings& settings, const std::uint8_t* entry) {
    HxListEntry e;
    e.drive = static_cast<char>(entry[kEntryDriveOffset]);
    std::memcpy(e.directory, entry + kEntryDirectoryOffset, 4);
    std::memcpy(e.field, entry + kEntryDirFileOffset, 6);
    std::memcpy(e.id, entry + kEntryIdentifierOffset, 20);
    // The location is the drawing's own entry with its directory-file field emptied: it still
    // gives the drive and the directory. It has to be copied after the entry is filled.
    HxListEntry location = e;
    location.field[0] = '\0';
    // The report comes before the transfer file in this call, and after it in WriteListControl
    // below. All three are strings, so a mix-up would compile and send the output to the wrong
    // file.
    return HX_ctl_WriteTransferControl(control, report, transfer, location, 1, settings, {e});
}
std::int32_t FilesWriteReceiveControl(const std::string& control, const std::string& transfer,
                                      const std::string& report, const ExchangeSettings& settings,
                                      const std::uint8_t* entry) {
    // Only drive, directory and identifier are set. The directory-file field, which the send run
    // fills, stays as the entry was created.
    HxListEntry e;
    e.drive = static_cast<char>(entry[kEntryDriveOffset]);
    std::memcpy(e.directory, entry + kEntryDirectoryOffset, 4);
    std::memcpy(e.id, entry + kEntryIdentifierOffset, 20);
    // The caller's settings are constant, so the list flag is cleared in a copy and the caller's
    // own value survives the run.
    ExchangeSettings s = settings;
    s.list_flag = 0;
    return HX_ctl_WriteListControl(control, transfer, report, s, {e});
}
std::int32_t FilesRunExchange(const std::string& control, std::int16_t modeWord) {
    // The mode word goes to the exchange through a global, so it must be set before the job runs.
    // It is put back to 0 at the end on success and on failure alike, so a later run does not
    // inherit it.
    ExchangeRunMode = modeWord;
    int err = 0;
    HX_code_LoadTables(3, err);
    // Stays -1 when the code tables cannot be loaded; the job is then not started.
    std::int32_t r = -1;
    if (err == 0) {
        // The job takes its arguments in the form of a program's main: two changeable strings and
        // a closing null pointer. The strings are local copies because the control path is
        // constant, and they outlive the call.
        std::string job = "kvxfr", path = control;
        char* argv[] = {job.data(), path.data(), nullptr};
        r = HX_job_Run(2, argv);
        // A receive run keeps the member it read in the store; a drawing
        // status of 2 or more says none was kept (a damaged member, or none
        // of the identifier).
        if (r > 0 && EXCHCTL.mode >= 1 && EXCHCTL.mode <= 3 && EXCHCTL.drawing_status >= 2) r = -1;
    }
    // Runs even after a failed load, so whatever part of the tables was read is given back too.
    HX_code_FreeTables();
    ExchangeRunMode = 0;
    return r;
}
std::string FilesProfilePath() { return HX_prof_Path(); }
std::int32_t FilesReadProfile(ExchangeSettings& s) {
    HX_prof_Read(HX_prof_Path(), s);
    return 0;
}
std::int32_t FilesWriteProfile(const ExchangeSettings& s) { return HX_prof_Write(HX_prof_Path(), s); }

// Connects the remaining folders: construction, annotation, host exchange, inquiry, drawing files,
// plot and edit. Commands of one folder use routines of another in both directions, and these
// records keep their headers apart. Besides the assignments, the command names are handed out
// first and the renderer is attached last.
void wireUpper() {
    // Menu entries, buttons and the customisation sub-form's command list
    // name commands by the names of the command table.
    SES_cmd_HandNames();

    // Construction and annotation serve each other here: each mirrors its own kind of element and
    // calls the other for the rest. Direct includes would make the two folders depend on each
    // other in a circle.
    CON_services().mirrorElement = ANN_edit_MirrorElement;
    CON_services().mirrorDimension = ANN_edit_MirrorDimension;
    CON_services().fenceOutline = [] { return FENCE.element; };
    ANN_services().mirrorElement = CON_geom_MirrorElement;
    ANN_services().mirrorPoint = CON_geom_MirrorPoint;
    ANN_services().elementDistance = CON_geom_ElementDistance;
    ANN_services().curveLength = INQ_geom_CurveLength;

    HostxServices& hostx = HX_services();
    hostx.dimRebuild = ANN_dim_Rebuild;
    hostx.dimRegenerateGeometry = ANN_dim_RegenerateGeometry;
    hostx.dimRegenerateText = ANN_dim_RegenerateText;
    hostx.arcParameters = INQ_geom_ArcParameters;
    hostx.curveLength = INQ_geom_CurveLength;
    // The outcome reaches the caller through status alone, as the lambda returns nothing, so
    // status has to be tested before the copy is used.
    ANN_services().curveCopy = [](const ElementHandle& h, ElementHandle& copy, Status& status) {
        // A copy at distance 0: the curve itself in the current model.
        const float points[4] = {0, 0, 0, 0};
        float distance = 0;
        CON_geom_OffsetElement(0, kOffsetGiven, h, ElementHandle{}, points, distance, copy, status);
    };
    ANN_services().fencePointInside = CON_fence_PointInside;
    ANN_services().fenceAddSelected = CON_fence_AddSelected;
    ANN_services().fenceRemoveSelected = CON_fence_RemoveSelected;
    ANN_services().invertSelection = CON_sel_InvertSelection;
    ANN_services().compositeGroup = [] { return COMPSTATE.attribute; };
    ANN_services().curveEndLines = CON_geom_CurveEndLines;
    ANN_services().detachMembers = CON_elem_DetachMembers;
    ANN_services().searchPath = CON_file_SearchPath;
    ANN_services().refreshAll = EDT_view_RefreshAll;
    ANN_services().selectListedDrawing = DWF_cur_SelectListedDrawing;
    ANN_services().headerEntry = DWF_head_GetEntry;
    ANN_services().currentEntry = DWF_cur_GetEntry;
    // The result of DWF_cur_SetEntry is dropped for the annotation commands. The store, the
    // display and the edit commands are given the routine itself.
    ANN_services().setCurrentEntry = [](const std::uint8_t entry[kDrawingEntryBytes]) { DWF_cur_SetEntry(entry); };
    ANN_services().checkDrive = DWF_fs_CheckDrive;
    ANN_services().checkDirectory = DWF_dir_CheckDirectory;

    InquireServices& inquire = INQ_services();
    inquire.elementDistance = CON_geom_ElementDistance;
    inquire.curveNormalAt = CON_geom_CurveNormalAt;
    // Command 23's fence option draws and selects with command 10's fence.
    inquire.fencePolygon = [] { return FENCE.polygon; };
    inquire.fenceCount = [] { return FENCE.count; };
    // The closed word is cleared after the reset, so the fence is open for new points whatever the
    // reset leaves there.
    inquire.fenceReset = [] {
        ANN_fence_Reset();
        FENCE.closed = 0;
    };
    inquire.fenceAttach = [](const ElementHandle& curve) { FENCE.element = curve; };
    inquire.fenceAddPoint = ANN_fence_AddPoint;
    inquire.fenceRemoveLastPoint = ANN_fence_RemoveLastPoint;
    inquire.fenceInputPoints = ANN_fence_InputPoints;
    // ANN_edit_ForEachModel takes no arguments, so what to select is set in the shared fence
    // first: inside on, window off. Both words stay that way afterwards, also for command 10,
    // which uses the same fence.
    inquire.fenceSelectInModels = [] {
        FENCE.inside = 1;
        FENCE.window = 0;
        ANN_edit_ForEachModel();
    };
    inquire.fenceNextSelected = ANN_fence_NextSelected;

    FilesServices& files = DWF_services();
    files.starting = SES_sess_Starting;
    files.saveState = SES_sess_SaveState;
    files.listCommand = INQ_list_Command;
    files.currentDetail = EDT_detail_CurrentNumber;
    files.keepDetail = EDT_detail_KeepAfterPack;
    files.setPlotScaleFactor = PLT_vec_SetScaleFactor;
    files.lookupName = FilesLookupName;
    files.setBlankOption = FilesSetBlankOption;
    files.startProgram = SES_menu_StartProgram;
    files.enableInteractive = SES_cmd_EnableInteractive;
    files.plotterCount = FilesPlotterCount;
    files.plotterEntry = FilesPlotterEntry;
    files.listDevices = FilesListDevices;
    files.plotDrawings = FilesPlotDrawings;
    files.previewDrawings = FilesPreviewDrawings;
    files.listJobs = FilesListJobs;
    files.cancelJob = FilesCancelJob;
    files.jobText = FilesJobText;
    files.listHostMembers = FilesListHostMembers;
    files.writeSendControl = FilesWriteSendControl;
    files.writeReceiveControl = FilesWriteReceiveControl;
    files.runExchange = FilesRunExchange;
    files.profilePath = FilesProfilePath;
    files.readProfile = FilesReadProfile;
    files.writeProfile = FilesWriteProfile;
    files.profileDefaults = HX_prof_Defaults;
    files.newReport = FilesNewReport;
    files.plotInteractive = FilesPlotInteractive;
    files.openDeviceForm = FilesOpenDeviceForm;

    PLT_services().installDriver = PLT_drv_InstallByType;

    EditServices& edit = EDT_services();
    edit.invertMatrix = INQ_math_InvertMatrix;
    edit.shoulderOfSpan = INQ_geom_ShoulderOfSpan;
    edit.circleVisible = INQ_geom_CircleVisible;
    edit.highlightGroup = ANN_sel_HighlightGroup;
    edit.showOrRefresh = ANN_sel_ShowOrRefresh;
    edit.askDrawing = DWF_cmd_AskDrawing;
    edit.loadIntoModel = DWF_file_LoadIntoModel;
    // The same routine is set again as composeId further down. The edit commands may call either
    // entry, so a replacement has to be made in both places.
    edit.composeIdentifier = DWF_id_Compose;
    edit.checkDrawing = DWF_file_CheckDrawingOk;
    edit.deleteContainerElements = CON_elem_DeleteContainerElements;
    edit.detachMembers = CON_elem_DetachMembers;
    edit.composeId = DWF_id_Compose;
    edit.transformDimension = ANN_edit_TransformDimension;
    edit.transformElement = ANN_edit_TransformElement;
    edit.getCurrentEntry = DWF_cur_GetEntry;
    edit.setCurrentEntry = DWF_cur_SetEntry;
    edit.checkDirectory = DWF_dir_CheckDirectory;
    edit.drawingFileCommand = DWF_cmd_DrawingFileCommand;
    edit.catalogueList = [](int kind, std::uint8_t* entry) { return DWF_cat_ListCommand(kind, entry); };
    edit.resetListHeader = DWF_head_ResetForList;
    edit.selectListedDrawing = DWF_cur_SelectListedDrawing;
    // The lambda adds const to the block's type: the edit commands may read the header but not
    // write to it, while the store is given DWF_head_StateBlock as it is.
    edit.drawingHeader = []() -> const std::uint8_t* { return DWF_head_StateBlock(); };
    // This entry and the next belong to records that were filled further up or by an earlier step.
    // They are single assignments into those records, so nothing set before is lost.
    INQ_services().sampleInterval = CON_geom_VisibleArcChords;
    UIT_services().inViewContainer = EDT_view_InContainer;

    // Unlike the entries above, this is a call that acts at once.
    OFI_ofi_AttachRenderer();
}

}  // namespace

// Has to run before anything calls through a services record, because the entries are set nowhere
// else in these four steps' place. The first two steps only store routines; wireSession and
// wireUpper also call into other subsystems, and wireUpper adds to the toolkit record that
// wireToolkitDisplay has filled. A new entry belongs in the step of the folder whose record it
// extends.
void KVD_wire_Services() {
    wireStore();
    wireToolkitDisplay();
    wireSession();
    wireUpper();
}
