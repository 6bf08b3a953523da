// store/services.cpp — the defaults of the store's services: what the store
// does when no program is around it.
#include "store/services.h"

#include <array>

namespace {

// --- Messages: dropped; the blocks the store fills are its own. ----------------------
void noMessage(std::int16_t) {}
void noMessageLine(std::int16_t) {}
void noFieldMessage(const std::int16_t&, std::int16_t, std::int16_t) {}
// As large as the program's block: ten parameters of 21 characters and a few more.
std::span<std::uint8_t> ownParameters() {
    // The span refers to one static block of 10 * 21 + 4 = 214 bytes, zero at first. What the
    // store writes stays there between calls, even after the table is put back.
    static std::array<std::uint8_t, 214> block{};
    return block;
}
std::int32_t noStatusArea(const char*) { return 0; }

// --- Input: none; the event and its text copy are blocks of the store's own. ---------
InputEvent& ownEvent() {
    // Returned by reference, so what a test writes into the event is what the next reader sees.
    static InputEvent event;
    return event;
}
std::span<std::uint8_t> ownTextCopy() {
    static std::array<std::uint8_t, kEventTextBytes> copy{};  // holds a whole event text
    return copy;
}
// Returns at once whatever the mask, so a caller's wait loop has to stop on SES_EVENT_ENDED or it
// spins forever.
void inputEnded(std::uint16_t, std::int16_t& eventWord) { eventWord = SES_EVENT_ENDED; }
// The values array is left unwritten; callers must go by count and end before reading it.
void noValues(std::int16_t, std::int16_t& count, float*, std::int16_t& end) {
    count = 0;
    end = 1;
}
void noText(std::int16_t& length, std::uint8_t*) { length = 0; }
bool notReplaying() { return false; }

// --- The recorder: no table, nothing recorded. -------------------------------------------
std::int16_t noCreatedTable(std::uint16_t, std::int16_t) { return 0; }
void noForget(std::uint16_t) {}
// Zero rows, although noCreatedTable answers 0 (entered) and not 1 (full), so recording never
// looks like a failure to the caller.
std::int16_t noCapacity() { return 0; }
std::int32_t noneDropped() { return 0; }

// --- Display: nothing drawn, no display list, no window. -------------------------------
std::int16_t noDraw(int, int, const ElementHandle&, std::int16_t&) { return 0; }
int noHighlight(const ElementHandle&, int) { return 0; }
void noShowHide(int, const ElementHandle&) {}
bool notDeferred(const ElementHandle&) { return false; }
int noDisplayList() { return 0; }
std::int16_t noRow() { return 0; }
int noEntries() { return 0; }
// Sets all three outputs for whatever index, so a caller that ignores the row count of 0 still
// reads defined values.
void freeEntry(int, std::int16_t& number, std::uint16_t& row, std::int16_t& state) {
    number = -1;
    row = 0;
    state = 0;
}
std::int16_t notShown(int) { return 0; }
// An empty span: saving or restoring the list state then copies zero bytes.
std::span<std::byte> noListState() { return {}; }
void noOverride(std::int16_t& mode, std::int16_t& colour, std::int16_t& deviceColours) {
    mode = 0;
    colour = 0;
    deviceColours = 16;
}
void nothing() {}
std::int16_t noColours() { return 0; }
// An inverted box, min above max, marks "no elements". Growing it by a first point (5, 7) gives
// {5, 7, 5, 7}, but its raw width is -19999998, so test for empty before measuring.
void noExtents(std::int16_t, float box[4]) {
    box[0] = box[1] = 9999999.0f;
    box[2] = box[3] = -9999999.0f;
}
void noCentre(const float*) {}
void noScale(double) {}
// The -1 is the whole answer: zoom, field and centre keep whatever the caller had in them.
std::int32_t noWindow(double&, double*, double*) { return -1; }

// --- Drawing files: no current drawing, the state block the store's own. ---------------
void blankEntry(std::uint8_t entry[kDrawingEntryBytes]) {
    // The array parameter is really a pointer, so sizeof would not give the entry's size; the loop
    // runs on the constant instead.
    for (int i = 0; i < kDrawingEntryBytes; ++i) entry[i] = 0;
}
// Reports success but drops the entry: currentEntry still gives zeros afterwards.
std::int16_t keepEntry(const std::uint8_t*) { return 0; }
std::uint8_t* ownState() {
    static std::array<std::uint8_t, kDrawingStateBytes> state{};
    return state.data();
}
void noPath(const std::uint8_t*, std::string& path) { path.clear(); }
DirectoryLocator noLocator(const std::uint8_t*) { return {}; }
// Status 1 stops directory work at its first step, with the handle untouched, while unlocking and
// freeing answer 0 so that clean-up paths pass.
std::int16_t noLock(const DirectoryLocator&, std::int16_t&, int) { return 1; }
std::int16_t noUnlock(const DirectoryLocator&, std::int16_t&) { return 0; }
std::int16_t noTable(std::int16_t&, std::int32_t) { return 1; }
// count is cleared even though the call fails, so a loop over the entries runs zero times.
std::int16_t noDirectory(const DirectoryLocator&, std::int16_t, std::int32_t& count) {
    count = 0;
    return 1;
}
std::int16_t noDirectoryEntry(std::int16_t, std::int32_t, std::uint8_t*) { return 1; }
std::int16_t noFree(std::int16_t) { return 0; }
void notFound(const AuxDrawingRequest&, Status& status) { status = 1; }

// --- Others. -------------------------------------------------------------------------------
int noTrace(int) { return 0; }
std::int16_t noHostLevel() { return 0; }
void noBracketText(std::int16_t, const ElementHandle&) {}

}  // namespace

