// platform/evscript.h — the event script: raw events and main-window messages
// written one per line, read by the headless layer from a file or standard
// input. Blank lines and lines whose first non-blank character is '#' are
// ignored. A bad line is reported with its line number and skipped.
//
//   locator X Y BUTTON VALUE
//   select X Y D1 D2 D3 D4 D5 D6 BUTTON VALUE [WORD...]
//   string TEXT          (rest of the line; a leading '\' is dropped, so
//                         "string \  x" keeps its two leading blanks)
//   key NAME             (f5, f8, enter, kp0, ...)
//   special NAME
//   window CELLNAME
//   create
//   size W H [min]
//   close
//   command N
//   drop X Y FILE        (rest of the line)
//   answer WORD          (yes, no, ok, cancel or retry: the operator's answer to the
//                         next question a dialog asks)
//   snapshot FILE        (rest of the line: what the screen shows, written as
//                         a PNG file)
//   dialog STEP          (a step of the operator in the open or the next
//                         dialog: type ID TEXT, check ID 0|1, press ID,
//                         choose NAME (a file or a list entry), ticks N; see
//                         platform/uidlg.h)
//   clip text TEXT       (our own clipboard holds the text from now on: the
//                         rest of the line, a leading '\' dropped)
//   clip file FILE       (it holds the file: a BMP file as a device-
//                         independent bitmap, a metafile as a metafile picture;
//                         see platform/clip.h)
//   click X Y [BUTTON]   (a mouse click at device point X, Y; BUTTON 1 left,
//                         the default, 2 middle, 3 right: the layer sends what
//                         a release of that button over the screen sends, the
//                         select data and window values computed from the
//                         windows as they are when the line is reached)
//   hover X Y            (the pointer comes to rest at X, Y: over a window
//                         that asks for it the layer sends a select 'O' with
//                         the path there; over others nothing)
//
// X, Y and D1..D6 are reals, device coordinates for X and Y; BUTTON is one of
// ^ v * O; VALUE, W, H and N are integers; each WORD is a 32-bit integer
// (decimal, or hexadecimal with 0x) stored as four little-endian select-data
// bytes.
#pragma once

#include "platform/gwl.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

// A queued or scripted main-window message.
struct GwMessage {
    std::uint32_t message = 0;   // GW_MSG_*
    std::int32_t wParam = 0;
    std::intptr_t lParam = 0;    // for GW_MSG_DROP set to &drop when the hook is called
    GwDropInfo drop;             // GW_MSG_DROP only
};

// One item of the input stream: an event, a message, the answer to a
// dialog's next question, or a snapshot request.
struct GwInputItem {
    bool isMessage = false;
    GwEvent event;      // when !isMessage and !answer
    GwMessage message;  // when isMessage
    int answer = 0;     // a UI_BUTTON_* of platform/uifrm.h; 0 = not an answer
    std::string snapshot;  // a PNG file to write of the screen; "" = not a snapshot
    // A mouse click (1 left, 2 middle, 3 right) at event.x, event.y; 0 = not
    // a click. The layer turns it into its events when the item is taken.
    std::int32_t click = 0;
    // A dialog step's words (platform/uidlg.h); "" = not a dialog step.
    std::string dialogStep;
    // What our own clipboard is to hold: "text" or "file" with its text or
    // file name in clipData; "" = not a clipboard line.
    std::string clip;
    std::string clipData;
    // The pointer resting at event.x, event.y (a hover over a window that
    // asks for it); the layer turns it into its event when the item is taken.
    bool hover = false;
};

// Longest script line accepted; longer lines are reported and skipped.
inline constexpr std::size_t GW_SCRIPT_LINE_MAX = 8192;
// Most select-data words on one select line.
inline constexpr std::size_t GW_SCRIPT_WORDS_MAX = 256;

// Parses one script line. 0: item filled; GW_NO_INPUT: blank or comment line;
// GW_BAD_ARG: a bad line, with the reason in error.
int GW_evscript_ParseLine(std::string_view line, GwInputItem& item, std::string& error);

// A script being read line by line.
class EventScript {
public:
    // Reads a stream the caller keeps alive (standard input).
    EventScript(std::istream& in, std::string name);
    // Reads a stream it owns (a file, or a string stream in tests).
    EventScript(std::unique_ptr<std::istream> in, std::string name);
    ~EventScript();
    EventScript(const EventScript&) = delete;
    EventScript& operator=(const EventScript&) = delete;

    // Opens a script file: null when it cannot be opened.
    static std::unique_ptr<EventScript> Open(const std::string& path);

    // The next item: GW_OK, or GW_NO_INPUT at the end of the script. Bad lines
    // are written to the diagnostic stream as "NAME:LINE: reason" and skipped.
    int Next(GwInputItem& item);

    // Where diagnostics go (std::cerr unless set; null silences them).
    void SetDiagnostics(std::ostream* out);
    int LineNumber() const { return line_; }

private:
    bool ReadLine(std::string& line, bool& tooLong);

    std::unique_ptr<std::istream> owned_;
    std::istream* in_;
    std::string name_;
    std::ostream* diag_;
    int line_ = 0;
    bool ended_ = false;
};
