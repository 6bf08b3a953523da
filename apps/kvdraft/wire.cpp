// apps/kvdraft/wire.cpp — the services of the lower folders, set to the
// program's routines. One function per folder that has a services header.
#include "apps/kvdraft/wire.h"

// ---- store ---------------------------------------------------------------------

namespace {

void wireStore() {}

}  // namespace

// ---- toolkit and display -------------------------------------------------------

namespace {

void wireToolkitDisplay() {}

}  // namespace

// ---- session -------------------------------------------------------------------

namespace {

void wireSession() {}

}  // namespace

// ---- commands, drawing files, raster, plot, host exchange, display service ------

namespace {

void wireUpper() {}

}  // namespace

void KVD_wire_Services() {
    wireStore();
    wireToolkitDisplay();
    wireSession();
    wireUpper();
}
