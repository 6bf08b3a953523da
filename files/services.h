// files/services.h — what the drawing files ask of the program above them:
// the state of the session's main loop, the list mode of the inquiry
// commands, the plot output's text scale, and two of the host exchange: its
// name list and the blank option of its code conversion; the details
// command's current detail through a packing. Set once at start-up
// (apps/kvdraft/wire.cpp); each entry has a default that does nothing
// harmful, so the drawing files work without the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/event.h"
#include "files/xset.h"

// A plotter of the plotting subsystem's catalogue as the plot frame takes it:
// its place on the plotter map, its paper (in its unit, unitFactor of which
// make an inch), its name and number, whether it asks for a format drawing
// and whether it is a sheet (kind 1) rather than a plotter.
struct FilesPlotter {
    double x = 0, y = 0, width = 0, height = 0, unitFactor = 1;
    std::uint8_t format = 0, kind = 0;
    char name[33] = {};
    std::int32_t number = 0;
};

// A device-definition file that can be chosen: its path and its description.
struct FilesDevice {
    std::string path, description;
};
// One drawing of a list plot: its drawing entry, whether it is a further
// member of the sheet before it, and the plot frame it is plotted with (none:
// its own header's).
struct FilesPlotDrawing {
    std::uint8_t entry[50] = {};
    bool member = false;
    bool withFrame = false;
    std::uint8_t frame[60] = {};
};

// A plot job waiting in the plotting subsystem's job directory: its job
// file and the file's first 78 characters (owner, job name, status letter).
struct FilesJob {
    std::string path, head;
    bool chosen = false;
};

// A member of a host transfer file: its identifier (20 characters) and its
// folder name.
struct FilesHostMember {
    char id[21] = {};
    char field[7] = {};
};

struct FilesServices {
    // Non-zero while the session is being started (the start-up drawing choice).
    std::int16_t (*starting)();
    // Writes the session state file and starts a new journal.
    void (*saveState)();
    // Runs the list mode of the drawing-file command; result 2 ends the command.
    void (*listCommand)(std::int16_t& result);
    // The text scale of the plot output, from the drawing just opened.
    void (*setPlotScaleFactor)(double factor);
    // Looks the 20-character name up in the host exchange's name list: 0 with
    // its number, 3 when the list or the name is missing (number unchanged).
    std::int16_t (*lookupName)(const char name[20], std::int32_t& number);
    // The host code conversion writes a blank for a character of its second
    // class while the value is not 0.
    void (*setBlankOption)(std::int16_t value);
    // Starts a program detached and without a shell; the command line's
    // arguments are separated by blanks, double quotes keep blanks inside one
    // ("" a quote). 0 started, -1 not.
    std::int32_t (*startProgram)(const char* commandLine);
    // Turns the session's interactive input on once a drawing is open: the
    // menu bar's entries, pointer highlighting, the screen-menu pad.
    void (*enableInteractive)();
    // The plotter catalogue: its entry count (read again when reload is not
    // 0), 0 with the count; an entry by index from 0, 0 when it is there.
    std::int32_t (*plotterCount)(std::int32_t reload, std::int32_t& count);
    std::int32_t (*plotterEntry)(std::int32_t index, FilesPlotter& plotter);
    // The device-definition files the plotting subsystem offers: 0, -1 none.
    std::int32_t (*listDevices)(std::vector<FilesDevice>& devices);
    // Plots the drawings on the device of the definition file, copies times,
    // the job text in the job's lines, with the session's state kept around
    // the plot: 0 plotted, 1 a drawing failed, -1 no device.
    std::int32_t (*plotDrawings)(const std::string& device, std::int32_t copies, const std::string& jobText,
                                 const std::vector<FilesPlotDrawing>& drawings);
    // The plot jobs: code 0 all, 1 the user's own, 2 those of the named
    // device; the count (0 with an empty directory), -1 none can be listed.
    std::int32_t (*listJobs)(const std::string& device, std::int32_t code, std::vector<FilesJob>& jobs);
    // Cancels a job: its file removed unless its status letter is 'P'. 0.
    std::int32_t (*cancelJob)(const std::string& path);
    // The text of a job file.
    std::int32_t (*jobText)(const std::string& path, std::string& text);
    // The host exchange's member list of a transfer file, at most capacity
    // members: 0; -1 no file, -3 the code tables cannot be read, another
    // negative value a damaged file or more members than fit.
    std::int32_t (*listHostMembers)(const char* path, std::int32_t capacity, std::vector<FilesHostMember>& members);
    // The host exchange's send-run control file: the drawing of the entry
    // (50 bytes) written into the transfer file, the run's report into the
    // report file. 0; 1 when the file cannot be written.
    std::int32_t (*writeSendControl)(const std::string& control, const std::string& transfer, const std::string& report,
                                     const ExchangeSettings& settings, const std::uint8_t* entry);
    // The host exchange's receive-run control file: the member of the
    // entry's identifier (any member field) read from the transfer file, the
    // run's report into the report file. 0; 1 when the file cannot be written.
    std::int32_t (*writeReceiveControl)(const std::string& control, const std::string& transfer,
                                        const std::string& report, const ExchangeSettings& settings,
                                        const std::uint8_t* entry);
    // Runs the host exchange on the control file with the exchange-call mode
    // word (2 one drawing, 3 with overlays) and the code tables loaded; the
    // mode word is 0 again afterwards. The exchange's result: 0, above 0 a
    // warning, below 0 a failure; a receive run that brought no drawing into
    // the work model (none found, or a damaged one) is a failure.
    std::int32_t (*runExchange)(const std::string& control, std::int16_t modeWord);
    // The exchange profile: its path, and the settings read from it (0) or
    // written to it (0; 1 when it cannot be written).
    std::string (*profilePath)();
    std::int32_t (*readProfile)(ExchangeSettings& settings);
    std::int32_t (*writeProfile)(const ExchangeSettings& settings);
    // The exchange's own defaults into the settings.
    void (*profileDefaults)(ExchangeSettings& settings);
    // A new, empty plot report file in the plotting subsystem's report
    // directory: 0 with its path, -1 none can be made.
    std::int32_t (*newReport)(std::string& path);
    // Plots the current drawing (its 50-byte entry) at once on the device of
    // the definition file, copies times, with the job text and the two plot
    // switches: 0 started, -1 not.
    std::int32_t (*plotInteractive)(const std::string& device, std::int32_t copies, const std::string& jobText,
                                    const std::uint8_t* entry, const std::int16_t switches[2]);
    // Shows the drawings of one sheet (a picked drawing and its further
    // members) as the device would plot them, in the plot's preview: 0
    // shown, -1 no preview can be shown. No drawings take the preview away.
    std::int32_t (*previewDrawings)(const std::string& device, const std::vector<FilesPlotDrawing>& drawings);
    // Opens the plotting subsystem's set-up form for the device's definition
    // file (empty: the built-in device) on the page (1..9): 0 opened, -1 not
    // (nor when a set-up form is open already). While it is open the caller's
    // input handler check (null none) is taken out of the input handlers; it
    // is put back when the form closes, and closed (null none) is called then.
    std::int32_t (*openDeviceForm)(const std::string& device, std::int32_t page, InputHandler check,
                                   void (*closed)());
    // The details command's current detail: its element number before the
    // work model is packed (0 none), and the list slot that holds it after
    // the packing and renumbering (0 when it is gone).
    std::uint16_t (*currentDetail)();
    void (*keepDetail)(std::int16_t slot);
};
FilesServices& DWF_services();
