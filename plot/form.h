// plot/form.h — the plot set-up form: the form in which the operator sets up
// a plot device, opened on one of its pages (1..9), from the plotting menu
// and from page 7 of the system defaults form (no name, page 7).
#pragma once

#include <cstdint>

// Opens the form from the named definition (null: the current device) on the
// given page, unless a form is open already.
void PLT_form_Open(const char* name, std::int32_t page);
