// plot/job.cpp — plot jobs and the batch plotting run.
#include "plot/job.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "defaults/install.h"
#include "defaults/status.h"
#include "display/colour.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/ext.h"
#include "display/draw_style.h"
#include "display/text.h"
#include "display/win.h"
#include "files/file.h"
#include "files/dir.h"
#include "files/head.h"
#include "files/path.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "platform/regist.h"
#include "plot/cat.h"
#include "plot/layer.h"
#include "plot/list.h"
#include "plot/dev.h"
#include "plot/msg.h"
#include "plot/out.h"
#include "plot/ovl.h"
#include "plot/prev.h"
#include "plot/vec.h"
#include "session/area.h"
#include "session/boot.h"
#include "session/port.h"
#include "session/start.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/model.h"
#include "store/view.h"
#include "session/stat.h"
#include "session/sys.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

void PLT_job_EntryOf(const PlotDrawingEntry& e, std::uint8_t entry[kDrawingEntryBytes]) {
    dwent::clear(entry);
    const char drive[2] = {e.drive, 0};
    dwent::setText(entry, kEntryDriveOffset, 1, drive);
    dwent::setText(entry, kEntryDirectoryOffset, kEntryDirectoryChars, e.directory);
    dwent::setText(entry, kEntryDirFileOffset, kEntryDirFileChars, e.field);
    std::memcpy(entry + kEntryIdentifierOffset, e.id, kEntryIdentifierChars);
}

namespace {

std::atomic<int> g_stop{0};
int g_failedJob = 0;
// Where a measuring run puts the paper's device extents (null: plots).
float* g_extents = nullptr;

// The device x and y of the paper's corners (0, 0) and (width, height),
// unturned and unshifted, at the device's own resolution.
void measurePaper(OutputDevice& d, float out[4]) {
    const std::int32_t orientation = d.orientation;
    const float ox = d.xOffset, oy = d.yOffset, scale = d.deviceScale;
    d.orientation = 0;
    d.xOffset = d.yOffset = 0;
    if (d.resolutionFactor > 0) d.deviceScale = scale / d.resolutionFactor;
    out[0] = static_cast<float>(PLT_out_ToDevice(&d, 0, 0, 0));
    out[1] = static_cast<float>(PLT_out_ToDevice(&d, 1, 0, 0));
    out[2] = static_cast<float>(PLT_out_ToDevice(&d, 0, d.paperWidth, d.paperHeight));
    out[3] = static_cast<float>(PLT_out_ToDevice(&d, 1, d.paperWidth, d.paperHeight));
    d.deviceScale = scale;
    d.orientation = orientation;
    d.xOffset = ox;
    d.yOffset = oy;
}

int loadFromFiles(const PlotDrawingEntry& e) {
    std::uint8_t entry[kDrawingEntryBytes];
    PLT_job_EntryOf(e, entry);
    std::uint16_t row = 0;
    // The drawing is read into the work model (the plot model while the
    // current drawing is plotted), as a drawing opened in a session.
    const int r = DWF_file_LoadIntoModel(PLT_job_PlotModelNumber(), 1, entry, row);
    return r == 1 ? 10 : r;
}
PlotDrawingLoader g_loader = loadFromFiles;

std::string entryName(const PlotDrawingEntry& e) {
    return std::string(1, e.drive ? e.drive : ' ') + ":" + e.directory + " " + e.field + " " + e.id;
}

// The drawing as the run's messages name it: drive, directory, directory
// file and identifier without their padding blanks ("D:demo parts BRACKET A").
std::string drawingName(const PlotDrawingEntry& e) {
    const auto trimmed = [](const char* text, std::size_t n) {
        std::string t(text, strnlen(text, n));
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    };
    std::string id = trimmed(e.id, sizeof e.id);
    // The identifier's fields: its name and the version in its last columns.
    std::string name = id.size() > 16 ? id.substr(0, 16) : id, version = id.size() > 16 ? id.substr(16) : "";
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return std::string(1, e.drive ? e.drive : ' ') + ":" + trimmed(e.directory, sizeof e.directory) + " " +
           trimmed(e.field, sizeof e.field) + " " + name + (version.empty() ? "" : " " + version);
}

// The device whose control method shows the job's lines too (the batch
// road; list, display-layer and current-drawing plots keep them in the job
// file), and the control method the run finishes at its end.
OutputDevice* g_showDevice = nullptr;
int (*g_jobControl)(OutputDevice*, int, void*) = nullptr;

// The job file of the running job (empty between jobs).
std::string g_jobFile;
// The preview switch: plots go through the display driver into the preview
// window, with no output, job file, control method or post command.
bool g_preview = false;
// The point room a job starts with.
constexpr int kReservedPoints = 128;

// Ends the control method's job of a run (the printer's document, the picture
// handed to the clipboard): once, after the run's last job.
void finishControl() {
    if (auto* control = g_jobControl) {
        g_jobControl = nullptr;
        control(nullptr, 2, nullptr);
    }
}

// How the control method opens its job: the built-in default devices as the
// display-layer mode says; a picture device puts its picture on the clipboard;
// a run nobody can answer a print dialog for (batch, spooler, plotting by
// selection) prints on the remembered or default printer; an interactive
// plot asks in the print dialog.
std::int32_t controlMode(const OutputDevice& d, const JobOptions& o) {
    if (o.displayMode == 3) return 1;
    if (o.displayMode == 2) return 2;
    if (d.variant && d.variant->rfind(kGdiMetafileVariant, 0) == 0) return 1;
    return o.draw ? 0 : 2;
}

// Draws the loaded model into the plot output: the display draws every
// primitive into the vector output while the plot target is set.
void drawModel() {
    const std::int32_t saved = DisplayTarget;
    DisplayTarget = 1;
    // Fills and faces are plotted whether or not a screen was started (the
    // session's graphics start turns them on; a batch run never starts one).
    const std::int32_t fills = DISPLAYSWITCHES.fills;
    DISPLAYSWITCHES.fills = 1;
    ElementHandle h{};
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, h, drawn);
    DISPLAYSWITCHES.fills = fills;
    DisplayTarget = saved;
}

std::string devicePath(const std::string& name) { return PLT_dev_DefinitionPath(name); }

}  // namespace

void PLT_job_MeasureExtents(float* extents) { g_extents = extents; }

void PLT_job_SetPreview(bool on) { g_preview = on; }
bool PLT_job_Previewing() { return g_preview; }
bool PLT_job_RunFailed() { return g_failedJob != 0; }

void PLT_job_SetLoader(PlotDrawingLoader loader) { g_loader = loader ? loader : loadFromFiles; }

int PLT_job_LoadDrawing(const PlotDrawingEntry& entry) { return g_loader(entry); }

