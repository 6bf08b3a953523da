// files/plotopts.h — the options of a list plot, kept between uses
// (`PLOTOPTIONS`), and their form: copies (1 to 999), the job text (option
// A), the report-only option with its text (option B), whole drawing sets,
// the immediate plot through function key 6 of bar 0, and the two plot
// switches handed to an interactive plot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/event.h"

struct Panel;
struct InterfaceObject;

inline constexpr const char* kPlotOptionsForm = "kvplotop";
inline constexpr std::int32_t kOptionTextChars = 128;
inline constexpr std::int32_t kMaxCopies = 999;

// Items of the form by key.
namespace popt {
inline constexpr std::int32_t kUp = 0, kDown = 1, kCopies = 2, kOptionA = 3, kTextA = 4, kOptionB = 5, kTextB = 6,
                              kSet = 7, kImmediate = 8, kFlag1 = 9, kFlag2 = 10, kSetup = 11;
}

struct ListPlotOptions {
    std::int32_t copies = 1;
    std::int16_t optionA = 0;           // the job text is printed with the plot
    char textA[kOptionTextChars + 1] = {};
    std::int16_t optionB = 0;           // only the report is written
    char textB[kOptionTextChars + 1] = {};
    std::int16_t setFlag = 0;           // a picked drawing brings its whole set
    std::int16_t immediate = 0;         // plot the current drawing by a function key
    std::int16_t plotFlags[2] = {};     // handed to the interactive plot
    std::string reportPath;             // the last report written
};
extern ListPlotOptions PLOTOPTIONS;

// The form's window and panel while it is open.
struct PlotOptionsFormState {
    std::int32_t window = -1;
    std::unique_ptr<Panel> panel;
};
extern PlotOptionsFormState PLOTOPTFORM;

// Opens the form over the drawing area, filled from PLOTOPTIONS: 0; -1 its
// description cannot be read.
std::int32_t DWF_plot_OptionsForm();
std::int32_t DWF_plot_OptionsFormInit(InterfaceObject* record);
// The form's listener: -1 for an event that is not the panel's, else 0.
std::int32_t DWF_plot_OptionsFormEvent(RawEvent* raw, std::int16_t* classWord);
std::int32_t DWF_plot_CloseOptionsForm(std::int32_t word = 0);
// 1 while a field of the form is being edited (a no-data entry then does not
// take the form).
std::int16_t DWF_plot_OptionsFormBusy();
// Takes the copies (a whole number 1 to 999, else kept) and the texts of
// the options that are set (the others emptied) from the open form.
void DWF_plot_TakeOptions();

// The immediate-plot key: on places key 6 of function-key bar 0, off
// removes it. Its callback shows the plot text and, when the message area
// reports back, plots the current drawing interactively.
// The key is code 13 of the key label file ("Plot"). Its press asks in the
// message area (mode 3: Yes, No) with the plot text; Yes closes the area
// and plots the current drawing, No only closes it.
inline constexpr std::int32_t kQuickKeyBar = 0, kQuickKeySlot = 6, kQuickKeyCode = 13;
inline constexpr std::int32_t kQuickAreaMode = 3, kQuickYesKey = 1;
inline constexpr const char* kQuickQuestion = "Start the plot?";
void DWF_plot_QuickKey(std::int16_t on);
std::int16_t DWF_plot_QuickKeyPlaced();
std::int32_t DWF_plot_QuickKeyPressed(std::int32_t code, std::int16_t* eventWord);
// The message area's answer (code: the button's key).
std::int32_t DWF_plot_QuickAnswer(RawEvent* event, std::int16_t* result, std::int32_t code);
// The cursor shown while the key's plot runs (an hourglass defined once;
// the arrow when it cannot be defined): the key's press sets it before the
// plot and the drawing cursor again after.
inline constexpr std::int32_t kPlottingCursor = 0x10010;
std::int32_t DWF_plot_PlottingCursor();
// What the key plots, and where: "Plotting the view on <device description>"
// (the whole screen with plot switch 1, the drawing area with switch 2).
std::string DWF_plot_QuickText();

// Forgets the options and closes the form (tests).
void DWF_plot_ResetOptions();