StoreServices MS_services_Defaults() {
    // Value-initialised, so an entry added to StoreServices without a line below stays a null
    // pointer, and calling it crashes.
    StoreServices s{};
    s.showMessage = noMessage;
    s.clearMessageLine = noMessageLine;
    s.showFieldMessage = noFieldMessage;
    s.messageParameters = ownParameters;
    s.showStatusArea = noStatusArea;
    s.inputEvent = ownEvent;
    s.inputTextCopy = ownTextCopy;
    s.waitInput = inputEnded;
    s.readReals = noValues;
    s.typedText = noText;
    s.replaying = notReplaying;
    s.addCreatedElement = noCreatedTable;
    s.forgetCreatedElement = noForget;
    s.createdCapacity = noCapacity;
    s.createdDropped = noneDropped;
    s.drawElement = noDraw;
    s.highlightTree = noHighlight;
    s.showHide = noShowHide;
    s.deferred = notDeferred;
    s.displayListMode = noDisplayList;
    s.displayListModelRow = noRow;
    s.displayListActiveRow = noRow;
    s.displayListRows = noEntries;
    s.displayListEntry = freeEntry;
    s.displayListShown = notShown;
    s.displayListState = noListState;
    s.colourOverride = noOverride;
    s.endColourOverride = nothing;
    s.loadDrawingColours = noColours;
    s.containerExtents = noExtents;
    s.setViewCentre = noCentre;
    s.setViewScale = noScale;
    s.showContainer = nothing;
    s.showScale = nothing;
    s.clearDisplay = nothing;
    s.windowView = noWindow;
    s.forgetLocatorEvent = nothing;
    s.currentEntry = blankEntry;
    s.setCurrentEntry = keepEntry;
    s.headerEntry = blankEntry;
    s.drawingState = ownState;
    s.drawingPath = noPath;
    s.locatorOf = noLocator;
    s.lockDirectory = noLock;
    s.unlockDirectory = noUnlock;
    s.allocDirectoryTable = noTable;
    s.readDirectoryFile = noDirectory;
    s.directoryEntry = noDirectoryEntry;
    s.freeDirectoryTable = noFree;
    s.openAuxDrawing = notFound;
    s.openTrace = noTrace;
    s.hostReleaseLevel = noHostLevel;
    s.bracketText = noBracketText;
    return s;
}

StoreServices& MS_services() {
    // Built on the first call, which lets other static initialisers use it. Callers get the one
    // shared table by reference, so replacing an entry affects the whole store until it is put
    // back.
    static StoreServices services = MS_services_Defaults();
    return services;
}
