// dispsvc/services.cpp — the drawing records of the plot file as the display service holds
// them: each fails until the plot file writer installs its own.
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
int noFill(int, const std::int32_t*) { return 1; }
int noBound(int, int) { return 1; }
int noTextAttr(const double*) { return 1; }
int noAngle(double) { return 1; }
int noText(const double*, int, const char*) { return 1; }
int noBoxLine(const double*) { return 1; }
int noPicture(const DispsvcPicture*) { return 1; }
int noKeyword(std::int32_t*, char*) { return 0; }

}  // namespace

DispsvcServices& SSR_services() {
    static DispsvcServices s{noLine,     noDashLine, noCircle,  noDashCircle, noColour, noLineStyle,
                             noNewLineStyle, noBoundInfo, noFill, noBound,  noTextAttr, noAngle,
                             noAngle,    noText,     noText,    noBoxLine,    noAngle,  noPicture,
                             noKeyword};
    return s;
}
