// platform/headless.h — the headless graphics and window layer: a screen of
// 1024 x 768 pixels (resizable) that exists only as state. It keeps what it is given
// (windows, view set-ups, segments and their primitives, the current pen,
// enabled event kinds, command strings, ...), writes every request as one
// line of a request log, answers queries from that state, and delivers raw
// events from a queue that tests fill and then from an event script. It never
// blocks: when both are exhausted NextEvent returns GW_NO_INPUT.
//
// Geometry: a window's extent is in window units of the whole screen (-1..1,
// y up); the view is orthographic along z (the view position is kept but not
// used); text is drawn in a fixed cell of 8 x 16 pixels; a pick hits a
// primitive when the device point lies in its device bounding box widened by
// GW_PICK_APERTURE pixels. Enabled event kinds and the window that input is
// directed to are kept as state only: they filter no events.
#pragma once

#include "platform/evscript.h"
#include "platform/gwl.h"

#include <array>
#include <deque>
#include <iosfwd>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct UiStep;

inline constexpr float GW_DEVICE_WIDTH = 1024;  // the screen's size when a layer is made
inline constexpr float GW_DEVICE_HEIGHT = 768;
inline constexpr int GW_DEVICE_MIN = 200;       // the smallest and the largest side a resize takes
inline constexpr int GW_DEVICE_MAX = 8192;
inline constexpr float GW_CELL_WIDTH = 8;
inline constexpr float GW_CELL_HEIGHT = 16;
inline constexpr float GW_PICK_APERTURE = 2;
// The screen's physical size, millimetres (about 96 pixels per inch).
inline constexpr float GW_PHYSICAL_WIDTH = 270.9f;
inline constexpr float GW_PHYSICAL_HEIGHT = 203.2f;

class HeadlessLayer final : public GraphicsLayer {
public:
    struct View {
        std::array<float, 3> position{0, 0, 1};
        std::array<float, 3> target{0, 0, 0};
        std::array<float, 3> up{0, 1, 0};
        std::array<float, 2> field{2, 2};   // world width and height shown
        std::string projection;
    };
    struct Window {
        std::int32_t handle = 0;
        std::array<float, 4> extent{-1, 1, -1, 1};  // x0, x1, y0, y1, in the parent window's units
        std::int32_t parent = 0;                    // the window it was made in (0: the screen)
        std::uint64_t made = 0;                     // when it was made: later ones stack higher
        std::array<float, 4> placed{-1, 1, -1, 1};  // the extent on the screen, through the parents
        View view;
        std::vector<std::string> options;            // option texts in the order given
        std::map<std::int32_t, std::int32_t> includes;  // include handle -> segment key
        int updates = 0;
        int refreshes = 0;
    };
    enum class PrimitiveKind { polyline, text, marker, polygon, image };
    struct Primitive {
        PrimitiveKind kind = PrimitiveKind::polyline;
        std::vector<GwPoint> points;  // world coordinates; one point for text and marker; none for an image
        std::string text;
        std::int32_t pen = 0;
        float textHeight = 0;  // text: a part of its window's height (0 the face's own size)
        // An image: rows of pen numbers, width bytes a row, row 0 on top, its
        // top left corner at device pixel (x, y) of the screen.
        std::int32_t x = 0, y = 0, width = 0, rows = 0;
        std::vector<std::uint8_t> pens;
        // A polygon in a colour of its own (ColourPolygon): drawn in colour,
        // whatever its pen and the segment pens are.
        bool ownColour = false;
        std::array<float, 3> colour{};
    };
    // The most bytes one image primitive keeps.
    static constexpr std::int64_t kImageLimit = std::int64_t{64} << 20;
    struct Segment {
        std::int32_t key = 0;
        std::int32_t parent = 0;  // enclosing segment, or the window it was opened in
        std::vector<Primitive> primitives;
        // Element-display roles: the segment's pen (-1 none), its mark, its
        // modelling transform, its direct children and its creation number.
        std::int32_t pen = -1;
        std::int32_t mark = 0;
        std::array<float, 6> transform{1, 0, 0, 1, 0, 0};
        std::set<std::int32_t> children;
        std::uint64_t sequence = 0;
        std::int32_t rank = 0;  // drawing rank (0 none)
    };

