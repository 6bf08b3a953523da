// platform/gwl.h — the graphics and window layer: everything the drafting
// program shows and every raw operator event it reads passes through one
// GraphicsLayer. Subsystems 3 and 4 call only the free functions GW_* below;
// they act on the process-wide current layer, which is a headless layer until
// another one is installed. A windowed layer is a further implementation of
// GraphicsLayer and needs no change in any caller.
//
// Handles: a window is named by its platform handle, 0x1000000 + interface
// object id (the root window is 0x1000001); a segment by a 32-bit key of the
// caller's choosing (an element segment carries 4 in its top byte).
//
// Coordinates: device coordinates are pixels of the screen, origin top left,
// y down. Window coordinates run from -1 to 1 across a window, y up; a
// window's extent places it on the screen in those units of the whole screen.
// World coordinates are those of the window's view set-up: the view target sits
// at the window centre and the field spans the window along the up vector.
//
// Results: 0 success, small positive codes below; no exception leaves a GW_
// function.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Results of layer operations.
inline constexpr int GW_OK = 0;
inline constexpr int GW_NO_INPUT = 1;   // GW_event_Next: queue and script exhausted
inline constexpr int GW_NOT_FOUND = 2;  // unknown window, name, segment or setting; no answer
inline constexpr int GW_BAD_ARG = 3;    // argument out of range, degenerate extent or field
inline constexpr int GW_REFUSED = 4;    // not possible now (e.g. install while the layer is busy)

// Platform handles.
inline constexpr std::int32_t GW_WINDOW_BASE = 0x1000000;  // + interface object id
inline constexpr std::int32_t GW_ROOT_WINDOW = 0x1000001;
inline constexpr std::int32_t GW_MAIN_WINDOW = 0x1000000;  // the main (frame) window
inline constexpr const char* GW_ROOT_NAME = "root";        // name that selects the root window

// Messages of the main window handed to the message hook.
inline constexpr std::uint32_t GW_MSG_CREATE = 1;   // wParam 0, lParam 0
inline constexpr std::uint32_t GW_MSG_SIZE = 2;     // wParam GW_SIZE_*, lParam width | height << 16
inline constexpr std::uint32_t GW_MSG_CLOSE = 3;    // wParam 0, lParam 0
inline constexpr std::uint32_t GW_MSG_COMMAND = 4;  // wParam command id, lParam 0
inline constexpr std::uint32_t GW_MSG_DROP = 5;     // wParam 0, lParam address of a GwDropInfo
inline constexpr std::int32_t GW_SIZE_RESTORED = 0;
inline constexpr std::int32_t GW_SIZE_MINIMIZED = 1;

// Hook result for a message it leaves to the layer.
inline constexpr std::int32_t GW_NOT_HANDLED = 1;

// The drop message's data; valid only while the hook runs.
struct GwDropInfo {
    float x = 0;        // drop point, device coordinates
    float y = 0;
    std::string file;   // the first dropped file
};

// The main window's message hook: (window, message, wParam, lParam) -> 0
// handled, GW_NOT_HANDLED otherwise.
using GwMessageHook = std::int32_t (*)(std::int32_t window, std::uint32_t message,
                                       std::int32_t wParam, std::intptr_t lParam);

// Event-class texts. Callers rely only on the first letters: l, se, st, b, sp, w.
inline constexpr const char* GW_CLASS_LOCATOR = "locator";
inline constexpr const char* GW_CLASS_SELECT = "select";
inline constexpr const char* GW_CLASS_STRING = "string";
inline constexpr const char* GW_CLASS_KEY = "button";
inline constexpr const char* GW_CLASS_SPECIAL = "special";
inline constexpr const char* GW_CLASS_WINDOW = "window";

