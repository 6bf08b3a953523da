// toolkit/services.cpp — the toolkit's services table and the defaults it
// starts with: nothing registered or recorded, no typed-text session, no help
// file, an empty text configuration, run mode 0, and no colour, busy window,
// markup code or font key file.
#include "toolkit/services.h"

#include "common/textcfg.h"
#include "common/types.h"
#include "toolkit/obj.h"

namespace {

// Keeps nothing of the handler it is given; noListener and notRegistered follow the same line, so
// a removal after a registration still answers 2.
std::int32_t noHandler(std::int32_t, std::int32_t, InputHandler) { return 1; }
std::int32_t noListener(InputHandler) { return 1; }

// Without the session the toolkit keeps a raw event record of its own, so
// that what an echo loop leaves there can still be read back.
void ownRawEvent(RawEvent*& raw) {
    // One static record serves each caller. UIT_rawEvent dereferences the pointer without a test,
    // so this default must always set it, and to storage that outlives the call.
    static RawEvent record;
    raw = &record;
}

std::int32_t noEcho(std::int32_t, std::int32_t, const char*) { return -1; }
std::int32_t buttonsNotGiven() { return 0; }
void notRecorded(const RawEvent*, const std::int16_t&) {}
// 2 is the table's answer for a handler registered nowhere.
std::int32_t notRegistered(InputHandler) { return 2; }
// Without the session exclusive input is kept here, so that the toolkit's
// pop-ups still close when it is released.
struct OwnOwner {
    // -1 marks input as free; ids from 0 upwards can own it. The release callback may be null, in
    // which case ownership ends silently.
    std::int32_t id = -1;
    OwnerRelease release = nullptr;
};
// The single record behind setOwnOwner, releaseOwnOwner and ownOwnerId. These three share its
// state, so a program that replaces one of their table entries needs to replace all three.
OwnOwner& ownOwner() {
    static OwnOwner o;
    return o;
}
// Ends ownership and tells the former owner. Returns 0 also when nobody owned the input.
std::int32_t releaseOwnOwner() {
    OwnOwner& o = ownOwner();
    // The owner is copied and the record cleared before the callback runs. Inside the callback
    // owner() therefore already gives -1, and a nested release finds nothing to do instead of
    // calling the same callback again without end.
    const OwnOwner was = o;
    o = OwnOwner{};
    if (was.id >= 0 && was.release) was.release(was.id);
    return 0;
}
// Hands ownership over, releasing the former owner first: after (5, a), a call with (7, b) runs
// a(5) and then stores 7. A negative id only releases, so (-1, null) would next run b(7) and leave
// the input free.
std::int32_t setOwnOwner(std::int32_t id, OwnerRelease release) {
    // The present owner asking again changes nothing: its callback is not run, and the first
    // release callback stays in force even if another is passed now.
    if (ownOwner().id == id && id >= 0) return 0;
    releaseOwnOwner();
    if (id >= 0) ownOwner() = {id, release};
    return 0;
}
std::int32_t ownOwnerId() { return ownOwner().id; }
void devicesAlwaysOn(std::int32_t) {}

// Without the session the echo is only a field word and an empty buffer.
std::int32_t& ownEchoField() {
    static std::int32_t field = 0;
    return field;
}
std::int32_t endOwnEcho(std::int32_t) { return 0; }
std::int32_t startOwnEcho() { return 0; }
// Only the field is kept; the text object and the value are dropped, since no echo is drawn that
// would need them.
std::int32_t setOwnEcho(std::int32_t field, std::int32_t, std::int32_t) {
    ownEchoField() = field;
    return 0;
}
std::int32_t ownEchoFieldNow() { return ownEchoField(); }
std::int32_t clearOwnBuffer(std::int32_t) { return 0; }
// The result is length + 1, so an empty text gives 1, not 0. A null destination is accepted and
// gives the same result.
std::int32_t copyOwnBuffer(char* destination) {
    if (destination) destination[0] = '\0';
    return 1;
}
std::int32_t ownEchoUnchanged() { return 0; }

void noTextSession(std::int32_t, const void*, std::int32_t, std::int32_t) {}
std::int32_t textSessionIdle() { return 0; }
std::int32_t noHelp(std::int32_t) { return 0; }
TextConfigEntry* noFontNumbered(std::int32_t) { return nullptr; }
TextConfigEntry* noFontKeyed(const char*) { return nullptr; }
// Returned by reference, so the empty configuration has to be static; a local one would be gone
// before the caller read it.
const TextConfig& emptyTextConfig() {
    static const TextConfig none;
    return none;
}
std::uint8_t interactiveSession() { return 0; }
// The four numbers are zeroed besides the -1 result, so a caller that reads them anyway finds
// defined values. The array parameter is really a pointer, hence the null test.
std::int32_t noLayoutExtents(float extents[4]) {
    if (extents) extents[0] = extents[1] = extents[2] = extents[3] = 0;
    return -1;
}

// The pen argument is left as it was; the caller must test for -1 before using it.
std::int32_t noInterfacePen(int, std::int32_t&) { return -1; }
std::int16_t noColour(std::int32_t, int) { return -1; }
std::int32_t noPen(int) { return -1; }
std::int32_t noColourMap() { return 0; }
std::int32_t noColourAdded(int, int, int) { return -1; }
std::int16_t noBackground() { return 0; }
void noBusyWindow(std::int32_t) {}
std::int16_t noMarkup(std::int32_t) { return 0; }
std::int16_t noKeyFile(const char*) { return 0; }
std::int32_t noKeyCode(const char*, std::int32_t&) { return -1; }
std::string noFamily() { return {}; }
void nothingToClose() {}

// Every pointer in the view is null, so callers have to test a member before indexing it.
MessageLinesView noMessageLines() { return {}; }
void nothingToRedraw() {}
// Without the session a key word is its code; a segment (top bits set) names none.
std::int32_t plainKeyCode(std::int32_t word) { return (word & 0x70000000) == 0 ? word : -1; }
const char* noLabel(std::int32_t) { return nullptr; }
std::int32_t noInternalCommand(std::int32_t, std::int16_t*) { return 0; }
void noToggle() {}
void noKeyCall(std::int32_t) {}
std::int32_t noHelpValue(std::int32_t, std::int32_t) { return 0; }
std::int32_t noHighlight(const ElementHandle&, int) { return 0; }
// Removing the marker clears the caller's handle; drawing leaves it alone, because no picture was
// made that it could name.
void noPickCursor(std::int32_t mode, std::int32_t& picture, const float*) {
    if (mode == 0) picture = 0;
}
void refreshShownWindows();
bool noPlotZoom(float&) { return false; }
std::int32_t sameWeight(const std::int16_t*) { return 128; }
// -1 rather than 0: a 0 would report a miss, whereas -1 lets the layer's own selection stand.
std::int32_t noPickTest(const ElementHandle&, float, float) { return -1; }
void noGridPoint(float point[2]) { point[0] = point[1] = 0; }
void notCollected(const ElementHandle&, std::uint32_t) {}
// Without the display an element segment is one whose key has kind 4.
bool elementOfKey(std::int32_t key, ElementHandle& h) {
    if ((static_cast<std::uint32_t>(key) >> 24) != 4) return false;
    h = {static_cast<std::uint16_t>((key >> 16) & 0xFF), static_cast<std::uint16_t>(key & 0xFFFF)};
    return true;
}
// Writes the terminator without a null test, unlike copyOwnBuffer, so the caller must supply a
// buffer.
void noSegmentName(std::int32_t, char name[9]) { name[0] = '\0'; }
bool noSegmentMatrix(std::int32_t, float*) { return false; }
std::int32_t noSerial(const char*) { return -1; }
std::int32_t noRead(std::int32_t, void*, std::int32_t) { return -1; }
std::int32_t noWrite(std::int32_t, const void*, std::int32_t) { return -1; }
void noClose(std::int32_t) {}
std::int16_t* noSwitch(int) { return nullptr; }
void noDrawingUnit(float) {}
void noSettings(std::int32_t) {}
void nothingShown() {}
std::int32_t notPending() { return 0; }
// The flag is dropped, so getTextPending still answers 0 after it was set to 1.
void noPending(std::int32_t) {}
std::int32_t noEchoState(std::int32_t&, std::int32_t&, std::int32_t&, char*) { return -1; }
std::int32_t noEchoText(std::int32_t, std::int32_t, std::int32_t, const char*) { return -1; }
std::int32_t noEchoReset() { return 0; }
void noTypedText() {}
std::int32_t noLineType(int, LineTypeRecord&) { return -1; }
void noElementDrawn(int, int, const ElementHandle&) {}
std::int32_t noExtents(std::int16_t, float*) { return -1; }
void noRedrawSwitch(std::int32_t) {}
std::int32_t noPlotter(const char*, std::int16_t, PreviewPlotter&) { return -1; }
// Stays 1 whatever setDrawingUnit was given, as that default discards its value.
float unitDrawingUnit() { return 1.0f; }
std::int16_t noItemList() { return 0; }
// Neither 0 (a block was read) nor 2 (inconsistent file), so a reader takes it as the end of the
// list at its first call. The block is not filled.
std::int32_t noItemBlock(ItemListBlock&) { return 1; }
void noItemPage(std::int32_t, const ItemNamePage&) {}
// Also stands in for the cursor and menu-row entries, which have the same empty signature.
void noPanelRun() {}
void noLineMessage(std::int16_t, std::int16_t) {}
SheetPaletteState* noSheetState() { return nullptr; }
void noFieldHandler(std::int32_t, std::int32_t) {}
void noSheetPage(std::int32_t) {}
void noSizeCheck(std::int32_t, float, float) {}
// Without the session there is no input to wait for.
void noWait(std::int16_t, std::int16_t& eventWord) { eventWord = SES_EVENT_ENDED; }
std::int32_t noDoubleClick() { return 0; }


// Without the display the shown windows of the drawing area are refreshed.
void refreshShownWindows() { UIT_obj_RefreshVisible(OBJ_DRAWING_AREA); }

}  // namespace