namespace {

// The device of a job: the request's, or the list-plot device with the copy
// index as its unit multiplier and the output named after the drawing.
DevicePtr createDevice(const PlotRequest& request, const JobOptions& o, const PlotDrawingEntry& base) {
    if (o.displayMode == 2 || o.displayMode == 3) return PLT_dev_CreateDefault(o.displayMode - 2);
    if (!o.listPlot) return PLT_dev_Create(devicePath(request.deviceName).c_str());
    DevicePtr d = PLT_dev_Create(devicePath(kListPlotDevice).c_str());
    if (!d) return d;
    if (o.copyIndex > 0) d->secondUnitFactor = static_cast<float>(o.copyIndex);
    d->outputFileName.reset();
    std::uint8_t entry[kDrawingEntryBytes];
    PLT_job_EntryOf(base, entry);
    std::string path;
    DWF_path_FormatDrawingPath(entry, path);
    if (const std::size_t at = path.find(kListPlotMarker); at != std::string::npos) {
        path.replace(at, std::strlen(kListPlotMarker), kListPlotReplacement);
        std::string native;
        if (PF_path_ToNative(path, native) == 0) d->outputFileName = native;
    }
    return d;
}

// The frame of a loaded base drawing from its merged settings (the settings
// block of its header with the sheet's own settings over it, by their
// flags), and the frame turned
// by the settings' rotation. Settings that give no area (a drawing stored
// without plot settings) frame the drawing's extents, so the whole drawing
// lands on the paper.
PlotSettings frameOf(OutputDevice& d, const PlotSettings& merged, const PlotSettings& sheet,
                     const PlotDrawingEntry& entry) {
    PlotSettings s = merged;
    float unit = 1;
    MS_model_GetScale(unit);
    PlotSettings framed = s;
    if (PLT_job_ComputeFrame(d, 0, s, unit) != 0) {
        PlotSettings fit = s;
        if (PLT_job_FitOverlays(entry, fit) == 0) {
            // The extents frame the drawing; what the sheet itself asks for
            // (its scale, say) stays.
            fit = PLT_set_Merge(fit, sheet);
            s = fit;
            framed = fit;
            PLT_job_ComputeFrame(d, 0, s, unit);
        }
    }
    PLT_job_TurnFrame(d, framed, unit);
    return s;
}

}  // namespace


int PLT_job_SetScale(OutputDevice& d, int mode, float width, float height) {
    width = std::fabs(width);
    height = std::fabs(height);
    if (!(width > 0) || !(height > 0)) return -1;
    if (mode != 0) return 0;
    constexpr float kCentre = 0.5f;
    const bool turned = d.orientation == 1 || d.orientation == 3;
    // (v, w): the paper along the plot's x and y, as the plotted area and the
    // device coordinates lie (a quarter turn exchanges them).
    if (d.fitToPaper) {
        const float v = turned ? d.paperHeight : d.paperWidth, w = turned ? d.paperWidth : d.paperHeight;
        float scale = v / width;
        if (height * scale > w) scale = w / height;
        PLOTOUT.outputScale = scale;
        PLOTOUT.xOffset = (v - width * scale) * kCentre;
        PLOTOUT.yOffset = (w - height * scale) * kCentre;
    } else if (d.centreSwitch) {
        const float scale = static_cast<float>(PLT_vec_OutputScale());
        const float v = turned ? d.paperHeight : d.paperWidth, w = turned ? d.paperWidth : d.paperHeight;
        PLOTOUT.xOffset = (v - width * scale) * kCentre;
        PLOTOUT.yOffset = (w - height * scale) * kCentre;
        // An area larger than the paper widens the paper in that direction.
        if (PLOTOUT.xOffset < 0) (turned ? d.paperHeight : d.paperWidth) -= 2 * PLOTOUT.xOffset;
        if (PLOTOUT.yOffset < 0) (turned ? d.paperWidth : d.paperHeight) -= 2 * PLOTOUT.yOffset;
    }
    if (d.fitToPaper || d.centreSwitch) {
        d.areaWidth = turned ? d.paperHeight : d.paperWidth;
        d.areaHeight = turned ? d.paperWidth : d.paperHeight;
    } else {
        d.areaWidth = width * static_cast<float>(PLT_vec_OutputScale());
        d.areaHeight = height * static_cast<float>(PLT_vec_OutputScale());
    }
    return 0;
}

int PLT_job_ComputeFrame(OutputDevice& d, int mode, PlotSettings& settings, double modelScale) {
    if (!(modelScale > 0) || !std::isfinite(modelScale)) modelScale = 1;
    constexpr const char* kReservedPlotterName = "SCREEN";
    double factor = 1;
    bool formatDue = false;
    PlotterEntry plotter;
    bool found = false;
    std::string name(settings.plotterName, strnlen(settings.plotterName, sizeof settings.plotterName));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!name.empty() && name != kReservedPlotterName) {
        int number = settings.plotterNumber;
        found = PLT_cat_Find(name.c_str(), number, plotter) == 0;
    }
    if (found && plotter.unitFactor > 0) {
        factor = modelScale / plotter.unitFactor;
        if (mode == 0) {
            settings.width = static_cast<float>(factor * plotter.width);
            settings.height = static_cast<float>(factor * plotter.height);
        }
        formatDue = settings.formatSwitch == 0 && plotter.formatFlag;
    }
    // The origin is the area's lower right corner (as the plotter's plotting
    // area lies left of its origin).
    double w = settings.width, h = settings.height;
    double x0 = settings.xOrigin - w, y0 = settings.yOrigin;
    double angle = settings.rotation;
    const double scale = settings.scale > 0 && !d.ignoreScale ? settings.scale : 1.0;
    const double sheetScale = settings.scale > 0 && std::isfinite(settings.scale) ? settings.scale : 1.0;
    if (mode == 2 || (found && formatDue)) {
        // The plotter's plotting area, for the format drawing unscaled.
        const double f = mode == 2 ? factor : factor / scale;
        x0 = plotter.xMin * f + (mode == 2 ? 0 : settings.xOrigin);
        y0 = plotter.yMin * f + (mode == 2 ? 0 : settings.yOrigin);
        w = (plotter.xMax - plotter.xMin) * f;
        h = (plotter.yMax - plotter.yMin) * f;
        if (mode == 2) angle = 0;
    }
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return -1;
    // Each frame starts from the plain placement: computing it again gives
    // the same. A device that is not fitted to the paper plots the drawing at
    // its scale: a drawing unit is 1 / model scale inches (the model scale is
    // drawing units per inch) times the sheet's scale.
    if (mode == 0) {
        PLOTOUT.outputScale = d.fitToPaper ? 1.0f : static_cast<float>(sheetScale / modelScale);
        PLOTOUT.xOffset = PLOTOUT.yOffset = 0;
    }
    // Margins (left, bottom, right, top) are inches on the paper. A fitted
    // plot fills the paper inside them; a plot at its scale has them in
    // drawing units at that scale.
    const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    if (d.fitToPaper) {
        const bool turned = d.orientation == 1 || d.orientation == 3;
        float& along = turned ? d.paperHeight : d.paperWidth;
        float& across = turned ? d.paperWidth : d.paperHeight;
        const float savedAlong = along, savedAcross = across;
        const float mx = d.margins[0] + d.margins[2], my = d.margins[1] + d.margins[3];
        const bool inside = mx >= 0 && my >= 0 && along - mx > 0 && across - my > 0;
        if (inside) along -= mx, across -= my;
        const int r = PLT_job_SetScale(d, mode, static_cast<float>(w * c + h * s), static_cast<float>(w * s + h * c));
        along = savedAlong, across = savedAcross;
        if (r != 0) return r;
        if (mode == 0) {
            d.areaWidth = along;
            d.areaHeight = across;
        }
        const double k = PLT_vec_OutputScale();
        PLOTOUT.xOffset += static_cast<float>((inside ? d.margins[0] : 0) - x0 * k);
        PLOTOUT.yOffset += static_cast<float>((inside ? d.margins[1] : 0) - y0 * k);
        return 0;
    }
    const double perInch = modelScale / sheetScale;
    const double ml = d.margins[0] * perInch, mb = d.margins[1] * perInch;
    const double W = w + ml + d.margins[2] * perInch, H = h + mb + d.margins[3] * perInch;
    const int r = PLT_job_SetScale(d, mode, static_cast<float>(W * c + H * s), static_cast<float>(W * s + H * c));
    if (r != 0) return r;
    // The area's lower left corner goes where the margins end (the rotation
    // sizes the frame here; PLT_job_TurnFrame turns the plot into it).
    const double k = PLT_vec_OutputScale();
    PLOTOUT.xOffset += static_cast<float>((ml - x0) * k);
    PLOTOUT.yOffset += static_cast<float>((mb - y0) * k);
    return 0;
}

