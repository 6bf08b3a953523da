// files/cp.h — code-page conversion of texts. Pages: 0 the host page, 2 the
// page of the graphics layer, 3 and 4 the two OEM pages, 5 the system page
// (3 when the system's OEM page is 437, else 4). Only the identity is built:
// every page agrees on the 7-bit characters, and the tables for the upper
// half are not yet written, so those bytes pass unchanged.
#pragma once

#include <cstdint>

// Converts length bytes of text in place (length 0: up to its NUL). error 0;
// 1 for an unsupported page; 2 for an empty text or a null text.
void DWF_cp_Convert(std::int32_t from, std::int32_t to, char* text, std::int32_t length,
                    std::int16_t& error);
