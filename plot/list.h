// plot/list.h — plot requests, the 60-byte plot settings block and plot list
// files.
//
// A list file: lines of at most 255 characters. "#p<device file>", "#c<copies>",
// "#d<job text>" and "#tpa|tpx|tpy|tps|tpw|tph|tpfs|tpfn|tpns<value>" (value
// from column 6) are directives; a drawing line has the drive in column 0,
// the directory in 2..5, the field in 7..12, the identifier in 14..33 and in
// column 35 'n' (new sheet with the current settings), 'o' (overlay) or blank.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The plot settings block, stored in every drawing header at offset 170.
struct PlotSettings {
    std::uint16_t flags = 0;  // 0x001 rotation .. 0x100 auxiliary factor
    float rotation = 0, xOrigin = 0, yOrigin = 0, scale = 0, auxFactor = 0, height = 0, width = 0;
    std::int16_t formatSwitch = 0, plotterNumber = 0;
    char plotterName[20] = {};
};
inline constexpr std::size_t kPlotSettingsBytes = 60;
inline constexpr std::size_t kPlotSettingsHeaderOffset = 170;
void PLT_set_Pack(const PlotSettings& s, std::uint8_t out[60]);
PlotSettings PLT_set_Unpack(const std::uint8_t in[60]);
// Each field whose flag is set in over replaces that of base.
PlotSettings PLT_set_Merge(const PlotSettings& base, const PlotSettings& over);

struct PlotRequest {
    std::string deviceName;  // at most 255 characters
    std::string jobText;     // at most 255 characters
    std::int32_t copies = 1;
};

struct PlotDrawingEntry {
    std::int32_t role = 0;   // 0 base drawing of a sheet, 1 overlay
    char drive = 0;
    char directory[5] = {};
    char field[7] = {};
    char id[21] = {};
};

struct PlotListNode {
    PlotDrawingEntry entry;
    PlotSettings settings;
};

// The default device file used when a list names none: setting KVDRAFT_PLOT_DEVICE.
// A line that is neither a directive nor a drawing line (nor blank) is passed
// over; with rejected given, each such line is added to it as a text saying
// which line it is, why it plots nothing and how it reads.
int PLT_dev_ReadListFile(const char* path, PlotRequest& request, std::vector<PlotListNode>& list,
                         std::vector<std::string>* rejected = nullptr);
// Full paths (lower-cased names) of the directory's files matching the pattern.
int PLT_dev_ListFiles(const char* directory, const char* pattern, int sort, std::vector<std::string>& names);
// The spool pattern "*.plt"; the first in byte order.
int PLT_dev_FirstListFile(const char* directory, std::string& name, const std::vector<std::string>& skip = {});

// ---- device-definition listings ----

// One device file that can be chosen: its path and its description.
struct DefinitionPair {
    std::string path;
    std::string description;
};
// The installation's plot directory ("plot") and the site's own device
// directory ("plot/local"), files "*.dev".
inline constexpr const char* kDefinitionDirectory = "plot";
inline constexpr const char* kDefinitionDirectory2 = "plot\\local";
inline constexpr const char* kDefinitionPattern = "*.dev";
// The device files of the directory, sorted, each that reads as a device
// (its type is not one kept out of lists) with its description: 0, or -1
// when none is found. The previous contents of pairs go.
int PLT_dev_ListDefinitions(std::vector<DefinitionPair>& pairs);
int PLT_dev_ListDefinitions2(std::vector<DefinitionPair>& pairs);
// The user's own device directory (native, no trailing separator): the
// setting KVDRAFT_PLOT_DEVICES, else $XDG_CONFIG_HOME/kvdraft/plot, else
// ~/.config/kvdraft/plot. The set-up form makes new devices there, and a bare
// device name is looked for there before the installation's plot directory.
inline constexpr const char* kUserDeviceSetting = "KVDRAFT_PLOT_DEVICES";
std::string PLT_dev_UserDirectory();
// The file of a device name: a path as it stands; a bare name the user's own
// device file when there is one, else the installation's plot directory's.
std::string PLT_dev_DefinitionPath(const std::string& name);
// The same for the files of a native directory.
int PLT_dev_ListDefinitionsIn(const char* nativeDirectory, std::vector<DefinitionPair>& pairs);
// 0, -1 when the list was empty.
int PLT_dev_FreeDefinitionList(std::vector<DefinitionPair>& pairs);