int PLT_job_Setup(PlotJob& job, const PlotRequest& request, const JobOptions& o, int& copies,
                  const std::vector<PlotListNode>& list, std::size_t first, std::size_t last) {
    job = PlotJob{};
    PLT_out_StartJob();
    job.device = createDevice(request, o, list[first].entry);
    DevicePtr& d = job.device;
    if (d && g_preview) {
        // A preview is shown, never written, queued or handed to a printer.
        d->outputFileName.reset();
        d->postCommand.reset();
        d->methods.control = nullptr;
    }
    if (!g_preview)
        PLT_job_Create(job.jobFile, d && d->description ? d->description->c_str() : request.deviceName.c_str(), 0,
                       request.jobText.c_str());
    PLT_msg_SetJobFile(job.jobFile);
    g_jobFile = job.jobFile;
    auto refuse = [&] {
        PLT_msg_Print(4, (o.listPlot ? std::string(kListPlotDevice) : request.deviceName).c_str());
        if (d && !job.jobFile.empty()) PLT_job_WriteStatus(job.jobFile, "Failed");
        PLT_msg_SetJobFile("");
        g_jobFile.clear();
        if (d) PLT_dev_Destroy(job.device);
        return -1;
    };
    if (!d) return refuse();
    // A driver with a control method opens its job before the first copy; the
    // method may change the copies (the print dialog asks for them).
    if (d->methods.control) {
        g_jobControl = d->methods.control;
        if (o.copyIndex == 0) {
            GdiJobRequest start;
            start.copies = copies;
            start.mode = controlMode(*d, o);
            if (d->methods.control(nullptr, 1, &start) != 0) {
                g_jobControl = nullptr;
                return refuse();
            }
            copies = std::max(1, start.copies);
        }
    }
    // A run makes at most the device's copies (999 when it names none).
    if (o.copyIndex == 0) {
        const int most = d->maxCopies > 0 ? std::min(d->maxCopies, kMostCopies) : kMostCopies;
        if (copies > most) {
            PLT_msg_Print(-1, ("The list asks for " + std::to_string(copies) + " copies; the device makes at most " +
                               std::to_string(most) + ".")
                                  .c_str());
            copies = most;
        }
    }
    if (o.display) PLT_dev_InstallDisplay(d.get());
    // The callbacks of the run (a plot from a form: its abort poll and
    // progress) outlast the output's reset of each job.
    const PlotAbortPoll poll = PLOTOUT.abortPoll;
    const PlotProgress progress = PLOTOUT.progress;
    PLT_vec_Reset();
    PLOTOUT.abortPoll = poll;
    PLOTOUT.progress = progress;
    PLT_vec_ReservePoints(kReservedPoints);
    PLT_dev_SetCurrent(d.get());
    PLT_out_ResetDeviceState(d.get());
    if (g_preview) {
        // The preview window shows the device's paper.
        float paper[4];
        measurePaper(*d, paper);
        PLT_prev_Place(paper);
    }
    const PlotDrawingEntry& base = list[first].entry;
    job.key.drive = base.drive;
    std::memcpy(job.key.directory, base.directory, sizeof job.key.directory);
    std::memcpy(job.key.field, base.field, sizeof job.key.field);
    std::memcpy(job.key.id, base.id, sizeof job.key.id);
    d->jobNode = &job.key;
    d->jobCopies = copies;
    d->jobFileName = job.jobFile.c_str();
    d->jobText = request.jobText.c_str();
    d->overlayCount = static_cast<std::int32_t>(last - first - 1);
    g_showDevice = !o.listPlot && !o.display && !o.draw && o.displayMode == 0 ? d.get() : nullptr;
    // A device whose output cannot be opened draws nothing: the job has failed.
    job.failed = d->methods.begin && d->methods.begin(d.get()) != 0;
    if (g_extents) {
        // Measured, not plotted: primitives only widen the extent box.
        measurePaper(*d, g_extents);
        PLOTOUT.extentMode = 1;
    }
    if (o.draw) {
        // What the display shows: lines one model unit wide, the window fitted.
        float unit = 1;
        MS_model_GetScale(unit);
        PLOTOUT.fixedLineWidth = unit > 0 && std::isfinite(unit) ? 1.0f / unit : 1.0f;
        // The plotted area (what the view window shows) is framed on the
        // paper as a sheet's area is: fitted inside the margins with its
        // proportions kept, or at the drawing's scale from the margins.
        if (o.width > 0 && o.height > 0) {
            PlotSettings area;
            area.xOrigin = o.x + o.width;  // a frame's origin is its lower right corner
            area.yOrigin = o.y;
            area.width = o.width;
            area.height = o.height;
            if (PLT_job_ComputeFrame(*d, 0, area, unit) == 0) {
                float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                PLT_vec_ToDevice(o.x, o.y, x0, y0);
                PLT_vec_ToDevice(o.x + o.width, o.y + o.height, x1, y1);
                PLOTOUT.windowBox[0] = std::min(x0, x1), PLOTOUT.windowBox[1] = std::min(y0, y1);
                PLOTOUT.windowBox[2] = std::max(x0, x1), PLOTOUT.windowBox[3] = std::max(y0, y1);
                PLOTOUT.windowCut = 1;
            }
        }
        PLT_dev_LoadDrawingColours(d.get());
    }
    PLT_job_ShowText(("Device " + (o.listPlot ? std::string(kListPlotDevice) : request.deviceName)).c_str());
    PLT_job_ShowText(("Description " + d->description.value_or("")).c_str());
    PLT_job_ShowText(("Copy " + std::to_string(o.copyIndex + 1) + " of " + std::to_string(copies)).c_str());
    return job.failed ? 1 : 0;
}

