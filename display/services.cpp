// display/services.cpp — the display's services table and the defaults it
// starts with: no input (every wait ends at once), messages dropped, no
// drawing found, chosen or loaded, no current detail, nothing plotted, and
// notes in the drawing's own scale.
#include "display/services.h"

#include <cstring>

namespace {

// Fills the display's services table with a default function for every entry, so that callers can
// call through the pointers without a null test. Each default answers in the terms its callers
// check: outputs are cleared, lookups return their failure code, and plot primitives return 0.
// DSP_services builds the table on its first call and hands out the same modifiable object from
// then on, so an entry replaced through the reference is what later callers reach.
std::int32_t noListener(InputHandler) { return 1; }

// Without the session the display keeps an input event of its own, which a
// wait leaves ended as the session's own wait does when input has ended.
InputEvent& ownInputEvent() {
    static InputEvent event;
    return event;
}
// The mask is ignored. Both the caller's word and the class in the event kept here are set, so a
// caller that looks at either one sees the end of input and leaves its loop.
void inputEnded(std::uint16_t, std::int16_t& eventWord) {
    eventWord = SES_EVENT_ENDED;
    ownInputEvent().cls = SES_EVENT_ENDED;
}
void noKey(std::int16_t& group, std::int16_t& number) { group = number = 0; }
void noIntegers(std::int16_t, std::int16_t& count, std::int16_t*, std::int16_t& end) { count = end = 0; }
// The text pointer may be null here. The terminator is written even though the length is 0, so a
// non-null buffer needs room for at least one byte.
void noText(std::int16_t& length, std::uint8_t* text) {
    length = 0;
    if (text) text[0] = 0;
}

void messageDropped(std::int16_t) {}
void lineKept(std::int16_t) {}
void pieceDropped(std::int16_t, std::int16_t) {}
std::int32_t noPromptList(const std::int16_t&) { return 0; }
void noMenuBar(std::int32_t, std::int32_t) {}
std::int16_t listWindowClosed() { return 0; }
std::int32_t noListChoice() { return -1; }
std::int32_t noPromptWindow(std::int16_t) { return 0; }
std::uint8_t interactiveSession() { return 0; }

// Serves both the current entry and the header entry. It clears exactly dspentry::bytes, so the
// caller's buffer must be at least 50 bytes long.
void blankEntry(std::uint8_t* entry) { std::memset(entry, 0, dspentry::bytes); }
std::int16_t entryNotKept(const std::uint8_t*) { return 1; }
int drawingNotFound(std::uint8_t*) { return 10; }
bool noOMark(const std::uint8_t*) { return false; }
// The row is cleared as well as the code returned, so that no row from an earlier load is left in
// the caller's variable.
int notLoaded(std::uint16_t, std::uint8_t*, std::uint16_t& row) {
    row = 0;
    return 10;
}
std::int16_t noOwner(const std::uint8_t*, char*) { return 1; }
std::int16_t notPacked(const char*, char*) { return 1; }
// Non-zero means that nothing was chosen. The entry is left as the caller had it, so its content
// counts only after a 0.
std::int16_t noneChosen(std::int16_t, std::uint8_t*) { return 1; }
std::int16_t promptModeZero() { return 0; }
void promptModeKept(std::int16_t) {}

void noDetail(ElementHandle& container, std::int16_t& number) {
    container = {};
    number = 0;
}

int noPlotValue(int, void*) { return -1; }
int noPlotColours(int, const char*, int, const float[][3]) { return -1; }
int noLineMode(int) { return 0; }
void notRecorded(std::string) {}
std::int32_t noOverlayPen() { return 0; }
std::int32_t notAborted() { return 0; }
int notPlotted(std::int32_t, int, const float*) { return 0; }
int arcNotPlotted(std::int32_t, const float*, int) { return 0; }
int facesNotPlotted(std::int32_t, int, const float*, int, const std::int32_t*) { return 0; }
int imageNotPlotted(std::int32_t, const float*, const float*, int, int, const int*, const std::uint8_t*) { return 0; }
void lineAttributeKept(int, float) {}
void fillPenKept(int) {}
int firstPen() { return 1; }
float unitWidth() { return 1.0f; }

double unitScale() { return 1.0; }
// The -1 is what matters to the text layout: it takes the device height only after a 0, so a note
// keeps its header sizes here.
int noTextSize(float, float, float& out) {
    out = 0;
    return -1;
}
int noFixedWidth(float& width) {
    width = 0;
    return -1;
}
// 0 says that text keeps the drawing's scale, which is also the case in which the layout applies
// the factor of a dimension label.
std::uint16_t textKeepsScale() { return 0; }
void wordsDropped(std::int16_t, std::int16_t, const std::int16_t*) {}

}  // namespace

// Returns a reference, not a copy: an assignment to an entry changes the table for the whole
// program. The initialisers must follow the order of the fields in DisplayServices, as C++
// requires of designated initialisers.
DisplayServices& DSP_services() {
    static DisplayServices services{
        .addListener = noListener,
        .wait = inputEnded,
        .inputEvent = ownInputEvent,
        .lastKey = noKey,
        .readIntegers = noIntegers,
        .typedText = noText,
        .showMessage = messageDropped,
        .clearLine = lineKept,
        .showOnLine = pieceDropped,
        .setHighlight = pieceDropped,
        .refreshPromptList = noPromptList,
        .enableAction = noMenuBar,
        .listWindowOpen = listWindowClosed,
        .takeListChoice = noListChoice,
        .showInputPrompt = noPromptWindow,
        .runMode = interactiveSession,
        .getCurrentEntry = blankEntry,
        .setCurrentEntry = entryNotKept,
        .checkListedDrawing = drawingNotFound,
        .entryHasOMark = noOMark,
        .loadListedDrawing = notLoaded,
        .getHeaderEntry = blankEntry,
        .readOwner = noOwner,
        .packName = notPacked,
        .askDrawing = noneChosen,
        .getPromptMode = promptModeZero,
        .setPromptMode = promptModeKept,
        .currentDetail = noDetail,
        .plotQuery = noPlotValue,
        .plotSetColours = noPlotColours,
        .plotLineWidthMode = noLineMode,
        .plotRecord = notRecorded,
        .plotDrawCodePen = noOverlayPen,
        .plotPollAbort = notAborted,
        .plotPolyline = notPlotted,
        .plotFillPolygon = notPlotted,
        .plotArc = arcNotPlotted,
        .plotFillFaces = facesNotPlotted,
        .plotRasterImage = imageNotPlotted,
        .plotSetLineAttribute = lineAttributeKept,
        .plotSetFillPen = fillPenKept,
        .plotLinePen = firstPen,
        .plotLineWidth = unitWidth,
        .plotScaleFactor = unitScale,
        .plotTextExtent = noTextSize,
        .plotFixedLineWidth = noFixedWidth,
        .textScaleWord = textKeepsScale,
        .showMessageWords = wordsDropped,
    };
    return services;
}