// The table is built at the first call and returned by modifiable reference, so an entry assigned
// at start-up takes effect for every later caller. Callers invoke entries without a null test, as
// UIT_rawEvent does, so a member added to the struct needs a default here too; left out, it would
// be null. The designated initialisers have to keep the struct's declaration order.
ToolkitServices& UIT_services() {
    static ToolkitServices services{
        .addHandler = noHandler,
        .addListener = noListener,
        .getRawEvent = ownRawEvent,
        .echoTyped = noEcho,
        .mouseButtons = buttonsNotGiven,
        .recordEvent = notRecorded,
        .removeHandler = notRegistered,
        .setOwner = setOwnOwner,
        .releaseOwner = releaseOwnOwner,
        .owner = ownOwnerId,
        .enableDevices = devicesAlwaysOn,
        .endTextEcho = endOwnEcho,
        .startTextEcho = startOwnEcho,
        .setEchoTarget = setOwnEcho,
        .echoField = ownEchoFieldNow,
        .clearEchoBuffer = clearOwnBuffer,
        .copyEchoBuffer = copyOwnBuffer,
        .echoChanged = ownEchoUnchanged,
        .getTextPending = notPending,
        .setTextPending = noPending,
        .getEchoState = noEchoState,
        .setEchoText = noEchoText,
        .echoReset = noEchoReset,
        .resetTypedText = noTypedText,
        .textSession = noTextSession,
        .textSessionActive = textSessionIdle,
        .showHelp = noHelp,
        .findFontNumber = noFontNumbered,
        .findFontKey = noFontKeyed,
        .textConfig = emptyTextConfig,
        .runMode = interactiveSession,
        .layoutExtents = noLayoutExtents,
        .interfacePen = noInterfacePen,
        .setColour = noColour,
        .penOf = noPen,
        .colourMapLoaded = noColourMap,
        .findOrAddColour = noColourAdded,
        .backgroundColour = noBackground,
        .refreshBusy = noBusyWindow,
        .isMarkup = noMarkup,
        .openKeyFile = noKeyFile,
        .lookupKey = noKeyCode,
        .keyFileFamily = noFamily,
        .closeKeyFile = nothingToClose,
        .messageLines = noMessageLines,
        .redrawMessageLines = nothingToRedraw,
        .promptKeyCode = plainKeyCode,
        .keyLabel = noLabel,
        .internalCommand = noInternalCommand,
        .toggleTypedText = noToggle,
        .setKeyCall = noKeyCall,
        .help = noHelpValue,
        .highlightTree = noHighlight,
        .showPickCursor = noPickCursor,
        .inViewContainer = [](const ElementHandle&) -> std::int16_t { return 1; },
        .refreshToolkitWindows = refreshShownWindows,
        .plotZoom = noPlotZoom,
        .pickWeight = sameWeight,
        .pickTest = noPickTest,
        .gridPoint = noGridPoint,
        .addPickedItem = notCollected,
        .segmentElement = elementOfKey,
        .segmentName = noSegmentName,
        .segmentMatrix = noSegmentMatrix,
        .openSerial = noSerial,
        .readPort = noRead,
        .writePortOnce = noWrite,
        .closePort = noClose,
        .unitsSwitch = noSwitch,
        .setDrawingUnit = noDrawingUnit,
        .applySettings = noSettings,
        .showScale = nothingShown,
        .redrawAll = nothingShown,
        .drawElement = noElementDrawn,
        .containerExtents = noExtents,
        .setRedrawOnRequest = noRedrawSwitch,
        .findPlotter = noPlotter,
        .drawingUnit = unitDrawingUnit,
        .lineType = noLineType,
        .itemListFlag = noItemList,
        .readItemListBlock = noItemBlock,
        .itemListPage = noItemPage,
        .runItemListPanel = noPanelRun,
        .showMessageOnLine = noLineMessage,
        .setCursorMode = noPanelRun,
        .setInputCursor = noPanelRun,
        .sheetState = noSheetState,
        .sheetFieldHandler = noFieldHandler,
        .sheetShowMenuRow = noPanelRun,
        .sheetShowPage = noSheetPage,
        .sheetCheckValue = noSizeCheck,
        .waitForClass = noWait,
        .doubleClick = noDoubleClick,
    };
    return services;
}
