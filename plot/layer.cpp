// plot/layer.cpp — the batch plot's layer: a headless layer without its picture.
#include "plot/layer.h"

#include "platform/headless.h"

namespace {

// The settings the program gives its layer before a run starts (the path of
// the defaults file it read).
constexpr const char* kCarriedSettings[] = {"defaults_file"};

// The layer splits its calls in two. Those for windows, views, settings, events and text size go
// to one headless layer held inside, which keeps the state they share: a size or view set through
// one call is there for the queries that follow. Those that build a picture end here with a fixed
// answer and never reach that inner layer. Code that draws runs on as if its segments and
// primitives were taken, while code that asks for a segment is told there is none.
class BatchPlotLayer final : public GraphicsLayer {
public:
    // Main window, windows, views: the headless layer's.
    void SetMessageHook(GwMessageHook hook) override { inner_.SetMessageHook(hook); }
    int PostMainMessage(std::uint32_t m, std::int32_t w, std::intptr_t l) override {
        return inner_.PostMainMessage(m, w, l);
    }
    void Finish() override { inner_.Finish(); }
    int SelectWindow(std::int32_t handle) override { return inner_.SelectWindow(handle); }
    int SelectWindowByName(std::string_view name) override { return inner_.SelectWindowByName(name); }
    int ReleaseWindow(std::int32_t handle) override { return inner_.ReleaseWindow(handle); }
    int SetExtent(float x0, float x1, float y0, float y1) override { return inner_.SetExtent(x0, x1, y0, y1); }
    int GetWindowSize(float& width, float& height) override { return inner_.GetWindowSize(width, height); }
    int SetViewPosition(float x, float y, float z) override { return inner_.SetViewPosition(x, y, z); }
    int SetViewTarget(float x, float y, float z) override { return inner_.SetViewTarget(x, y, z); }
    int SetViewUp(float x, float y, float z) override { return inner_.SetViewUp(x, y, z); }
    int SetViewField(float width, float height) override { return inner_.SetViewField(width, height); }
    int SetProjection(std::string_view projection) override { return inner_.SetProjection(projection); }
    int SetOptions(std::string_view options) override { return inner_.SetOptions(options); }
    // The inner layer is not told of segments opened through this class, so its answer for a key
    // rests on its own records alone.
    int IncludeSegment(std::int32_t key, std::int32_t& include) override { return inner_.IncludeSegment(key, include); }
    int ExcludeSegment(std::int32_t include) override { return inner_.ExcludeSegment(include); }

    // The picture: accepted, not kept.
    int OpenSegment(std::int32_t) override { return GW_OK; }
    // Opening, closing and deleting succeed for whatever key and in whatever order, since no open
    // segment is tracked that a call could contradict.
    int CloseSegment() override { return GW_OK; }
    int DeleteSegment(std::int32_t) override { return GW_OK; }
    int SelectPen(std::int32_t) override { return GW_OK; }
    int DefinePen(std::int32_t, float, float, float) override { return GW_OK; }
    // An empty point list is still refused, as it is for Polygon; one point is enough to be
    // accepted. A caller that tests the result therefore still learns of an empty primitive.
    int Polyline(const std::vector<GwPoint>& points) override { return points.empty() ? GW_BAD_ARG : GW_OK; }
    int Text(float, float, std::string_view) override { return GW_OK; }
    int Marker(float, float) override { return GW_OK; }
    // Measuring is not drawing: a caller may lay out by the size of a text, so this goes to the
    // inner layer while Text itself is dropped.
    int TextExtent(std::string_view text, float& width, float& height) override {
        return inner_.TextExtent(text, width, height);
    }
    int Update() override { return GW_OK; }
    int Refresh() override { return GW_OK; }
    int Flush() override { return GW_OK; }
    // This holds even right after OpenSegment returned GW_OK for the same key, so a caller must
    // not take the missing segment for a failed open.
    int SegmentExists(std::int32_t) override { return GW_NOT_FOUND; }
    int SetSegmentPen(std::int32_t, std::int32_t) override { return GW_OK; }
    int SetSegmentMark(std::int32_t, std::int32_t) override { return GW_OK; }
    // The output is set as well as the code, so a caller that ignores the result reads 0 and not
    // an old value. After SetSegmentMark(12, 5) returned GW_OK, this still gives mark 0 and
    // GW_NOT_FOUND for key 12.
    int GetSegmentMark(std::int32_t, std::int32_t& mark) override {
        mark = 0;
        return GW_NOT_FOUND;
    }
    int ChildKeys(std::int32_t, std::vector<std::int32_t>& keys) override {
        keys.clear();
        return GW_NOT_FOUND;
    }
    int SetSegmentTransform(std::int32_t, const std::array<float, 6>&) override { return GW_OK; }
    int SetSegmentRank(std::int32_t, std::int32_t) override { return GW_OK; }
    int Polygon(const std::vector<GwPoint>& points) override { return points.empty() ? GW_BAD_ARG : GW_OK; }
    int Arc3(GwPoint, GwPoint, GwPoint) override { return GW_OK; }
    int ImageRows(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::uint8_t*) override {
        return GW_NOT_FOUND;
    }
    // A pick succeeds with no hits, and paths from an earlier pick are cleared so that they cannot
    // be taken for new ones.
    int SelectAt(float, float, std::vector<GwPath>& paths) override {
        paths.clear();
        return GW_OK;
    }

