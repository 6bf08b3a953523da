// files/services.cpp — the services the drawing files ask of the program above
// them, and their harmless defaults.
#include "files/services.h"

namespace {

// Without the program no session runs: nothing is being started,
// there is no state file to write, the list mode lists nothing and no plot
// output takes the scale, no name list is there and no code conversion reads
// the blank option; no program is started and no plotter is catalogued,
// no device defined, nothing plotted and no plot job listed.
std::int16_t notStarting() { return 0; }
void noStateSaved() {}
void nothingListed(std::int16_t& result) { result = 0; }
void noPlotScale(double) {}
std::int16_t noNameList(const char*, std::int32_t&) { return 3; }
void noCodeConversion(std::int16_t) {}
std::int32_t noProgramStarted(const char*) { return -1; }
void noInteractiveInput() {}
std::int32_t noPlotters(std::int32_t, std::int32_t& count) {
    count = 0;
    return 0;
}
std::int32_t noPlotter(std::int32_t, FilesPlotter&) { return -1; }
std::int32_t noDevices(std::vector<FilesDevice>& devices) {
    devices.clear();
    return -1;
}
std::int32_t noJobs(const std::string&, std::int32_t, std::vector<FilesJob>& jobs) {
    jobs.clear();
    return -1;
}
std::int32_t noJobCancelled(const std::string&) { return -1; }
std::int32_t noJobText(const std::string&, std::string& text) {
    text.clear();
    return -1;
}
std::int32_t noPlot(const std::string&, std::int32_t, const std::string&, const std::vector<FilesPlotDrawing>&) {
    return -1;
}

std::int32_t noHostMembers(const char*, std::int32_t, std::vector<FilesHostMember>& members) {
    members.clear();
    return -1;
}

// No host exchange: no control file is written and no run made; the
// profile is nowhere.
std::int32_t noSendControl(const std::string&, const std::string&, const std::string&, const ExchangeSettings&,
                           const std::uint8_t*) {
    return 1;
}
std::int32_t noExchange(const std::string&, std::int16_t) { return -1; }
std::string noProfilePath() { return ""; }
std::int32_t noProfileRead(ExchangeSettings&) { return 1; }
std::int32_t noProfileWritten(const ExchangeSettings&) { return 1; }
void plainDefaults(ExchangeSettings& s) { s = ExchangeSettings{}; }
// No plotting subsystem: no report file is made, nothing plotted at once.
std::int32_t noReport(std::string& path) {
    path.clear();
    return -1;
}
std::int32_t noInteractivePlot(const std::string&, std::int32_t, const std::string&, const std::uint8_t*,
                               const std::int16_t*) {
    return -1;
}
// No plotting subsystem shows a preview.
std::int32_t noPreview(const std::string&, const std::vector<FilesPlotDrawing>&) { return -1; }
// Nor a set-up form.
std::int32_t noDeviceForm(const std::string&, std::int32_t, InputHandler, void (*)()) { return -1; }
// No details command: no current detail to keep through a packing.
std::uint16_t noCurrentDetail() { return 0; }
void noDetailKept(std::int16_t) {}

}  // namespace

FilesServices& DWF_services() {
    static FilesServices s{notStarting, noStateSaved, nothingListed, noPlotScale, noNameList, noCodeConversion,
                             noProgramStarted, noInteractiveInput, noPlotters, noPlotter, noDevices, noPlot, noJobs, noJobCancelled, noJobText, noHostMembers,
                           noSendControl, noSendControl, noExchange, noProfilePath, noProfileRead, noProfileWritten, plainDefaults,
                           noReport, noInteractivePlot, noPreview, noDeviceForm, noCurrentDetail, noDetailKept};
    return s;
}