int PLT_job_LoadWithSettings(int mode, PlotDrawingEntry& entry, PlotSettings& settings, int) {
    const int r = g_loader(entry);
    if (r == 0 && mode == 0)
        settings = PLT_set_Merge(PLT_set_Unpack(DWF_head_StateBlock() + kPlotSettingsHeaderOffset), settings);
    entry.role = static_cast<std::int16_t>(mode);
    return r;
}

int PLT_job_PlotSheet(PlotJob& job, const std::vector<PlotListNode>& list, std::size_t first, std::size_t last,
                      const JobOptions& o) {
    OutputDevice& d = *job.device;
    // While stored drawings are drawn the display list is off and the two
    // overlay colour-code words are the device's, so that the code pen
    // colours overlays as the device says; the user's words come back after.
    struct ListWords {
        std::int16_t mode, byOverlay, own;
        ~ListWords() {
            DISPLIST.mode = mode;
            DISPLIST.colourByOverlay = byOverlay;
            DISPLIST.ownColours = own;
        }
    } listWords{DISPLIST.mode, DISPLIST.colourByOverlay, DISPLIST.ownColours};
    DISPLIST.mode = 0;
    DISPLIST.colourByOverlay = static_cast<std::int16_t>(d.overlaySwitch1 != 0);
    DISPLIST.ownColours = static_cast<std::int16_t>(d.overlaySwitch2 != 0);
    const bool firstPass = PLOTOUT.currentPass == 0;
    for (std::size_t i = first; i < last; ++i) {
        PlotDrawingEntry e = list[i].entry;
        const std::int16_t role = e.role;
        PlotSettings settings = list[i].settings;
        if (PLT_job_LoadWithSettings(role, e, settings, 0) != 0) {
            if (firstPass) PLT_job_ShowMessage(role ? 100 : 3, entryName(e).c_str());
            job.failed = job.failed || role == 0;
            continue;
        }
        if (firstPass) PLT_job_ShowText(((role ? "Overlay " : "Drawing ") + entryName(e)).c_str());
        if (role != 0) {
            drawModel();
            continue;
        }
        // The sheet is drawn in the base drawing's colours (its overlays take them too).
        DSP_colour_LoadDrawingColours();
        PLT_dev_LoadDrawingColours(&d);
        PlotSettings sheet = o.listPlot ? PLT_job_FrameListPlot(d, e, o.view) : frameOf(d, settings, list[i].settings, e);
        job.sheetSettings = sheet;
        job.framed = true;
        drawModel();
        PLT_job_PlotSheetExtras(e, sheet, o.listPlot, job.jobFile);
    }
    return 0;
}

int PLT_job_Finish(PlotJob& job) {
    DevicePtr& d = job.device;
    if (!d) return 1;
    if (d->postCommand) job.copies = 1;  // the command makes the copies
    // The job failed when the driver's end, the output (opened, written whole,
    // closed) or the post-processing command failed. The end line follows
    // the end, so that whatever the closing of the output reports (a file
    // that cannot be made or written, by its path) comes before it.
    if (d->methods.end && d->methods.end(d.get()) != 0) job.failed = true;
    if (d->output) {
        PLT_out_CloseFile(d.get(), d->output);
        d->output = nullptr;
    }
    // The file drivers run the post-processing command at their end; the
    // others get it here, once.
    if (PLT_out_JobOutput().postRuns == 0) PLT_out_RunPostCommand(d.get());
    if (PLT_out_JobOutput().failures > 0 || d->writeErrorReported) job.failed = true;
    PLT_job_ShowText("End of plot");
    if (job.failed && !PLOTOUT.stopped) PLT_job_ShowText("The plot failed.");
    if (!job.jobFile.empty())
        PLT_job_WriteStatus(job.jobFile, PLOTOUT.stopped ? "Cancelled" : job.failed ? "Failed" : "Plotted");
    const int result = job.failed || PLOTOUT.stopped ? 1 : 0;
    if (g_preview) PLT_prev_Frame();
    g_showDevice = nullptr;
    PLT_dev_SetCurrent(nullptr);
    PLT_dev_Destroy(d);
    PLT_msg_SetJobFile("");
    g_jobFile.clear();
    return result;
}

namespace {

// What of a sheet reaches the paper: the device's drawing methods counted
// while the sheet's drawings are drawn (one device at a time). The plot
// output hands a method only what its box puts on the frame, and the default
// polyline hands the device's own only the runs its clipping leaves, so a
// count of 0 means nothing was put on the paper.
struct PaperCount {
    OutputDevice* device = nullptr;
    DeviceMethods saved;
    long reached = 0;
};
PaperCount g_paper;

int countArc(OutputDevice* d, float* arc, int flag) {
    ++g_paper.reached;
    return g_paper.saved.arc ? g_paper.saved.arc(d, arc, flag) : 0;
}
int countPolyline(OutputDevice* d, int n, const float* p) {
    if (n > 0) ++g_paper.reached;
    return g_paper.saved.devicePolyline ? g_paper.saved.devicePolyline(d, n, p) : 0;
}
int countFill(OutputDevice* d, int n, const float* p) {
    if (n > 0) ++g_paper.reached;
    return g_paper.saved.fillArea ? g_paper.saved.fillArea(d, n, p) : 0;
}
int countRaster(OutputDevice* d, const float* corner, int w, int h, const float* size, const int* format,
                const std::uint8_t* pixels) {
    ++g_paper.reached;
    return g_paper.saved.rasterImage ? g_paper.saved.rasterImage(d, corner, w, h, size, format, pixels) : 0;
}

void startPaperCount(OutputDevice& d) {
    g_paper = PaperCount{&d, d.methods, 0};
    if (d.methods.arc) d.methods.arc = countArc;
    if (d.methods.devicePolyline) d.methods.devicePolyline = countPolyline;
    if (d.methods.fillArea) d.methods.fillArea = countFill;
    if (d.methods.rasterImage) d.methods.rasterImage = countRaster;
}

// The device's own methods again; the count of what reached the paper.
long endPaperCount() {
    if (OutputDevice* d = g_paper.device) {
        d->methods.arc = g_paper.saved.arc;
        d->methods.devicePolyline = g_paper.saved.devicePolyline;
        d->methods.fillArea = g_paper.saved.fillArea;
        d->methods.rasterImage = g_paper.saved.rasterImage;
    }
    const long reached = g_paper.reached;
    g_paper = PaperCount{};
    return reached;
}

// Whether something of the sheet was drawn at all: the extent box of what
// the plot output was handed (before clipping) is not empty. An empty drawing
// plots an empty page; it is not off the sheet.
bool drewSomething() {
    const float* e = PLOTOUT.extent;  // x min, x max, y min, y max
    return e[0] <= e[1] && e[2] <= e[3];
}

}  // namespace

