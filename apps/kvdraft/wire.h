// apps/kvdraft/wire.h — sets the services tables of the lower folders to the
// program's own routines. The folders below ask the program above them for a
// few services (show a message, redraw an element, ask the drawing files for a
// model) through their services headers; each entry has a default that does
// nothing harmful, and this is the one place that sets them all. The program
// calls it first thing in main; the test programs of the upper folders call it
// before any test runs (tests/support/wired.cpp).
#pragma once

void KVD_wire_Services();
