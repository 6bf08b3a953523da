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
#include "ofi/ofi.h"

namespace {

struct Wired {
    Wired() { OFI_ofi_AttachRenderer(); }
};

const Wired wired;

}  // namespace