int PLT_job_RunJob(const PlotRequest& request, std::vector<PlotListNode>& list, std::size_t first, std::size_t last,
                   const JobOptions& o, int& copies) {
    PlotJob job;
    if (PLT_job_Setup(job, request, o, copies, list, first, last) < 0) return -1;
    job.copies = copies;
    // A sheet plotted to an output (not measured, previewed or shown) must
    // put something on the paper.
    const bool counted = !o.draw && !o.display && !g_extents && !job.failed;
    if (counted) startPaperCount(*job.device);
    for (int pass = 0; !job.failed && pass < PLOTOUT.passCount && !PLOTOUT.stopped; ++pass) {
        PLOTOUT.currentPass = pass;
        // The display layer draws what it shows through the plot output, or
        // each drawing of the sheet is loaded and drawn.
        if (o.draw) o.draw();
        else PLT_job_PlotSheet(job, list, first, last, o);
        if (job.device->penSortMode == 2) PLT_vec_FlushSegments();
    }
    const long reached = counted ? endPaperCount() : 1;
    if (counted && reached == 0 && drewSomething() && !job.failed && !PLOTOUT.stopped) {
        // The drawing was drawn, but all of it fell beside the paper: a page
        // with nothing on it is no plot. Its output is not kept.
        const std::string what = "Nothing of the drawing lies on the sheet: " + drawingName(list[first].entry) +
                                 " falls beside the paper at this scale (a smaller scale, #tps in the plot list, or a "
                                 "device fitted to the paper puts it on).";
        PLT_msg_Print(-1, what.c_str());
        PLT_out_DiscardOutput();
        job.failed = true;
    }
    if (!o.draw && !job.failed) {
        std::vector<PlotListNode> sheet(list.begin() + static_cast<std::ptrdiff_t>(first),
                                        list.begin() + static_cast<std::ptrdiff_t>(last));
        if (job.framed && !sheet.empty()) sheet[0].settings = job.sheetSettings;
        PLT_job_DrawTitleBlock(request.jobText, sheet, *job.device);
    }
    const int result = PLT_job_Finish(job);
    copies = job.copies;
    return result;
}

void PLT_job_ShowText(const char* text) {
    if (!text) return;
    if (!g_jobFile.empty()) PLT_job_AppendLine(g_jobFile, text);
    if (g_showDevice && g_showDevice->methods.control)
        g_showDevice->methods.control(g_showDevice, 3, const_cast<char*>(text));
}

void PLT_job_ShowMessage(int number, const char* text) {
    PLT_msg_Print(number, text);
    if (text && g_showDevice && g_showDevice->methods.control)
        g_showDevice->methods.control(g_showDevice, 3, const_cast<char*>(text));
}

int PLT_job_PlotDrawing(int, const PlotRequest& request, std::vector<PlotListNode>& list) {
    g_failedJob = 0;
    for (std::size_t first = 0; first < list.size();) {
        std::size_t last = first + 1;
        while (last < list.size() && list[last].entry.role != 0) ++last;
        if (const int access = PLT_job_CheckAccess(list[first].entry); access != 0) {
            // A refused drawing skips its whole sheet; the refusal is the run's failure.
            kvdtrdv_status_printf(access == -2 ? "%s is not in the drawing catalogue; its sheet is not plotted.\n"
                                               : "Plotting %s is refused: you are not its owner.\n",
                                  drawingName(list[first].entry).c_str());
            g_failedJob = 1;
            first = last;
            continue;
        }
        int copies = g_preview ? 1 : request.copies > 0 ? request.copies : 1;
        for (int c = 0; c < copies; ++c) {
            JobOptions o;
            o.copyIndex = c;
            o.display = g_preview;
            const int r = PLT_job_RunJob(request, list, first, last, o, copies);
            if (r < 0) {
                g_failedJob = 1;
                finishControl();
                return g_extents ? -1 : 0;  // no device: the rest of the list is not plotted
            }
            if (r != 0) g_failedJob = 1;
        }
        first = last;
    }
    finishControl();
    return 0;
}

int PLT_job_PlotFile(const char* name, int remove) {
    PLT_msg_SetOutput(7);
    PlotRequest request;
    std::vector<PlotListNode> list;
    std::vector<std::string> rejected;
    if (PLT_dev_ReadListFile(name, request, list, &rejected) != 0) {
        // The list cannot be opened, or a sheet line finds no device (no #p
        // line before it and no default device setting): say which.
        if (!name || ::access(name, R_OK) != 0)
            std::fprintf(stderr, "The plot list file %s cannot be read: %s.\n", name ? name : "",
                         std::strerror(name ? errno : ENOENT));
        else
            std::fprintf(stderr, "The plot list file %s names no device before its first sheet (no #p line, and no "
                                 "default device set as KVDRAFT_PLOT_DEVICE).\n", name);
        return -2;
    }
    // Every line that plots nothing says why; the run has failed then, though
    // the other lines are plotted.
    for (const std::string& r : rejected) std::fprintf(stderr, "The plot list file %s, %s.\n", name, r.c_str());
    if (list.empty() && rejected.empty()) std::fprintf(stderr, "The plot list file %s names no drawing to plot.\n", name);
    int result = PLT_job_PlotDrawing(0, request, list);
    if (result == 0 && (g_failedJob || !rejected.empty() || list.empty())) result = 1;
    if (!remove) return result;
    if (result != 0) {
        // A list whose plot failed is kept, aside under a name the spool
        // pattern does not take, for the operator to look at.
        const std::string aside = std::string(name) + kFailedListSuffix;
        if (std::rename(name, aside.c_str()) == 0)
            std::fprintf(stderr, "The plot of %s failed; the list is kept as %s.\n", name, aside.c_str());
        else
            std::fprintf(stderr, "The plot of %s failed; the list is kept.\n", name);
        return result;
    }
    if (std::remove(name) != 0) {
        std::fprintf(stderr, "The plot list file %s cannot be removed.\n", name);
        return -1;
    }
    return 0;
}

void PLT_job_StopSpooler() { g_stop = 1; }

