#include "dispsvc/services.h"

namespace {

// Without the plot file writer nothing is written, and every writer answers
// as a plot file in error does.
int noLine(int, const double*) { return 1; }
int noDashLine(const DashState*, int, const double*) { return 1; }
int noCircle(const double*) { return 1; }
int noDashCircle(const DashState*, int, const double*) { return 1; }
int noColour(int) { return 1; }
int noLineStyle(int) { return 1; }
int noNewLineStyle(int, int) { return 1; }
int noBoundInfo(int, int, int) { return 1; }

}  // namespace

DispsvcServices& SSR_services() {
    static DispsvcServices s{noLine,      noDashLine,  noCircle,       noDashCircle,
                             noColour,    noLineStyle, noNewLineStyle, noBoundInfo};
    return s;
}
