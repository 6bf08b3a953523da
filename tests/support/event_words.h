// tests/support/event_words.h — text events that stand for the input
// classes in tests of the commands, taken by a test's raw-event listener.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/event.h"
#include "store/elem.h"
#include "toolkit/key.h"
#include "toolkit/loc.h"

// "!nd" no data, "!cmd" a command selection, "!fk G N" function key N of
// group G, "!pick X Y" a position, "!loc N X Y" element N of the model in
// row `row` located at (X, Y), "!locm R N X Y" element N of the model in row
// R. True when t is one of them, with *eventWord set to its class.
inline bool TakeEventWord(const std::string& t, std::uint16_t row, std::int16_t* eventWord) {
    const float none[3] = {};
    float p[3] = {};
    if (t == "!nd") {
        *eventWord = EV_NODATA;
    } else if (t == "!cmd") {
        *eventWord = EV_COMMAND;
    } else if (t.rfind("!fk ", 0) == 0) {
        int g = 0, n = 0;
        std::sscanf(t.c_str() + 4, "%d %d", &g, &n);
        UIT_key_SetLast(static_cast<std::int16_t>(g), static_cast<std::int16_t>(n));
        *eventWord = EV_FKEY;
    } else if (t.rfind("!pick ", 0) == 0) {
        std::sscanf(t.c_str() + 6, "%f %f", &p[0], &p[1]);
        UIT_loc_SetEvent(0, ElementHandle{}, p, none);
        *eventWord = EV_PICK;
    } else if (t.rfind("!locm ", 0) == 0) {
        int r = 0, n = 0;
        std::sscanf(t.c_str() + 6, "%d %d %f %f", &r, &n, &p[0], &p[1]);
        UIT_loc_SetEvent(0, ElementHandle{static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(n)}, p, none);
        *eventWord = EV_LOCATOR;
    } else if (t.rfind("!loc ", 0) == 0) {
        int n = 0;
        std::sscanf(t.c_str() + 5, "%d %f %f", &n, &p[0], &p[1]);
        UIT_loc_SetEvent(0, ElementHandle{row, static_cast<std::uint16_t>(n)}, p, none);
        *eventWord = EV_LOCATOR;
    } else {
        return false;
    }
    return true;
}
