// ofi/ofi.cpp — recording drawing records (the writer itself is pending).
#include "ofi/ofi.h"

namespace {

std::vector<OfiCall>& calls() {
    static std::vector<OfiCall> c;
    return c;
}

int add(const char* name, std::vector<int> args, const double* p = nullptr, int n = 0) {
    OfiCall c{name, std::move(args), {}};
    if (p && n > 0) c.points.assign(p, p + 2 * n);
    calls().push_back(std::move(c));
    return 0;
}

}  // namespace

const std::vector<OfiCall>& OFI_rec_Calls() { return calls(); }
void OFI_rec_Clear() { calls().clear(); }

int OFI_ofi_DrawLine(int count, const double* p) {
    if (count < 2 || count > 500) return -1;
    return add("DrawLine", {count}, p, count);
}
int OFI_ofi_DrawDashLine(const DashState*, int count, const double* p) {
    if (count < 2 || count > 500) return -1;
    return add("DrawDashLine", {count}, p, count);
}
int OFI_ofi_DrawCircle(const double p[6]) { return add("DrawCircle", {}, p, 3); }
int OFI_ofi_DrawDashCircle(const DashState*, int count, const double* c) {
    return add("DrawDashCircle", {count}, c, 3 * count);
}
int OFI_ofi_SetDrawColor(int colour) { return add("SetDrawColor", {colour}); }
int OFI_ofi_SetNewLineStyle(int style, int flag) { return add("SetNewLineStyle", {style, flag}); }
int OFI_ofi_SetLineStyle(int style) { return add("SetLineStyle", {style}); }
int OFI_ofi_SetBound(int code, int end) { return add("SetBound", {code, end}); }
int OFI_ofi_SetBoundInfo(int code, int end, int value) { return add("SetBoundInfo", {code, end, value}); }
