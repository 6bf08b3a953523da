// plot/drivers/pend.cpp — what the drivers share: their message log and the
// clipping of a filled area for a native fill.
#include "plot/drivers/pend.h"

// Records and prints driver messages, and splits a filled area into clipped pieces that a driver's
// callback fills in turn; only the log outlives a call.
std::vector<int> DRVMSGLOG;

int PLT_drv_Message(int number, const char* text) {
    // Once 1000 numbers are held, later ones are dropped but their messages are still printed.
    if (DRVMSGLOG.size() < 1000) DRVMSGLOG.push_back(number);
    return PLT_msg_Print(number, text);
}

int PLT_drv_ClipArea(OutputDevice* device, int n, const float* points, std::vector<float>& clipped,
                     std::vector<int>& counts) {
    clipped.clear();
    counts.clear();
    if (!device || n <= 0 || !points) return 0;
    clipped.assign(points, points + 2 * static_cast<std::size_t>(n));
    clipped.resize(4 * static_cast<std::size_t>(n));  // clipping may double the points
    // Only counts[0] = n matters on entry, since count is 1: the whole area goes in as one piece.
    counts.assign(static_cast<std::size_t>(n) + 1, n);
    int count = 1;
    if (PLT_out_ClipPolygon(device, &count, counts.data(), clipped.data(), 2 * n) != 0 || count < 1) return 0;
    counts.resize(static_cast<std::size_t>(count));
    return count;
}

int PLT_drv_FillPieces(OutputDevice* device, int n, const float* points,
                       int (*write)(OutputDevice* device, int n, const float* points)) {
    std::vector<float> clipped;
    std::vector<int> counts;
    const int count = PLT_drv_ClipArea(device, n, points, clipped, counts);
    int r = 0;
    // Running totals 4 and 7 give 4 points from float 0, then 3 points from float 8.
    for (int k = 0, first = 0; k < count; first = counts[static_cast<std::size_t>(k)], ++k)
        r = write(device, counts[static_cast<std::size_t>(k)] - first, clipped.data() + 2 * first);
    return r;
}
