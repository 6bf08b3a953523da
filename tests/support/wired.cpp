// tests/support/wired.cpp — linked into the test programs of the folders above
// the store: the lower folders' services are set to the program's routines
// before any test runs, as the program sets them at start. A test that checks
// a service sets its own entry through the folder's services header and puts
// the old one back.
#include "apps/kvdraft/wire.h"

namespace {

struct Wired {
    Wired() { KVD_wire_Services(); }
};

const Wired wired;

}  // namespace
