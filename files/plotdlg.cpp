// files/plotdlg.cpp — the plot frame dialogue: every value of the working
// frame changed by a form action (key group 3), then stored into the header,
// stored and finished, cleared, or handed to the list plot; and the choice of
// a plotter from the plotting subsystem's catalogue.
#include <cmath>
#include <cstring>

#include "display/draw.h"
#include "files/cur.h"
#include "files/plot.h"
#include "files/services.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/start.h"
#include "toolkit/smenu.h"

namespace {

constexpr float kMinValue = 0.0001f;
constexpr double kRadians = 3.14159265358979323846 / 180.0;

PlotFrame& F() { return PLOTFRAME.frame; }

// The catalogue's plotter count, kept between uses (0: counted again).
std::int32_t g_plotterCount = 0;

std::int32_t countPlotters(std::int32_t reload) {
    std::int32_t n = 0;
    if (DWF_services().plotterCount(reload, n) != 0 || n < 0) n = 0;
    g_plotterCount = n;
    return n;
}

// Form actions: 1 rotation, 2 corner, 3 frame scale, 4 plot scale factor, 5
// plotter, 6 height, 7 width.
constexpr std::int16_t kActions = 3;
constexpr std::int16_t kClear = pmsg::kMenuClear, kStore = pmsg::kMenuStore;
constexpr std::int16_t kDialoguePrompt = 61;

void dropPlotter() {
    std::memset(F().bytes + pframe::kName, ' ', 18);
    F().bytes[pframe::kName + 18] = 0;
    F().bytes[pframe::kName + 19] = 0;
    DWF_plot_SetWord(F(), pframe::kPlotter, kNoPlotter);
}

// One form action on the working frame: 0 done, 1 cancelled; changed when
// a value of the frame became another.
std::int16_t formAction(std::int16_t k, CommandEvent& ev, bool& changed) {
    std::int16_t r = 0;
    const auto real = [&](int offset, int step, float lo, float hi, float tolerance) {
        float v = DWF_plot_Real(F(), offset);
        const float old = v;
        r = DWF_plot_ReadValue(1, step, ev, v, lo, hi);
        if (r == 0 && std::fabs(v - old) > tolerance) {
            DWF_plot_SetReal(F(), offset, v);
            changed = true;
        }
        return changed;
    };
    switch (k) {
    case 1: {
        float degrees = static_cast<float>(DWF_plot_Real(F(), pframe::kRotation) / kRadians);
        const float old = degrees;
        r = DWF_plot_ReadValue(1, 12, ev, degrees, -360.0f, 360.0f);
        if (r == 0 && degrees != old) {
            DWF_plot_SetReal(F(), pframe::kRotation, static_cast<float>(degrees * kRadians));
            changed = true;
        }
        break;
    }
    case 2: {
        float x = DWF_plot_Real(F(), pframe::kCornerX), y = DWF_plot_Real(F(), pframe::kCornerY);
        const float ox = x, oy = y;
        r = DWF_plot_ReadPoint(1, ev, x, y, -kFrameBound, kFrameBound);
        if (r == 0 && (x != ox || y != oy)) {
            DWF_plot_SetReal(F(), pframe::kCornerX, x);
            DWF_plot_SetReal(F(), pframe::kCornerY, y);
            changed = true;
        }
        break;
    }
    case 3: real(pframe::kFrameScale, 14, kMinValue, kFrameBound, 0); break;
    case 4:
        if (real(pframe::kPlotScale, 13, kMinValue, kFrameBound, 0)) {
            DWF_services().setPlotScaleFactor(DWF_plot_Real(F(), pframe::kPlotScale));
            DSP_view_RedrawAll();
        }
        break;
    case 5:
        r = DWF_plot_ChoosePlotter();
        SES_cmd_AllowModeToggle(0);
        changed = true;
        break;
    case 6:
    case 7: {
        const int offset = k == 6 ? pframe::kHeight : pframe::kWidth;
        const bool chosen = DWF_plot_PlotterChosen(F());
        if (real(offset, k == 6 ? 5 : 6, kMinValue, kFrameBound, kFrameTolerance) && chosen) {
            const float v = DWF_plot_Real(F(), offset);
            dropPlotter();
            DWF_plot_SetReal(F(), offset, v);
        }
        break;
    }
    default: break;
    }
    return r;
}

}  // namespace

bool DWF_plot_PlotterChosen(const PlotFrame& f) {
    for (int i = 0; i < 12; ++i)
        if (f.bytes[pframe::kName + i] != kNoPlotterText[i]) return true;
    return false;
}

void DWF_plot_ResetPlotterCount() { g_plotterCount = 0; }

void DWF_plot_SaveViewState() {
    std::int32_t id = -1;
    PLOTFRAME.view = UIT_smenu_GetCurrentButton(id) >= 0 && id > 0 ? id : -1;
}

// The plotter map draws the catalogue's plotters in a window of its own; it
// is not built yet, so it cannot be made.
std::int16_t DWF_plot_OpenPlotterMap() { return 1; }