// One raw event as the layer reports it. Fields not named for a class are left
// at their defaults.
struct GwEvent {
    std::string eventClass;             // one of GW_CLASS_*
    float x = 0;                        // locator, select: device position
    float y = 0;
    char button = 0;                    // locator, select: '^' down, 'v' up, '*' move, 'O' other
    std::int32_t value = 0;             // locator, select: button value
    std::array<float, 6> device{};      // select: the six device values
    std::vector<std::uint8_t> data;     // select: select data bytes
    std::string text;                   // string: the text (its length is text.size())
    std::string name;                   // key: key string; special: its name; window: cell name
};

// The key events of the view keys (session/viewkeys.h): a turn of the mouse
// wheel over device point x, y ("zoom in X Y", "zoom out X Y"), a drag that
// moves the view ("pan X0 Y0 X1 Y1"), points rounded to whole pixels; and
// fit all.
std::string GW_WheelKey(bool in, float x, float y);
std::string GW_DragKey(float x0, float y0, float x1, float y1);
inline constexpr const char* GW_FIT_KEY = "fit";

// Coordinate systems of GW_conv_Point.
enum class GwSpace { device, window, world };

// A selection path: platform handles, innermost segment first, the window last.
using GwPath = std::vector<std::int32_t>;

struct GwPoint {
    float x = 0;
    float y = 0;
};

// The layer's operations, one per role. Window, view, segment and drawing
// operations act on the current window (the last selected one).
class GraphicsLayer {
public:
    virtual ~GraphicsLayer() = default;

    // Main window.
    virtual void SetMessageHook(GwMessageHook hook) = 0;
    // Queues a message (not GW_MSG_DROP) to the main window; the hook gets it
    // when the event stream reaches it.
    virtual int PostMainMessage(std::uint32_t message, std::int32_t wParam, std::intptr_t lParam) = 0;
    virtual void Finish() = 0;

    // Window selection and set-up.
    virtual int SelectWindow(std::int32_t handle) = 0;
    virtual int SelectWindowByName(std::string_view name) = 0;
    virtual int ReleaseWindow(std::int32_t handle) = 0;
    virtual int SetExtent(float x0, float x1, float y0, float y1) = 0;
    virtual int GetWindowSize(float& width, float& height) = 0;  // device pixels
    virtual int SetViewPosition(float x, float y, float z) = 0;
    virtual int SetViewTarget(float x, float y, float z) = 0;
    virtual int SetViewUp(float x, float y, float z) = 0;
    virtual int SetViewField(float width, float height) = 0;
    virtual int SetProjection(std::string_view projection) = 0;
    virtual int SetOptions(std::string_view options) = 0;
    virtual int IncludeSegment(std::int32_t key, std::int32_t& include) = 0;
    virtual int ExcludeSegment(std::int32_t include) = 0;

    // Segments and drawing (world coordinates of the current window).
    virtual int OpenSegment(std::int32_t key) = 0;
    virtual int CloseSegment() = 0;
    virtual int DeleteSegment(std::int32_t key) = 0;
    virtual int SelectPen(std::int32_t pen) = 0;
    virtual int DefinePen(std::int32_t pen, float red, float green, float blue) = 0;
    virtual int Polyline(const std::vector<GwPoint>& points) = 0;
    virtual int Text(float x, float y, std::string_view text) = 0;
    virtual int Marker(float x, float y) = 0;
    virtual int TextExtent(std::string_view text, float& width, float& height) = 0;  // device pixels
    virtual int Update() = 0;
    virtual int Refresh() = 0;
    virtual int Flush() = 0;

    // Echo window, cursors, ready symbol.
    virtual int EchoOpen(std::int32_t window) = 0;
    virtual int EchoSetText(std::string_view text, std::int32_t cursor) = 0;
    virtual int EchoVisibleWidth(std::int32_t& characters) = 0;
    virtual int EchoClose() = 0;
    virtual int SetCursor(std::int32_t cursor) = 0;
    virtual int ShowReadySymbol(float x0, float x1, float y0, float y1) = 0;
    virtual int HideReadySymbol() = 0;

