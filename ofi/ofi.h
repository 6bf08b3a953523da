// ofi/ofi.h — the plot file writer's drawing records as the display service
// calls them in plot output. Until the writer is built these only record what
// they were asked (OFI_rec_*), so the renderer's plot path can be followed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DashState;

// One recorded call: its name, its integer arguments and its points.
struct OfiCall {
    std::string name;
    std::vector<int> args;
    std::vector<double> points;   // x, y pairs
};

const std::vector<OfiCall>& OFI_rec_Calls();
void OFI_rec_Clear();

int OFI_ofi_DrawLine(int count, const double* points);
int OFI_ofi_DrawDashLine(const DashState* dash, int count, const double* points);
int OFI_ofi_DrawCircle(const double points[6]);
int OFI_ofi_DrawDashCircle(const DashState* dash, int count, const double* circles);
int OFI_ofi_SetDrawColor(int colour);
int OFI_ofi_SetNewLineStyle(int style, int patternFlag);
int OFI_ofi_SetLineStyle(int style);
int OFI_ofi_SetBound(int code, int endFlag);
int OFI_ofi_SetBoundInfo(int code, int endFlag, int value);