std::int16_t DWF_plot_TakePlotter(PlotFrame& f, std::int32_t index, float viewAngle) {
    FilesPlotter p;
    if (index < 0 || DWF_services().plotterEntry(index, p) != 0) return 1;
    if (!(p.unitFactor > 0) || !std::isfinite(p.width) || !std::isfinite(p.height)) return 1;
    const double unit = DRAFTSET.unitFactor > 0 ? DRAFTSET.unitFactor : 1.0;
    DWF_plot_SetReal(f, pframe::kRotation, -viewAngle);
    DWF_plot_SetReal(f, pframe::kHeight, static_cast<float>(unit * p.height / p.unitFactor));
    DWF_plot_SetReal(f, pframe::kWidth, static_cast<float>(unit * p.width / p.unitFactor));
    p.name[sizeof p.name - 1] = '\0';
    DWF_plot_SetPlotterName(f, p.name);
    DWF_plot_SetWord(f, pframe::kPlotter, static_cast<std::int16_t>(p.number));
    return 0;
}

std::int16_t DWF_plot_ChoosePlotter() {
    if (g_plotterCount == 0) countPlotters(1);
    if (g_plotterCount == 0 || DWF_plot_OpenPlotterMap() != 0) {
        PLOTFRAME.pending = pmsg::kNoPlotter;
        return 1;
    }
    return 1;
}

std::int16_t DWF_plot_FrameByPlotter() {
    if (g_plotterCount == 0) countPlotters(1);
    if (g_plotterCount == 0) {
        PLOTFRAME.pending = pmsg::kNoPlotter;
        return 1;
    }
    SES_msg_ClearLine(1);
    SES_msg_ShowOnLine(pmsg::kMenuCancel, 0);
    DWF_plot_ResetFrame(F());
    CommandEvent ev;
    float x = 0, y = 0;
    if (DWF_plot_ReadPoint(0, ev, x, y, -kFrameBound, kFrameBound) != 0) {
        PLOTFRAME.pending = pmsg::kNoPlotter;
        return 1;
    }
    DWF_plot_SetReal(F(), pframe::kCornerX, x);
    DWF_plot_SetReal(F(), pframe::kCornerY, y);
    return DWF_plot_ChoosePlotter();
}

std::int16_t DWF_plot_FrameDialogue(std::int16_t& done) {
    done = 0;
    PLOTFRAME.formSelection = 0;
    SES_msg_ClearLine(1);
    std::int16_t question = 2, action = 0, result = 0;
    CommandEvent ev;
    bool haveEvent = false;
    for (;;) {
        if (!haveEvent) {
            if (PLOTFRAME.pending) SES_msg_Show(PLOTFRAME.pending);
            PLOTFRAME.pending = 0;
            SES_msg_ShowOnLine(kStore, 0);
            SES_msg_ShowOnLine(kClear, 0);
            SES_msg_ShowOnLine(kActions, 0);
            // The question, or the prompt while none is asked, on line 2.
            if (question == 1) SES_msg_SetHighlight(kStore, 1);
            else if (question == 2) SES_msg_SetHighlight(kStore, 2);
            else if (question == 3) SES_msg_SetHighlight(kClear, 1);
            SES_msg_Show(question == 1   ? pmsg::kAskStore
                         : question == 2 ? pmsg::kAskStoreEnd
                         : question == 3 ? pmsg::kAskClear
                                         : kDialoguePrompt);
            ev = DWF_cmd_WaitInput(0x400 | 0x800 | 0x200);
        }
        haveEvent = false;
        if (ev.cls == EV_COMMAND || ev.cls == SES_EVENT_ENDED) {
            result = 512;
            break;
        }
        if (ev.cls == EV_FKEY && ev.group == kActions) {
            const CommandEvent kept = ev;
            SES_msg_SetHighlight(kStore, 0);
            SES_msg_SetHighlight(kClear, 0);
            question = 0;
            action = ev.key;
            if (action != 5) SES_msg_SetHighlight(kActions, action);
            bool changed = false;
            result = formAction(action, ev, changed);
            if (PLOTFRAME.ended) {
                result = 512;
                break;
            }
            if (action == 5) action = 0;
            // The same item is asked again until another item or a key is given.
            if (action != 0 && PLOTFRAME.formSelection == 0 && ev.cls != EV_FKEY) {
                ev = kept;
                haveEvent = true;
            } else if (ev.cls == EV_FKEY) {
                haveEvent = true;  // the key that ended the entry is handled at once
            }
            continue;
        }
        action = 0;
        if (ev.cls == EV_FKEY && ev.group == kClear && ev.key == 1) {
            question = 3;
        } else if (ev.cls == EV_FKEY && ev.group == kStore) {
            if (ev.key == 1) question = 1;
            else if (ev.key == 2) question = 2;
            else if (ev.key == 3) {
                PLOTFRAME.optionsFlag = 1;
                PLOTFRAME.optionBlock = F();
                DWF_cur_GetEntry(PLOTFRAME.optionEntry);
                break;
            } else if (ev.key == 4) {
                break;
            }
        } else if (ev.cls == EV_NODATA) {
            if (PLOTFRAME.formSelection) {
                ev.cls = EV_FKEY;
                ev.group = kActions;
                ev.key = PLOTFRAME.formSelection;
                PLOTFRAME.formSelection = 0;
                question = 0;
                haveEvent = true;
            } else if (question == 1) {
                DWF_plot_StoreFrame(F());
                question = 2;
            } else if (question == 2) {
                DWF_plot_StoreFrame(F());
                done = 1;
                break;
            } else if (question == 3) {
                DWF_plot_ClearFrame();
                DWF_plot_LoadFrame(F());
                break;
            }
        }
    }
    SES_msg_Erase(kStore);
    SES_msg_Erase(kClear);
    SES_msg_Erase(kActions);
    return result == 512 ? 512 : 0;
}
