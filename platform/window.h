// platform/window.h — the window layer: the graphics and window layer on a
// real screen. The session's main window is a GTK 3 window with the menu bar
// the session builds and a drawing area of GW_DEVICE_WIDTH x GW_DEVICE_HEIGHT
// pixels, the screen of the device coordinates.
//
// The layer keeps its picture in a headless layer (windows, views, segments,
// pens, echo, ready symbol, settings; the same geometry, selection query and
// event script) and draws that state with the renderer on every expose and
// update. Mouse presses, releases and moves in the drawing area become locator
// events (value: the mouse button), keys become key events (f1..f12, enter,
// bspace, kp0..kp9, kpdecimal; the editing keys by their keypad names), typed
// text becomes a string event when Enter or another key or a click ends it;
// menu entries become command messages, a file dropped on the drawing area a
// drop message, and a request to close the window the close message, whose
// hook asks the closing question. Message boxes and the dialogs of the dialog
// layer (platform/uidlg.h) are real dialogs while this layer is installed.
//
// NextEvent runs the toolkit until an event is there: the session's reader
// takes "no input" as the end of the session, so it returns GW_NO_INPUT only
// once the layer is finished (or its window gone). An attached event script is
// read before waiting for the person at the screen.
//
// The program does not link this layer: it loads it with the toolkit from the
// window module when a window opens (platform/winmod.h).
#pragma once

#include "platform/evscript.h"
#include "platform/headless.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The menu bar as the session builds it: menus by handle (index + 1), the
// handles on the bar in order.
struct GwMenuItem {
    std::string label;           // '&' marks the mnemonic, "&&" is a '&'
    std::int32_t id = 0;         // command id of an entry
    std::int32_t submenu = 0;    // handle of the menu an entry opens, 0 none
    bool separator = false;
    bool enabled = true;
    bool operator==(const GwMenuItem&) const = default;
};
struct GwMenu {
    std::string title;
    bool right = false;          // stands at the bar's right end
    std::vector<GwMenuItem> items;
    bool operator==(const GwMenu&) const = default;
};
struct GwMenuBar {
    std::vector<GwMenu> menus;
    std::vector<std::int32_t> bar;
    bool operator==(const GwMenuBar&) const = default;
};

class WindowLayer final : public GraphicsLayer {
public:
    // Opens the connection to the display: null, with the reason in why, when
    // there is none. The window itself appears at the first event read.
    static std::unique_ptr<WindowLayer> Open(std::string& why);
    ~WindowLayer() override;
    WindowLayer(const WindowLayer&) = delete;
    WindowLayer& operator=(const WindowLayer&) = delete;

    // Where the menu bar comes from; asked again after each event and message
    // and when a menu opens. The bar is rebuilt when its menus or entries
    // changed; a change of an entry's state only greys or lights it.
    void SetMenuSource(std::function<GwMenuBar()> source);
    // The event script, read before the person at the screen (see headless.h).
    int AttachScriptFile(const std::string& path);
    void AttachScript(std::unique_ptr<EventScript> script);
    void SetScriptDiagnostics(std::ostream* out);
    // Writes what the drawing area shows as a PNG file (a system path): read
    // back from the screen when the window is shown, else rendered from the
    // state. 0, GW_NOT_FOUND when the path has no place, GW_REFUSED otherwise.
    int Snapshot(const std::string& path);
    const HeadlessLayer& State() const { return *state_; }
    bool Shown() const;  // the window is on the screen

