// plot/cat.h — the plotter catalogue "plot/plotters.cat" under the
// installation root: card images (72 columns; '*' in column 1 a comment, in
// column 72 a continuation by the next line's first 50 columns).
//   PLOTTER name number width height unit [xmin xmax ymin ymax]
//   SHEET name value1 value2
// Units: I(nch) 1.0, C(m) 2.54, F(oot) 0.0833, MM 25.4, M 0.0254 per inch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kPlotterCatalogueName = "plot\\plotters.cat";

struct PlotterEntry {
    double value1 = 11.0, value2 = 0.0;
    double width = 11.0, height = 8.5;
    double xMin = -11.0, yMin = 0.0, xMax = 0.0, yMax = 8.5;
    double unitFactor = 1.0;
    std::uint8_t formatFlag = 0;
    std::uint8_t kind = 0;  // 0 plotter, 1 sheet
    std::string name;
    std::int32_t number = 0;
};

int PLT_cat_Load(int& count, std::vector<PlotterEntry>& entries);
int PLT_cat_Count(int reload, int& count);
int PLT_cat_GetEntry(int i, PlotterEntry& entry);
int PLT_cat_Find(const char* name, int& number, PlotterEntry& entry);
int PLT_cat_FindByName(const char* name, int count, const std::vector<PlotterEntry>& entries, int& number);
int PLT_cat_Free(int& count, std::vector<PlotterEntry>& entries);
// kind -1 loads path, -3 rewinds, -2 releases, -4 nothing; 0 next token
// (kind 1 '=', 2 end of statement, 3 ',' or blank, -999 end of text).
void PLT_cat_NextToken(const char* path, std::string& upper, std::string& token, int& length, int& kind,
                       double& value);
// The catalogue as text (tests and the fuzz target): loads the buffer.
int PLT_cat_LoadText(const std::string& text, int& count, std::vector<PlotterEntry>& entries);