namespace {

void onSignal(int) { g_stop = 1; }

// Only a directory of the user's own that nobody else may write: a list file
// picks the device and so its post-processing command.
bool safeSpoolDirectory(const char* dir) {
    struct stat st {};
    if (::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool ownFile(const std::string& path, std::int64_t& mtime) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return st.st_uid == ::geteuid();
}

}  // namespace

int PLT_job_RunSpooler(const char* directory, int seconds, int polls) {
    if (!directory || !safeSpoolDirectory(directory)) {
        kvdtrdv_status_printf("The spool directory %s is not a directory only you can write.\n", directory ? directory : "");
        return -1;
    }
    g_stop = 0;
    struct sigaction sa {}, oldInt {}, oldTerm {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, &oldInt);
    ::sigaction(SIGTERM, &sa, &oldTerm);
    kvdtrdv_status_printf("Spooling plot list files from %s every %d seconds.\n", directory, seconds);
    // The status dialog shows the spooler's progress; closing it stops the spooler.
    char line[320];
    SES_stat_Open();
    std::snprintf(line, sizeof line, "Spooling plot list files every %d seconds.\n", seconds);
    SES_stat_Update(0, line);
    SES_stat_Update(10, directory);
    // Files that failed: skipped until their modification time changes.
    std::vector<std::pair<std::string, std::int64_t>> failed;
    int plotted = 0;
    for (int poll = 0; !g_stop && (polls <= 0 || poll < polls); ++poll) {
        std::vector<std::string> names, skip;
        PLT_dev_ListFiles(directory, "*.plt", 1, names);
        std::string next;
        std::int64_t mtime = 0;
        int remove = 1;
        for (const std::string& n : names) {
            std::int64_t t = 0;
            if (!ownFile(n, t)) continue;
            bool isFailed = false;
            for (const auto& f : failed) isFailed = isFailed || (f.first == n && f.second == t);
            if (isFailed) continue;
            next = n;
            mtime = t;
            break;
        }
        // A file the operator chose in the dialog, plotted and kept.
        StatResult chosen;
        if (next.empty() && SES_stat_TakeResult(chosen) == 1 && chosen.file && *chosen.file) {
            next = chosen.file;
            remove = 0;
        }
        if (next.empty()) {
            if (SES_stat_Wait(seconds) != 0) break;
            continue;
        }
        ++plotted;
        kvdtrdv_status_printf("Plot %d: %s\n", plotted, next.c_str());
        std::snprintf(line, sizeof line, "%d", plotted);
        SES_stat_Update(9, line);
        std::snprintf(line, sizeof line, "Plot %d: %.280s\n", plotted, next.c_str());
        SES_stat_Update(0, line);
        SES_stat_Update(12, "Working");
        SES_stat_Update(11, next.c_str());
        const int r = PLT_job_PlotFile(next.c_str(), remove);
        SES_stat_Update(12, "Idle");
        if (r != 0) {
            std::erase_if(failed, [&](const auto& f) { return f.first == next; });
            failed.emplace_back(next, mtime);
        }
    }
    SES_stat_Close();
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
    return 0;
}

int PLT_job_InitBatch() {
    // A batch plot shows nothing: the element display draws into the plot
    // output only, on a layer that keeps no screen picture.
    PLT_layer_InstallBatch();
    DSP_text_SetMarkupChars();
    // The drawing store and the other subsystems start as an interactive start does.
    SES_boot_InitGlobals();
    SES_start_SetGlobalDefaults();
    const int r = SES_boot_InitState();
    SES_boot_InitDefaultText();
    return r == 0 ? 0 : -1;
}

int PLT_job_InitWindow() {
    char title[40];
    std::snprintf(title, sizeof title, "plot_window_title Plot %d", kBatchWindowNumber);
    GW_cmd_Send(title);
    UIT_obj_InitRoot(-1, -1, 1, 1);
    DSP_draw_DefineLineStyles();
    return 0;
}

int PLT_job_RunBatch(int count, const char* program, const char* const* args) {
    const char* prog = program ? program : "kvdraft";
    auto usage = [prog]() {
        std::printf("usage: %s -plt -l LISTFILE     plot a list file (-lr: remove it afterwards)\n", prog);
        std::printf("       %s -plt -s TEXT         plot by selection: dr<drive> di<directory|*> fi<field|*>\n", prog);
        std::printf("                                 [id<identifier, ? any character>] [cp<unit multiplier>]\n");
        std::printf("       %s -plt -spool [DIR [SECONDS]]  plot list files arriving in DIR\n", prog);
        return 1;
    };
    if (count < 2 || !args || !args[1]) return usage();
    const std::string opt = args[1];
    std::string low = opt;
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto valueAfter = [&](std::size_t keyLen) -> std::string {
        if (opt.size() == keyLen) return count > 2 && args[2] ? args[2] : "";
        return opt.substr(keyLen);
    };
    if (low.size() >= 2 && low[1] == 'v') {
        kvdtrdv_status_printf("%s\n", SES_sys_FormatVersionText(args[0], nullptr));
        return 0;
    }
    if (PLT_job_InitBatch() != 0) return 1;
    PLT_job_InitWindow();
    if (low.rfind("-spo", 0) == 0) {
        std::string dir;
        if (const char* s = C_regist_GetKey("KVDRAFT_PLOT_SPOOL")) dir = s;
        if (count > 2 && args[2]) dir = args[2];
        const int seconds = count > 3 && args[3] ? std::max(1, std::atoi(args[3])) : 10;
        if (dir.empty()) return usage();
        return PLT_job_RunSpooler(dir.c_str(), seconds) == 0 ? 0 : 1;
    }
    if (low.rfind("-lr", 0) == 0 || low.rfind("-l", 0) == 0) {
        const bool remove = low.rfind("-lr", 0) == 0;
        const std::string value = valueAfter(remove ? 3 : 2);
        if (value.empty()) return usage();
        return PLT_job_PlotFile(value.c_str(), remove) == 0 ? 0 : 1;
    }
    if (low.rfind("-s", 0) == 0) {
        // The selection text may come as one argument or as several words.
        std::string value = valueAfter(2);
        for (int i = 3; opt.size() == 2 && i < count; ++i)
            if (args[i]) value += std::string(" ") + args[i];
        if (value.empty()) return usage();
        return PLT_job_PlotSpec(value.c_str(), nullptr, 0) == 0 ? 0 : 1;
    }
    return usage();
}

// ---- plotting by selection ----

namespace {

constexpr const char* kSpecSeparators = " ,;\t";
constexpr const char* kSpecJobText = "Plot by selection";
constexpr std::size_t kDirectoryNames = 500;

struct Selection {
    PlotDrawingEntry entry;   // drive, directory ("*" all), field ("*" all), identifier pattern
    bool hasId = false;
    int copyIndex = 0;
    int view = 0;
};

void setField(char* out, std::size_t size, const std::string& value, bool upperCase) {
    std::memset(out, 0, size);
    for (std::size_t i = 0; i + 1 < size && i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        out[i] = static_cast<char>(upperCase ? std::toupper(c) : std::tolower(c));
    }
}

std::string trimmed(const char* text, std::size_t n) {
    std::string s(text, strnlen(text, n));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

Selection parseSpec(const char* spec) {
    Selection sel;
    const std::string text = spec ? spec : "";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t j = std::min(text.find_first_of(kSpecSeparators, i), text.size());
        const std::string token = text.substr(i, j - i);
        i = j + 1;
        if (token.size() < 2) continue;
        std::string key = token.substr(0, 2);
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string value = token.substr(2);
        if (key == "dr" && !value.empty()) sel.entry.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
        else if (key == "di") setField(sel.entry.directory, sizeof sel.entry.directory, value, false);
        else if (key == "fi") setField(sel.entry.field, sizeof sel.entry.field, value, false);
        else if (key == "id") {
            setField(sel.entry.id, sizeof sel.entry.id, value, true);
            sel.hasId = !value.empty();
        } else if (key == "cp") sel.copyIndex = std::atoi(value.c_str());
        else if (key == "vw") sel.view = std::atoi(value.c_str());
    }
    return sel;
}

// The identifier blank-padded to its 20 characters.
std::string paddedId(const char* id) {
    std::string s(id, strnlen(id, 20));
    s.resize(20, ' ');
    return s;
}

// One drawing of a selection plotted alone on the list-plot device.
int plotOne(const PlotDrawingEntry& e, int copyIndex, int view) {
    std::vector<PlotListNode> one(1);
    one[0].entry = e;
    one[0].entry.role = 0;
    if (PLT_job_CheckAccess(one[0].entry) != 0) {
        kvdtrdv_status_printf("Plotting %s is refused.\n", entryName(one[0].entry).c_str());
        return 1;
    }
    PlotRequest request;
    request.deviceName = kListPlotDevice;
    request.jobText = kSpecJobText;
    request.copies = 1;
    JobOptions o;
    o.listPlot = true;
    o.copyIndex = copyIndex;
    o.view = view;
    int copies = 1;
    return PLT_job_RunJob(request, one, 0, 1, o, copies) == 0 ? 0 : 1;
}

}  // namespace

namespace {
int plotSpec(const char* spec, const PlotDrawingEntry* given);
}  // namespace

int PLT_job_PlotSpec(const char* spec, const PlotDrawingEntry* given, int interactive) {
    if (!spec && !given) return 0;
    if (!interactive) return plotSpec(spec, given);
    // The interactive program's drawing and state come back after the plots.
    PlotProgramState state;
    PLT_job_SaveProgramState(state);
    const int r = plotSpec(spec, given);
    PLT_job_RestoreProgramState(state);
    return r;
}

namespace {

int plotSpec(const char* spec, const PlotDrawingEntry* given) {
    Selection sel = spec ? parseSpec(spec) : Selection{};
    if (given) {
        sel.entry = *given;
        sel.entry.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(given->drive)));
        setField(sel.entry.directory, sizeof sel.entry.directory, trimmed(given->directory, 4), false);
        setField(sel.entry.field, sizeof sel.entry.field, trimmed(given->field, 6), false);
        std::memcpy(sel.entry.id, paddedId(given->id).c_str(), 20);
        for (char& c : sel.entry.id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    PLT_job_SetCallbacks(nullptr, nullptr);
    if (!std::isalpha(static_cast<unsigned char>(sel.entry.drive))) {
        kvdtrdv_status_printf("The plot selection names no drive (dr<letter>).\n");
        return -1;
    }
    std::vector<std::string> directories;
    if (std::strcmp(sel.entry.directory, "*") == 0) {
        std::vector<char[5]> names(kDirectoryNames);
        std::int16_t count = 0;
        if (DWF_fs_ListDirectories(sel.entry.drive, names.data(), count) != 0) {
            kvdtrdv_status_printf("The drawing directories of drive %c cannot be listed.\n", sel.entry.drive);
            return -1;
        }
        for (std::int16_t i = 0; i < count && static_cast<std::size_t>(i) < names.size(); ++i)
            directories.emplace_back(names[static_cast<std::size_t>(i)], strnlen(names[static_cast<std::size_t>(i)], 4));
    } else {
        directories.emplace_back(trimmed(sel.entry.directory, 4));
    }
    const std::string field = trimmed(sel.entry.field, 6);
    int failed = 0, selected = 0;
    for (const std::string& dir : directories) {
        DirectoryLocator where;
        where.drive[0] = sel.entry.drive;
        std::snprintf(where.directory, sizeof where.directory, "%s", dir.c_str());
        // The directory's field names: "*" takes all, else only the one given.
        char names[100][7] = {};
        std::int16_t count = 0;
        std::vector<std::string> fields;
        if (DWF_dir_ReadNames(where, names, count) != 0) {
            kvdtrdv_status_printf("The drawing directory %c:%s has no directory files to plot.\n", sel.entry.drive,
                                  dir.c_str());
        } else {
            for (std::int16_t i = 0; i < count && i < 100; ++i) {
                std::string name = trimmed(names[i], 6);
                for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                if (field == "*" || name == field) fields.push_back(name);
            }
        }
        for (const std::string& f : fields) {
            std::snprintf(where.dirFile, sizeof where.dirFile, "%s", f.c_str());
            if (given) {
                PlotDrawingEntry e = sel.entry;
                setField(e.directory, sizeof e.directory, dir, false);
                setField(e.field, sizeof e.field, f, false);
                failed |= plotOne(e, sel.copyIndex, sel.view);
                ++selected;
                continue;
            }
            std::int16_t table = 0;
            if (DWF_dir_Alloc(table, kDirectoryLookupEntries) != 0) {
                finishControl();
                return -1;
            }
            std::int32_t entries = 0;
            DWF_dir_ReadFile(where, table, entries);
            for (std::int32_t i = 0; i < entries; ++i) {
                std::uint8_t raw[kDrawingEntryBytes];
                if (DWF_dir_GetEntry(table, i, raw) != 0) break;
                const char* id = reinterpret_cast<const char*>(raw + kEntryIdentifierOffset);
                if (sel.hasId && DWF_dir_MatchId(id, paddedId(sel.entry.id).c_str()) != 0) continue;
                PlotDrawingEntry e;
                e.drive = sel.entry.drive;
                setField(e.directory, sizeof e.directory, dir, false);
                setField(e.field, sizeof e.field, f, false);
                std::memcpy(e.id, id, 20);
                e.id[20] = 0;
                failed |= plotOne(e, sel.copyIndex, sel.view);
                ++selected;
            }
            DWF_dir_Free(table);
        }
    }
    finishControl();
    // Nothing selected is no failure (a directory may well be empty), but it is said.
    if (selected == 0)
        kvdtrdv_status_printf("The plot selection \"%s\" selects no drawing: nothing is plotted.\n",
                              spec ? spec : drawingName(sel.entry).c_str());
    return failed ? 1 : 0;
}

}  // namespace

// ---- interactive start ----

int PlotDisplayMode = 0;

namespace {

constexpr const char* kReservedIdPrefix = "*CURRENT DRAWING";   // 16 characters
constexpr const char* kConfiguredId = "SCREEN PLOT ";           // 12 characters
constexpr const char* kReservedPlotter = "SCREEN      ";         // 12 characters

PlotOptions g_options;
void (*g_interactiveDraw)() = nullptr;

void drawShown() {
    if (g_interactiveDraw) g_interactiveDraw();
    else drawModel();
}

std::int32_t selectVisit(InterfaceObject* record, void*) {
    if (record) PLT_job_SelectPlotWindow(record->id);
    return 0;
}

}  // namespace

void PLT_job_SetInteractiveDraw(void (*draw)()) { g_interactiveDraw = draw; }

PlotWindowState PLOTWINDOW;

int PLT_job_OpenWindow(int mode) {
    GW_cmd_Send("plot_window_title Plot preview");
    if (!PLOTWINDOW.open) {
        PLOTWINDOW.savedTarget = DisplayTarget;
        PLOTWINDOW.open = 1;
    }
    DisplayTarget = 1;
    std::string size;
    GW_win_GetSizeText(size);
    for (char& c : size)
        if (c == ',') c = ' ';
    long w = 0, h = 0;
    if (std::sscanf(size.c_str(), "%ld %ld", &w, &h) == 2 && w > 0 && h > 0) {
        PLOTWINDOW.width = w;
        PLOTWINDOW.height = h;
        PLOTWINDOW.unit = std::min(w, h);
    }
    if (mode != 0 && mode != 1) return 0;
    return PLT_job_CreateWindowObject();
}

int PLT_job_CreateWindowObject() {
    InterfaceObject* existing = nullptr;
    if (UIT_obj_Find(kPlotWindowObject, existing) == 0 && existing) return OBJ_E_EXISTS;
    return UIT_obj_Create(kPlotWindowObject, OBJ_ROOT, 0, 0, nullptr, 0) == 0 ? 0 : OBJ_E_PARENT;
}

int PLT_job_EndRun() {
    finishControl();
    InterfaceObject* existing = nullptr;
    if (UIT_obj_Find(kPlotWindowObject, existing) == 0 && existing) UIT_obj_Destroy(kPlotWindowObject);
    if (PLOTWINDOW.open) DisplayTarget = PLOTWINDOW.savedTarget;
    PLOTWINDOW.open = 0;
    return 0;
}

int PLT_job_SelectPlotWindow(std::int32_t object) {
    if (object == kPlotWindowObject) return 0;  // the plot's own window
    InterfaceObject* record = nullptr;
    if (UIT_obj_Find(object, record) != 0 || !record) return 0;
    bool chosen = false;
    if (g_options.topLevel) {
        InterfaceObject* parent = nullptr;
        chosen = UIT_obj_FindParent(object, parent) == 0 && parent && parent->id == OBJ_ROOT;
    } else if (g_options.objectOne) {
        chosen = object == OBJ_DRAWING_AREA;
    } else {
        std::int32_t button = 0;
        chosen = UIT_smenu_GetCurrentButton(button) == 0 && button == object;
    }
    if (chosen && record->visible && !record->noPlatform) {
        char text[40];
        std::snprintf(text, sizeof text, "plot_window 0x%x", static_cast<unsigned>(record->handle));
        GW_cmd_Send(text);
    }
    return 0;
}

int PLT_job_StartInteractive(const PlotRequest& request, const PlotSettings* settings, const PlotDrawingEntry& entry,
                             const PlotOptions* options) {
    g_options = options ? *options : PlotOptions{};
    PlotDisplayMode = g_options.mode;
    std::vector<PlotListNode> list(1);
    list[0].entry = entry;
    list[0].entry.role = 0;
    if (std::strncmp(entry.id, kReservedIdPrefix, 16) == 0) std::memcpy(list[0].entry.id, kConfiguredId, 12);
    if (settings) {
        list[0].settings = *settings;
        list[0].settings.scale = 1.0f;
        std::memset(list[0].settings.plotterName, 0, sizeof list[0].settings.plotterName);
        std::memcpy(list[0].settings.plotterName, kReservedPlotter, 12);
    }
    PLT_msg_SetOutput(3);
    // The plot window: the plot target set, the window's size in plot units.
    if (const int opened = PLT_job_OpenWindow(0); opened != 0) {
        PLT_job_EndRun();
        PlotDisplayMode = 0;
        return opened;
    }
    JobOptions o;
    o.displayMode = PlotDisplayMode == 1 ? 0 : PlotDisplayMode;
    o.draw = drawShown;
    // The plotted area: what the view window shows, its field about its
    // centre in drawing units (the element display hands the plot drawing
    // coordinates, not window pixels).
    double w = 0, h = 0, zoom = 0, centre[2] = {0, 0};
    MS_view_GetWindowScale(w, h, zoom, centre);
    w = std::fabs(w), h = std::fabs(h);
    if (w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h) && std::isfinite(centre[0]) &&
        std::isfinite(centre[1])) {
        o.x = static_cast<float>(centre[0] - w / 2);
        o.y = static_cast<float>(centre[1] - h / 2);
        o.width = static_cast<float>(w);
        o.height = static_cast<float>(h);
    }
    // The plot windows the display layer plots.
    UIT_obj_Visit(OBJ_ROOT, selectVisit, nullptr);
    int copies = request.copies > 0 ? request.copies : 1;
    int result = 0;
    for (int c = 0; c < copies; ++c) {
        o.copyIndex = c;
        const int r = PLT_job_RunJob(request, list, 0, 1, o, copies);
        if (r < 0 && c == 0) {
            result = -1;
            break;
        }
        if (r >= 0) result = r;
    }
    PLT_job_EndRun();
    PlotDisplayMode = 0;
    return result;
}

