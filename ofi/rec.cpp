// ofi/rec.cpp — a record of the drawing-record calls, so that the renderer's
// plot path can be followed call by call in its tests.
#include "ofi/ofi.h"

namespace {

struct Recorder {
    bool on = false;
    std::vector<OfiCall> calls;
};

Recorder& rec() {
    static Recorder r;
    return r;
}

}  // namespace

const std::vector<OfiCall>& OFI_rec_Calls() { return rec().calls; }

void OFI_rec_Clear() {
    rec().calls.clear();
    rec().on = true;
}

void OFI_rec_Stop() {
    rec().calls.clear();
    rec().on = false;
}

bool OFI_rec_On() { return rec().on; }

void OFI_rec_Add(const char* name, std::vector<int> args, const double* p, int n) {
    if (!rec().on) return;
    OfiCall c{name, std::move(args), {}};
    if (p && n > 0) c.points.assign(p, p + 2 * n);
    rec().calls.push_back(std::move(c));
}
