// apps/KV410C02/kv410c02.cpp — the display service library. Its exports live
// in dispsvc/ and are listed in KV410C02.map; the library is loaded by name
// (dlopen) by the product's other libraries and by the plot host, which call
// its entry points through dlsym. It carries its own copies of the outside
// stand-ins of platform/; each uses the host's instance when the host exports
// one, so library and host share one store, one set of shared blocks and one
// display layer.
//
// When the library is loaded it sets the renderer's plot output to the plot
// file writer's drawing records (dispsvc/services.h), as the program sets the
// services of its folders at start.
#include "dispsvc/services.h"
#include "ofi/ofi.h"

namespace {

struct Wired {
    Wired() {
        DispsvcServices& s = SSR_services();
        s.drawLine = OFI_ofi_DrawLine;
        s.drawDashLine = OFI_ofi_DrawDashLine;
        s.drawCircle = OFI_ofi_DrawCircle;
        s.drawDashCircle = OFI_ofi_DrawDashCircle;
        s.setDrawColor = OFI_ofi_SetDrawColor;
        s.setLineStyle = OFI_ofi_SetLineStyle;
        s.setNewLineStyle = OFI_ofi_SetNewLineStyle;
        s.setBoundInfo = OFI_ofi_SetBoundInfo;
    }
};

const Wired wired;

}  // namespace