    HeadlessLayer();
    ~HeadlessLayer() override;

    // The screen's size in pixels: GW_DEVICE_WIDTH x GW_DEVICE_HEIGHT when a
    // layer is made, until the command "resize W H" (the session's answer to
    // a size message) or a windowed layer that follows its window sets
    // another. Window extents keep their units (-1..1 of the whole screen),
    // so every window keeps its share of the screen. A size outside
    // GW_DEVICE_MIN..GW_DEVICE_MAX pixels a side is refused (GW_BAD_ARG).
    static float DeviceWidth();
    static float DeviceHeight();
    static int SetDeviceSize(int width, int height);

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
    int SegmentExists(std::int32_t key) override;
    int SetSegmentPen(std::int32_t key, std::int32_t pen) override;
    int SetSegmentMark(std::int32_t key, std::int32_t mark) override;
    int GetSegmentMark(std::int32_t key, std::int32_t& mark) override;
    int ChildKeys(std::int32_t key, std::vector<std::int32_t>& keys) override;
    int SetSegmentTransform(std::int32_t key, const std::array<float, 6>& m) override;
    int SetSegmentRank(std::int32_t key, std::int32_t rank) override;
    int Polygon(const std::vector<GwPoint>& points) override;
    int ColourPolygon(const std::vector<GwPoint>& points, float red, float green, float blue) override;
    int Arc3(GwPoint start, GwPoint middle, GwPoint end) override;
    // Recorded with the first row's pens and kept in the open segment (else
    // the current window's) as an image primitive; GW_BAD_ARG above kImageLimit.
    int ImageRows(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t rows,
                  const std::uint8_t* pens) override;
    int GetPhysicalSize(float& width, float& height) override;
    // Cursors are kept by id (sides 1..GW_CURSOR_SIDE_MAX); cross-hair lines
    // are kept in the order drawn, a second identical line removing the first.
    int DefineCursor(std::int32_t cursor, std::int32_t width, std::int32_t height, std::int32_t hotX,
                     std::int32_t hotY, const std::uint8_t* xorPlane, const std::uint8_t* andPlane) override;
    int XorLine(float x0, float y0, float x1, float y1) override;
    // The next queued item, or the script's next line read ahead into the
    // queue: a string event equal to text is taken.
    int TakePendingText(std::string_view text) override;
    // The main picture, GW_MAIN_PICTURE, is the screen at its size,
    // rendered as a snapshot shows it (dialogs included).
    int GetPictureSizeText(std::string_view picture, std::string& text) override;
    int RenderPicture(std::string_view picture, std::int32_t width, std::int32_t height, std::uint8_t* rgb) override;
    struct CursorShape {
        std::int32_t width = 0, height = 0, hotX = 0, hotY = 0;
        std::vector<std::uint8_t> xorPlane, andPlane;
    };
    const CursorShape* FindCursor(std::int32_t cursor) const;
    const std::vector<std::array<float, 4>>& XorLines() const { return xorLines_; }
    static constexpr std::size_t kXorLinesMax = 1024;  // more lines at once are refused
    int TextMetrics(float& charWidth, float& textHeight) override;
    int WindowShown(std::int32_t handle) override;
    int WindowExists(std::int32_t handle) override;
    int NestWindow(std::int32_t parent) override;
    int SegmentOpen(std::int32_t key) override;
    int SetTextHeight(float height) override;
    // The saved area is kept as its rectangle: the picture is the retained
    // state, so restoring it shows that part drawn from the state again.
    int SaveArea(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    int RestoreArea() override;
    // The select of a left click at the point (ClickEvents' first event), or
    // GW_NOT_FOUND outside every window.
    int SelectEventAt(float x, float y, GwEvent& select) override;
    // The event goes first in the queue.
    int UnreadEvent(const GwEvent& event) override;
    int SelectedWindow(std::int32_t& handle) override;
    // The rectangle kept by SaveArea (x, y, width, height), or null.
    const std::array<std::int32_t, 4>* SavedArea() const { return savedArea_ ? &*savedArea_ : nullptr; }
    // The pen a primitive of the segment is shown in: the innermost segment
    // pen on its way to the window, else the primitive's own.
    std::int32_t ShownPen(std::int32_t key, const Primitive& p) const;
    std::size_t SegmentCount() const { return segments_.size(); }

    // Writes what the screen shows as a PNG file (a system path, mapped by
    // platform/path): 0, GW_NOT_FOUND when the path has no place, GW_REFUSED
    // when the file cannot be written.
    int Snapshot(const std::string& path);
    // A layer that shows the screen elsewhere writes the snapshots of script
    // lines itself (null: Snapshot above).
    using SnapshotWriter = int (*)(void* context, const std::string& path);
    void SetSnapshotWriter(SnapshotWriter writer, void* context);

    // Device position of a world point in a window; false for a degenerate
    // view. The box of a window's extent on the screen, in device pixels.
    static bool WorldToDevice(const Window& w, double x, double y, double& dx, double& dy);
    static void WindowBox(const Window& w, double& x0, double& y0, double& x1, double& y1);

    // --- Mouse clicks ---
    // The innermost visible window whose box on the screen holds the device
    // point, edges included (of windows equally deep, the one drawn last):
    // 0 when there is none.
    std::int32_t WindowAt(float x, float y) const;
    // The events a release of a mouse button at device point (x, y) gives,
    // by the button's role and the number of buttons the session set (the
    // setting "buttons"; 2 when not given), B:
    //   1 (left), pick: select 'v' 1, then locator '^' 1, which completes it;
    //   3 (right), position: the same with value 2, or 4 when B > 2;
    //   2 (middle), no data when B > 2: locator 'v' 2, then locator '^' 2;
    //       reject when B <= 2: locator 'v' 3.
    // A select's six values are the point in the window under it (window
    // coordinates, z 0) and its world coordinates in that window's view; its
    // select data the window's handle as one little-endian word. Another
    // button, or a point outside every window, gives the plain locator
    // release 'v' with the button as value.
    //
    // The select data is the pointer's path: in a window that takes
    // positions, the segment hit (the one drawn last among those holding a
    // primitive under the point), the segments it lies in, innermost first,
    // and the window's handle (the handle alone when nothing is hit); in a
    // window whose last "position=" option says off, the six values are -1
    // and the data is the segment hit directly in the window (0 when none)
    // and the window's handle. In a window whose last "position=" option
    // says keys (the function-key and prompt areas), the six values are -1
    // and the data is three words: the segment hit (innermost), the segment
    // directly in the window that holds it, and the window's handle; the
    // handle alone when nothing is hit. At most 31 words: the innermost are
    // kept.
    std::vector<GwEvent> ClickEvents(float x, float y, std::int32_t button) const;
    // The pointer over a window whose last "hover=" option says on: one select
    // event 'O' (value 0) with the values and path of a click there; none over
    // any other window.
    std::vector<GwEvent> HoverEvents(float x, float y) const;
    void QueueHover(float x, float y);
    GwPath PathAt(const Window& w, float x, float y) const;
    static bool TakesPositions(const Window& w);
    static bool Hovers(const Window& w);
    // Queues a click, turned into its events when it is taken (so that they
    // follow the windows as they are then).
    void QueueClick(float x, float y, std::int32_t button);

    // --- Input for tests and sessions ---
    void QueueEvent(const GwEvent& event);
    void QueueMessage(std::uint32_t message, std::int32_t wParam, std::intptr_t lParam);
    void QueueDrop(float x, float y, const std::string& file);
    // The script is read after the queue; a new script replaces the old one.
    // AttachScriptFile: 0, or GW_NOT_FOUND when the file cannot be opened.
    int AttachScriptFile(const std::string& path);
    void AttachScript(std::unique_ptr<EventScript> script);
    void SetScriptDiagnostics(std::ostream* out);  // for scripts attached afterwards too

    // --- Answers of the queries (none by default: callers use built-ins) ---
    void SetJournalCopyName(const std::string& name);
    void SetInterfaceDirectory(const std::string& directory);

    // --- State for assertions ---
    // The request log keeps at least the last kLogLimit lines and at most
    // twice as many; LogDropped counts the lines dropped since the last clear.
    static constexpr std::size_t kLogLimit = 50000;
    const std::vector<std::string>& Log() const { return log_.Lines(); }
    std::size_t LogDropped() const { return log_.Dropped(); }
    void ClearLog() { log_.Clear(); }

    // The request log. A drawing request is kept as a compact record of its
    // values and written out as its line only when the log is read, so that a
    // redraw does not format numbers no one reads; what Lines gives is the
    // same text either way. Names are string literals (only their address is
    // kept).
    class RequestLog {
    public:
        void Add(std::string_view line);                                    // the line as it stands
        void AddName(const char* name);                                     // "name"
        void AddHex(const char* name, std::int32_t key);                    // "name 0x1a"
        void AddHexInt(const char* name, std::int32_t key, std::int32_t v); // "name 0x1a 3"
        void AddInt(const char* name, std::int32_t v);                      // "name 3"
        void AddPoints(const char* name, const std::vector<GwPoint>& points);  // "name n x y x y ..."
        void AddPoint(const char* name, float x, float y);                  // "name x y"
        void AddPointText(const char* name, float x, float y, std::string_view text);  // "name x y text"
        const std::vector<std::string>& Lines() const;
        std::size_t Size() const { return lines_.size() + pendingCount_; }
        std::size_t Dropped() const { return dropped_; }
        void Clear();

    private:
        enum class Form : std::uint8_t { line, name, hex, hexInt, integer, points, point, pointText };
        // Drops the oldest half once the log holds twice the limit: called
        // before each record is added.
        void Bound();
        void Begin(Form form, const char* name);
        void Put(const void* data, std::size_t n);
        // The offset of the record after the one at offset at.
        std::size_t Skip(std::size_t at) const;
        std::string Format(std::size_t& at) const;

        mutable std::vector<std::string> lines_;    // the lines written out, oldest first
        mutable std::vector<std::uint8_t> pending_;  // the records after them, not yet written out
        mutable std::size_t pendingCount_ = 0;
        std::size_t dropped_ = 0;
    };
    const Window* FindWindow(std::int32_t handle) const;
    const Segment* FindSegment(std::int32_t key) const;
    std::int32_t CurrentWindow() const { return current_; }
    std::int32_t OpenSegmentKey() const { return open_.empty() ? 0 : open_.back(); }
    std::int32_t Pen() const { return pen_; }
    float TextHeight() const { return textHeight_; }
    std::uint32_t EnabledKinds() const { return kinds_; }
    std::int32_t InputWindow() const { return inputWindow_; }  // 0 when not directed
    const std::vector<std::string>& Commands() const { return commands_; }
    GwMessageHook Hook() const { return hook_; }
    std::int32_t Cursor() const { return cursor_; }
    bool ReadyShown() const { return readyShown_; }
    bool Finished() const { return finished_; }
    int Flushes() const { return flushes_; }
    const std::string& EchoText() const { return echoText_; }
    std::int32_t EchoWindow() const { return echoWindow_; }  // 0 when closed
    std::int32_t EchoCursor() const { return echoCursor_; }
    std::array<float, 4> ReadyExtent() const { return ready_; }  // screen units x0, x1, y0, y1
    // The retained picture, for the renderer.
    const std::map<std::int32_t, Window>& Windows() const { return windows_; }
    // The window handles in stacking order, lowest first: the screen's own
    // windows in the order they were made, each followed at once by the
    // windows inside it (in the order they were made, and theirs after each
    // of them), so that a window lies above its parent and everything inside
    // a window lies above an earlier sibling and all it holds.
    std::vector<std::int32_t> WindowOrder() const;
    // The segment keys in drawing order (a fresh list): creation order,
    // stably sorted by the rank of the nearest ranked segment at or above each.
    std::vector<std::int32_t> SegmentOrder() const;
    // A point of a segment's primitive where it is shown: through the
    // transforms of the segment and the segments above it.
    GwPoint PlacedPoint(std::int32_t key, GwPoint p) const { return Placed(key, p); }
    // A pen's colour when it was defined: false otherwise.
    bool PenColour(std::int32_t pen, std::array<float, 3>& rgb) const;
    std::array<float, 2> LocatorPosition() const { return locator_; }

private:
    // The event script's next dialog steps, for the dialog layer.
    static bool DialogSteps(void* self, UiStep& step);
    void Record(std::string line);
    Window& Current();
    // Recomputes where a window and the windows made in it lie on the screen.
    void Place(std::int32_t handle);
    Segment* Find(std::int32_t key);
    int AddPrimitive(Primitive p);
    void EraseSubtree(std::int32_t key);
    bool NextItem(GwInputItem& item);
    // A clipboard line of the script: our own clipboard takes its text or file.
    void TakeClip(const GwInputItem& item);
    void Deliver(GwMessage& message);
    void CollectHits(std::int32_t root, const Window& w, float x, float y,
                     std::vector<GwPath>& paths) const;
    bool Hit(const Window& w, const Primitive& p, float x, float y, std::int32_t key) const;
    // How far (device pixels) the pointer is from the lines of segment key's
    // polylines; -1 when the segment holds anything else (a text, a marker, an
    // area, an image), which covers its box.
    double LineDistance(const Window& w, std::int32_t key, float x, float y) const;
    GwEvent PointerSelect(const Window& w, float x, float y, char button, std::int32_t value, float wx, float wy,
                          const std::array<double, 3>& world) const;
    GwPoint Placed(std::int32_t key, GwPoint p) const;  // through the segment transforms

    RequestLog log_;
    std::map<std::int32_t, Window> windows_;
    std::unordered_map<std::int32_t, Segment> segments_;  // by key (the order is segmentOrder_'s)
    std::map<std::uint64_t, std::int32_t> segmentOrder_;  // creation number -> key, for stable pick order
    std::uint64_t nextSequence_ = 1;
    std::uint64_t nextWindow_ = 1;            // creation number of the next window
    std::vector<std::int32_t> open_;          // open segments, innermost last
    std::int32_t current_ = GW_ROOT_WINDOW;
    std::int32_t nextInclude_ = 1;
    std::int32_t pen_ = 0;
    float textHeight_ = 0;  // of the text drawn from now on (SetTextHeight)
    std::map<std::int32_t, std::array<float, 3>> pens_;
    std::uint32_t kinds_ = 0;
    std::int32_t inputWindow_ = 0;
    std::vector<std::string> commands_;
    std::map<std::string, std::string, std::less<>> settings_;
    std::string journalCopyName_;
    std::string interfaceDirectory_;
    GwMessageHook hook_ = nullptr;
    std::int32_t cursor_ = 0;
    bool readyShown_ = false;
    std::array<float, 4> ready_{0, 0, 0, 0};
    SnapshotWriter snapshotWriter_ = nullptr;
    void* snapshotContext_ = nullptr;
    bool finished_ = false;
    bool ranked_ = false;  // some segment was given a rank
    bool rootByName_ = false;  // the last selection took the root by its name
    int flushes_ = 0;
    std::int32_t echoWindow_ = 0;
    std::string echoText_;
    std::int32_t echoCursor_ = 0;
    std::array<float, 2> locator_{0, 0};
    std::deque<GwInputItem> queue_;
    std::map<std::int32_t, CursorShape> cursors_;
    std::vector<std::array<float, 4>> xorLines_;
    std::optional<std::array<std::int32_t, 4>> savedArea_;
    std::unique_ptr<EventScript> script_;
    std::ostream* scriptDiag_ = nullptr;
    bool scriptDiagSet_ = false;
};