    // Echo, cursors, events, commands, queries: the headless layer's.
    int EchoOpen(std::int32_t window) override { return inner_.EchoOpen(window); }
    int EchoSetText(std::string_view text, std::int32_t cursor) override { return inner_.EchoSetText(text, cursor); }
    int EchoVisibleWidth(std::int32_t& characters) override { return inner_.EchoVisibleWidth(characters); }
    int EchoClose() override { return inner_.EchoClose(); }
    int SetCursor(std::int32_t cursor) override { return inner_.SetCursor(cursor); }
    int ShowReadySymbol(float x0, float x1, float y0, float y1) override {
        return inner_.ShowReadySymbol(x0, x1, y0, y1);
    }
    int HideReadySymbol() override { return inner_.HideReadySymbol(); }
    int NextEvent(GwEvent& event) override { return inner_.NextEvent(event); }
    int EnableEventKind(std::uint32_t kind) override { return inner_.EnableEventKind(kind); }
    int DisableEventKind(std::uint32_t kind) override { return inner_.DisableEventKind(kind); }
    int DirectInput(std::int32_t window) override { return inner_.DirectInput(window); }
    int ReleaseInput() override { return inner_.ReleaseInput(); }
    int SetLocatorPosition(float x, float y) override { return inner_.SetLocatorPosition(x, y); }
    int SendCommand(std::string_view command) override { return inner_.SendCommand(command); }
    int GetSetting(std::string_view name, std::string& value) override { return inner_.GetSetting(name, value); }
    int PutSetting(std::string_view name, std::string_view value) override { return inner_.PutSetting(name, value); }
    int GetJournalCopyName(std::string& name) override { return inner_.GetJournalCopyName(name); }
    int GetInterfaceDirectory(std::string& directory) override { return inner_.GetInterfaceDirectory(directory); }
    int ConvertPoint(GwSpace from, GwSpace to, const std::array<float, 3>& in, std::array<float, 3>& out) override {
        return inner_.ConvertPoint(from, to, in, out);
    }
    int GetPhysicalSize(float& width, float& height) override { return inner_.GetPhysicalSize(width, height); }
    int GetWindowSizeText(std::string& text) override { return inner_.GetWindowSizeText(text); }

private:
    // Held by value, so it lives exactly as long as this layer and its state is shared with no
    // other layer.
    HeadlessLayer inner_;
};

}  // namespace

// Each call makes a separate layer with fresh state; the caller owns it, and nothing is installed
// by this call.
std::unique_ptr<GraphicsLayer> PLT_layer_MakeBatch() { return std::make_unique<BatchPlotLayer>(); }

int PLT_layer_InstallBatch() {
    // The settings the program gave the layer it replaces go on.
    auto layer = PLT_layer_MakeBatch();
    // This must run before the install below, because GW_layer_Get is asked here for the layer
    // still in place. Only the names in kCarriedSettings go over, and one the old layer does not
    // answer with GW_OK is left unset in the new layer.
    for (const char* name : kCarriedSettings) {
        std::string value;
        if (GW_layer_Get().GetSetting(name, value) == GW_OK) layer->PutSetting(name, value);
    }
    // Ownership goes with the move, so the local pointer must not be used after this.
    return GW_layer_Install(std::move(layer));
}