// ---- plots started from a form ----

FormPlotState FORMPLOT;

int PLT_job_FormAbortPoll(int kind) {
    FormPlotState& f = FORMPLOT;
    if (!f.cancelled && (f.counter == 0 || kind != 2) && GW_event_TakeText(kFormCancelText) == GW_OK)
        f.cancelled = 1;
    f.counter = (f.counter + 1) % 5;
    return f.cancelled ? 1 : 0;
}

void PLT_job_FormProgress() {
    FormPlotState& f = FORMPLOT;
    if (f.current) return;
    if (f.calls++ % 8 != 0) return;
    static constexpr char kTurn[4] = {'|', '/', '-', '\\'};
    f.line = std::string(kFormProgressText) + "  " + kTurn[f.turn];
    f.turn = (f.turn + 1) % 4;
    // The line goes to the message area (closed by the next input or by the
    // end of the plot); an area the plot did not open is left to its owner.
    if (AREAFORM.windowId >= 0 && !f.shown) return;
    if (AREAFORM.windowId < 0) SES_area_SetMode(1);
    if (SES_area_Show(f.line.c_str()) == 0 && AREAFORM.windowId >= 0) f.shown = 1;
}

int PLT_job_PlotCurrentFromForm(const PlotRequest& request, std::vector<PlotListNode>& list) {
    FORMPLOT = FormPlotState{};
    // The job's lines go to the log and the job file (the form's own lines
    // say what happens), as an interactive start sends them.
    PLT_msg_SetOutput(3);
    PlotProgramState st;
    PLT_job_SaveProgramState(st);
    PLT_job_SetCallbacks(PLT_job_FormAbortPoll, PLT_job_FormProgress);
    FORMPLOT.current = 1;
    int r = PLT_job_PlotDrawing(1, request, list);
    FORMPLOT.current = 0;
    PLT_job_SetCallbacks(nullptr, nullptr);
    PLT_job_RestoreProgramState(st);
    if (FORMPLOT.cancelled && r == 0) r = 1;
    // The progress line goes with the plot.
    if (FORMPLOT.shown && AREAFORM.windowId >= 0 && AREAFORM.text == FORMPLOT.line) SES_area_Close(0);
    FORMPLOT.shown = 0;
    return r;
}