    // --- GraphicsLayer ---
    void SetMessageHook(GwMessageHook hook) override;
    int PostMainMessage(std::uint32_t message, std::int32_t wParam, std::intptr_t lParam) override;
    void Finish() override;
    int SelectWindow(std::int32_t handle) override;
    int SelectWindowByName(std::string_view name) override;
    int ReleaseWindow(std::int32_t handle) override;
    int SetExtent(float x0, float x1, float y0, float y1) override;
    int GetWindowSize(float& width, float& height) override;
    int SetViewPosition(float x, float y, float z) override;
    int SetViewTarget(float x, float y, float z) override;
    int SetViewUp(float x, float y, float z) override;
    int SetViewField(float width, float height) override;
    int SetProjection(std::string_view projection) override;
    int SetOptions(std::string_view options) override;
    int IncludeSegment(std::int32_t key, std::int32_t& include) override;
    int ExcludeSegment(std::int32_t include) override;
    int OpenSegment(std::int32_t key) override;
    int CloseSegment() override;
    int DeleteSegment(std::int32_t key) override;
    int SelectPen(std::int32_t pen) override;
    int DefinePen(std::int32_t pen, float red, float green, float blue) override;
    int Polyline(const std::vector<GwPoint>& points) override;
    int Text(float x, float y, std::string_view text) override;
    int Marker(float x, float y) override;
    int TextExtent(std::string_view text, float& width, float& height) override;
    int Update() override;
    int Refresh() override;
    int Flush() override;
    int EchoOpen(std::int32_t window) override;
    int EchoSetText(std::string_view text, std::int32_t cursor) override;
    int EchoVisibleWidth(std::int32_t& characters) override;
    int EchoClose() override;
    int SetCursor(std::int32_t cursor) override;
    int ShowReadySymbol(float x0, float x1, float y0, float y1) override;
    int HideReadySymbol() override;
    int NextEvent(GwEvent& event) override;
    int EnableEventKind(std::uint32_t kind) override;
    int DisableEventKind(std::uint32_t kind) override;
    int DirectInput(std::int32_t window) override;
    int ReleaseInput() override;
    int SetLocatorPosition(float x, float y) override;
    int SendCommand(std::string_view command) override;
    int GetSetting(std::string_view name, std::string& value) override;
    int PutSetting(std::string_view name, std::string_view value) override;
    int GetJournalCopyName(std::string& name) override;
    int GetInterfaceDirectory(std::string& directory) override;
    int ConvertPoint(GwSpace from, GwSpace to, const std::array<float, 3>& in,
                     std::array<float, 3>& out) override;
    int SelectAt(float x, float y, std::vector<GwPath>& paths) override;
    // Retained segments of the element display: kept by the picture state.
    int SegmentExists(std::int32_t key) override;
    int SetSegmentPen(std::int32_t key, std::int32_t pen) override;
    int SetSegmentMark(std::int32_t key, std::int32_t mark) override;
    int GetSegmentMark(std::int32_t key, std::int32_t& mark) override;
    int ChildKeys(std::int32_t key, std::vector<std::int32_t>& keys) override;
    int SetSegmentTransform(std::int32_t key, const std::array<float, 6>& m) override;
    int SetSegmentRank(std::int32_t key, std::int32_t rank) override;
    int Polygon(const std::vector<GwPoint>& points) override;
    int ColourPolygon(const std::vector<GwPoint>& points, float red, float green, float blue) override;
    int GetPhysicalSize(float& width, float& height) override;
    int Arc3(GwPoint start, GwPoint middle, GwPoint end) override;
    int ImageRows(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t rows,
                  const std::uint8_t* pens) override;
    // Cursors defined here become the drawing area's pointer when set; the
    // system cross is the crosshair pointer, the arrow the default one.
    int DefineCursor(std::int32_t cursor, std::int32_t width, std::int32_t height, std::int32_t hotX,
                     std::int32_t hotY, const std::uint8_t* xorPlane, const std::uint8_t* andPlane) override;
    int XorLine(float x0, float y0, float x1, float y1) override;
    // The cancel poll first lets the toolkit deliver what the person did.
    int TakePendingText(std::string_view text) override;
    int GetPictureSizeText(std::string_view picture, std::string& text) override;
    int RenderPicture(std::string_view picture, std::int32_t width, std::int32_t height, std::uint8_t* rgb) override;
    int TextMetrics(float& charWidth, float& textHeight) override;
    int WindowShown(std::int32_t handle) override;
    int WindowExists(std::int32_t handle) override;
    int NestWindow(std::int32_t parent) override;
    int SegmentOpen(std::int32_t key) override;
    int SetTextHeight(float height) override;
    // The saved area and the pointer's select are the picture state's; a
    // restore draws the screen again from it.
    int SaveArea(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    int RestoreArea() override;
    int SelectEventAt(float x, float y, GwEvent& select) override;
    int UnreadEvent(const GwEvent& event) override;
    int SelectedWindow(std::int32_t& handle) override;

    struct Widgets;  // the toolkit's objects (window.cpp)

private:
    WindowLayer();
    void EnsureWindow();
    void Changed();             // draw the picture again if it changed
    int Changing(int result);   // marks the picture changed; returns result
    void RefreshMenus();
    void RunPending();          // the toolkit's pending events, without waiting
    void Take(GwInputItem item);  // input from the screen, in order
    void EndTyping();           // typed text becomes a string event
    void OnKey(unsigned keyval, unsigned modifiers);
    void Close();

    std::unique_ptr<HeadlessLayer> state_;
    std::unique_ptr<Widgets> w_;
    std::function<GwMenuBar()> menuSource_;
    GwMenuBar shownMenus_;
    bool menusShown_ = false;
    std::string typing_;
    std::vector<std::uint8_t> hoverPath_;  // the path of the last hover event sent
    bool stateHasInput_ = false;  // the state's queue or script may hold input
    bool finished_ = false;
    bool created_ = false;   // the window was made (it is not made again)
    bool dirty_ = true;      // the picture changed since it was last rendered
    std::int32_t cursor_ = 0;
    // A press held back until its release says click or drag (window.cpp).
    struct Drag {
        bool held = false;
        std::int32_t button = 0;
        float x = 0, y = 0;
    };
    Drag drag_;

    friend struct WindowSignals;
};