    // Events.
    virtual int NextEvent(GwEvent& event) = 0;  // GW_OK or GW_NO_INPUT; never blocks
    virtual int EnableEventKind(std::uint32_t kind) = 0;   // one bit of 0x01..0x80
    virtual int DisableEventKind(std::uint32_t kind) = 0;
    virtual int DirectInput(std::int32_t window) = 0;
    virtual int ReleaseInput() = 0;
    virtual int SetLocatorPosition(float x, float y) = 0;  // replayed position, device coordinates

    // Command strings.
    virtual int SendCommand(std::string_view command) = 0;

    // Queries.
    virtual int GetSetting(std::string_view name, std::string& value) = 0;
    virtual int PutSetting(std::string_view name, std::string_view value) = 0;
    virtual int GetJournalCopyName(std::string& name) = 0;
    virtual int GetInterfaceDirectory(std::string& directory) = 0;
    virtual int ConvertPoint(GwSpace from, GwSpace to, const std::array<float, 3>& in,
                             std::array<float, 3>& out) = 0;
    // Paths of the segments whose primitives lie under the device point in the
    // current window; empty when none.
    virtual int SelectAt(float x, float y, std::vector<GwPath>& paths) = 0;

    // --- Retained segments of the element display ---
    // A layer that does not keep these answers GW_NOT_FOUND (or, for a
    // polygon, draws its outline), which the display accepts.
    // Whether a segment of the key exists: GW_OK or GW_NOT_FOUND.
    virtual int SegmentExists(std::int32_t key);
    // The pen of a segment (-1 none): when set it colours every primitive in
    // the segment and its sub-segments in place of their own pens; the
    // innermost segment with a pen wins.
    virtual int SetSegmentPen(std::int32_t key, std::int32_t pen);
    // The mark of a segment (0 or 1): kept for the caller, draws nothing.
    virtual int SetSegmentMark(std::int32_t key, std::int32_t mark);
    virtual int GetSegmentMark(std::int32_t key, std::int32_t& mark);
    // The keys of the segments opened directly inside a segment.
    virtual int ChildKeys(std::int32_t key, std::vector<std::int32_t>& keys);
    // The modelling transform of a segment {a, b, c, d, e, f}: a point (x, y)
    // of the segment is drawn at (a x + c y + e, b x + d y + f) in the
    // coordinates of its parent.
    virtual int SetSegmentTransform(std::int32_t key, const std::array<float, 6>& m);
    // The drawing rank of a segment (0 none): a ranked segment, with all it
    // holds, is drawn after every segment of a lower rank; segments of one
    // rank keep the order in which they were made.
    virtual int SetSegmentRank(std::int32_t key, std::int32_t rank);
    // A filled polygon in the current pen (world coordinates).
    virtual int Polygon(const std::vector<GwPoint>& points);
    // A filled polygon in a colour of its own (red, green and blue fractions
    // 0..1) rather than a pen's: a picture of colours (a colour chooser's grid)
    // needs more colours than the pens spare, and no pen changes with it. The
    // base layer draws the polygon in the current pen.
    virtual int ColourPolygon(const std::vector<GwPoint>& points, float red, float green, float blue);
    // The physical size of the screen in millimetres.
    virtual int GetPhysicalSize(float& width, float& height);

    // --- Plot preview ---
    // A circular arc from start through middle to end (world coordinates) in
    // the current pen; three points on one line draw the two straight pieces.
    // The base layer draws it as chords through Polyline.
    virtual int Arc3(GwPoint start, GwPoint middle, GwPoint end);
    // Rows of pen numbers, width bytes a row, row 0 on top, placed with their
    // top left corner at device pixel (x, y) of the current window. The base
    // layer shows nothing (GW_NOT_FOUND).
    virtual int ImageRows(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t rows,
                          const std::uint8_t* pens);
    // The current window's size in device pixels as the text "width,height".
    virtual int GetWindowSizeText(std::string& text);

    // --- Cursors and the cross-hair overlay ---
    // Defines a cursor (an id of GW_CURSOR_DEFINED_FIRST or above) from two
    // bit planes of (width + 7) / 8 bytes a row, top row first, pixel i of a
    // row bit 0x80 >> (i % 8) of byte i / 8: the AND plane clear and the XOR
    // plane set shows white, both clear black, both set the inverted screen,
    // the AND plane set alone the screen. The base layer keeps none
    // (GW_NOT_FOUND).
    virtual int DefineCursor(std::int32_t cursor, std::int32_t width, std::int32_t height, std::int32_t hotX,
                             std::int32_t hotY, const std::uint8_t* xorPlane, const std::uint8_t* andPlane);
    // Draws a line of device pixels from (x0, y0) to (x1, y1) over the whole
    // screen in difference mode; drawing the same line again removes it. The
    // base layer draws none (GW_NOT_FOUND).
    virtual int XorLine(float x0, float y0, float x1, float y1);

    // --- Pending input and pictures of the screen ---
    // Looks at the input that is pending without waiting for any: when the
    // next item is a string event whose text equals text, it is taken
    // (GW_OK); otherwise everything stays queued (GW_NOT_FOUND). The base
    // layer has none.
    virtual int TakePendingText(std::string_view text);
    // The size of a named picture in device pixels as "width,height" (the
    // main picture is the whole screen). The base layer knows none.
    virtual int GetPictureSizeText(std::string_view picture, std::string& text);
    // Renders a named picture into a caller's buffer of width x height
    // pixels, 3 bytes each (red, green, blue), rows top first: GW_BAD_ARG
    // when the size is not the picture's. The base layer renders nothing
    // (GW_NOT_FOUND).
    virtual int RenderPicture(std::string_view picture, std::int32_t width, std::int32_t height, std::uint8_t* rgb);
    // --- Toolkit windows: lists, scroll bars, pane frames ---
    // The width of one character cell and the height of a line of text in the
    // renderer's face, in the units of the current window (2 across its width
    // and its height). The base layer derives them from the extent of one
    // character and the window's size.
    virtual int TextMetrics(float& charWidth, float& textHeight);
    // GW_OK when the window exists and is shown, GW_NOT_FOUND otherwise.
    virtual int WindowShown(std::int32_t handle);
    // GW_OK when the window exists (shown or hidden), GW_NOT_FOUND once it is
    // released or before it is made: selecting such a handle would make a new,
    // empty window of it. The base layer keeps no windows: GW_OK.
    virtual int WindowExists(std::int32_t handle);
    // Puts the current window inside the window parent: its extent then
    // counts in the parent's units and it moves with it (0: on the screen).
    // GW_NOT_FOUND for an unknown parent, GW_BAD_ARG for a parent inside it.
    // The base layer keeps no windows: GW_NOT_FOUND.
    virtual int NestWindow(std::int32_t parent);
    // GW_OK when the segment is open (on the stack of open segments),
    // GW_NOT_FOUND otherwise. The base layer keeps no stack: GW_NOT_FOUND.
    virtual int SegmentOpen(std::int32_t key);
    // The height of the text drawn from now on, as a part of the height of
    // the window it is drawn in (0 < height <= 1), until set again; 0 gives
    // the face's own size back. GW_BAD_ARG for any other value. Text already
    // drawn keeps its size. The base layer keeps no size: GW_NOT_FOUND.
    virtual int SetTextHeight(float height);

    // --- Saved screen area, pointer queries and input of the toolkit ---
    // Keeps the rectangle of the screen (device pixels: left, top, width,
    // height) that a pop-up is about to cover; RestoreArea shows that part of
    // the screen again as it was kept and forgets it. A layer that keeps its
    // picture as retained state keeps the rectangle and, on restore, draws
    // that part again from its state. GW_NOT_FOUND when the layer has no
    // screen (the base layer), or nothing is kept (restore).
    virtual int SaveArea(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    virtual int RestoreArea();
    // The select event that a left-button click at the device point would
    // give (its six values and its pick path, platform/README.md), without
    // taking or queueing any input. GW_NOT_FOUND when no window is there
    // (the base layer: always).
    virtual int SelectEventAt(float x, float y, GwEvent& select);
    // Puts an event back in front of the input: the next NextEvent delivers
    // it. The base layer keeps none: GW_NOT_FOUND.
    virtual int UnreadEvent(const GwEvent& event);
    // The handle of the window that drawing goes to now. GW_NOT_FOUND when
    // the layer keeps no windows (the base layer).
    virtual int SelectedWindow(std::int32_t& handle);
};

// The name of the main picture: the whole screen the main window shows.
inline constexpr const char* GW_MAIN_PICTURE = "screen";

// Cursors of GW_cursor_Set: 0 the standard cursor, 1 the input cursor, the
// system arrow and cross, and the cursors a caller defined.
inline constexpr std::int32_t GW_CURSOR_ARROW = 32512;
inline constexpr std::int32_t GW_CURSOR_CROSS = 32515;
inline constexpr std::int32_t GW_CURSOR_DEFINED_FIRST = 0x10000;
inline constexpr std::int32_t GW_CURSOR_SIDE_MAX = 128;

// The current layer. Install replaces it (null installs a fresh headless
// layer); it is refused with GW_REFUSED while the layer is delivering events
// (from inside the message hook). Get creates the headless default on first use.
int GW_layer_Install(std::unique_ptr<GraphicsLayer> layer);
GraphicsLayer& GW_layer_Get();
// Installs a fresh headless layer (tests).
void GW_layer_Reset();

// Main window.
void GW_main_SetHook(GwMessageHook hook);
int GW_main_Post(std::uint32_t message, std::int32_t wParam, std::intptr_t lParam);
void GW_main_Finish();

// Window selection and set-up.
int GW_win_Select(std::int32_t handle);
int GW_win_SelectByName(std::string_view name);
int GW_win_Release(std::int32_t handle);
int GW_win_SetExtent(float x0, float x1, float y0, float y1);
int GW_win_GetSize(float& width, float& height);
int GW_win_SetOptions(std::string_view options);
int GW_win_Include(std::int32_t key, std::int32_t& include);
int GW_win_Exclude(std::int32_t include);
int GW_view_SetPosition(float x, float y, float z);
int GW_view_SetTarget(float x, float y, float z);
int GW_view_SetUp(float x, float y, float z);
int GW_view_SetField(float width, float height);
int GW_view_SetProjection(std::string_view projection);

// Segments and drawing.
int GW_seg_Open(std::int32_t key);
int GW_seg_Close();
int GW_seg_Delete(std::int32_t key);
int GW_draw_SelectPen(std::int32_t pen);
int GW_draw_DefinePen(std::int32_t pen, float red, float green, float blue);
int GW_draw_Polyline(const std::vector<GwPoint>& points);
int GW_draw_Text(float x, float y, std::string_view text);
int GW_draw_Marker(float x, float y);
int GW_draw_TextExtent(std::string_view text, float& width, float& height);
int GW_draw_Update();
int GW_draw_Refresh();
int GW_draw_Flush();

// Echo window, cursors, ready symbol.
int GW_echo_Open(std::int32_t window);
int GW_echo_SetText(std::string_view text, std::int32_t cursor);
int GW_echo_VisibleWidth(std::int32_t& characters);
int GW_echo_Close();
int GW_cursor_Set(std::int32_t cursor);
int GW_ready_Show(float x0, float x1, float y0, float y1);
int GW_ready_Hide();

// Events.
int GW_event_Next(GwEvent& event);
int GW_event_EnableKind(std::uint32_t kind);
int GW_event_DisableKind(std::uint32_t kind);
int GW_event_SetPosition(float x, float y);
int GW_input_Direct(std::int32_t window);
int GW_input_Release();

// Command strings.
int GW_cmd_Send(std::string_view command);

// Queries.
int GW_query_Setting(std::string_view name, std::string& value);
int GW_query_PutSetting(std::string_view name, std::string_view value);
int GW_query_JournalCopyName(std::string& name);
int GW_query_InterfaceDirectory(std::string& directory);
int GW_conv_Point(GwSpace from, GwSpace to, const std::array<float, 3>& in,
                  std::array<float, 3>& out);
int GW_pick_AtPoint(float x, float y, std::vector<GwPath>& paths);

// Retained segments of the element display (see GraphicsLayer).
int GW_seg_Exists(std::int32_t key);
int GW_seg_SetPen(std::int32_t key, std::int32_t pen);
int GW_seg_SetMark(std::int32_t key, std::int32_t mark);
int GW_seg_GetMark(std::int32_t key, std::int32_t& mark);
int GW_seg_Children(std::int32_t key, std::vector<std::int32_t>& keys);
int GW_seg_SetTransform(std::int32_t key, const std::array<float, 6>& m);
int GW_seg_SetRank(std::int32_t key, std::int32_t rank);
int GW_draw_Polygon(const std::vector<GwPoint>& points);
int GW_draw_ColourPolygon(const std::vector<GwPoint>& points, float red, float green, float blue);
int GW_query_PhysicalSize(float& width, float& height);

// Plot preview (see GraphicsLayer).
int GW_draw_Arc3(GwPoint start, GwPoint middle, GwPoint end);
int GW_draw_ImageRows(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t rows, const std::uint8_t* pens);
int GW_win_GetSizeText(std::string& text);

// Cursors and the cross-hair overlay (see GraphicsLayer).
int GW_cursor_Define(std::int32_t cursor, std::int32_t width, std::int32_t height, std::int32_t hotX,
                     std::int32_t hotY, const std::uint8_t* xorPlane, const std::uint8_t* andPlane);
int GW_draw_XorLine(float x0, float y0, float x1, float y1);

// Pending input and pictures of the screen (see GraphicsLayer).
int GW_event_TakeText(std::string_view text);
int GW_pict_GetSizeText(std::string_view picture, std::string& text);
int GW_pict_Render(std::string_view picture, std::int32_t width, std::int32_t height, std::uint8_t* rgb);
// Toolkit windows (see GraphicsLayer).
int GW_draw_TextMetrics(float& charWidth, float& textHeight);
int GW_win_IsShown(std::int32_t handle);
int GW_win_Exists(std::int32_t handle);
int GW_win_Nest(std::int32_t parent);
int GW_seg_IsOpen(std::int32_t key);
int GW_draw_SetTextHeight(float height);

// Saved screen area, pointer queries and input (see GraphicsLayer).
int GW_area_Save(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
int GW_area_Restore();
int GW_pick_SelectEvent(float x, float y, GwEvent& select);
int GW_event_Unread(const GwEvent& event);
int GW_win_GetSelected(std::int32_t& handle);

// Keeps the selected window while a piece of code draws into another one and
// selects it again at the end of the scope.
class GwKeepWindow {
public:
    GwKeepWindow() { kept_ = GW_win_GetSelected(handle_) == GW_OK; }
    ~GwKeepWindow() {
        std::int32_t now = 0;
        // A window released in the scope is not selected again (that would
        // make a new, empty one of its handle).
        if (kept_ && (GW_win_GetSelected(now) != GW_OK || now != handle_) && GW_win_Exists(handle_) == GW_OK)
            GW_win_Select(handle_);
    }
    GwKeepWindow(const GwKeepWindow&) = delete;
    GwKeepWindow& operator=(const GwKeepWindow&) = delete;

private:
    std::int32_t handle_ = 0;
    bool kept_ = false;
};
