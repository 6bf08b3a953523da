// commands/construct/label.h — a labelled line (a label composite, type 3018
// subtype 4, whose first two members are the start and end pieces of one line
// and whose third is the label's note) worked on through its carrier line:
// an auxiliary line from the start of the start piece to the end of the end
// piece is put in its place, changed by the line operations, and its result
// written back into the pieces.
#pragma once

#include <cstdint>

#include "common/types.h"

// The worker of the two below. mode 1 makes the carrier line from the
// pieces: op -1 stores it as an auxiliary element (chain class 8), op 1 as a
// normal element, op 2 writes it into the existing line. mode 2 takes a
// changed carrier back: op 1 first moves the labelled line onto the line (a
// new labelled line offset through it; labelled then names the new one), op 1
// and op 2 then move the ends of the pieces to the line's ends (only the end
// whose start did not change, only the start whose end did not, else both);
// op -1 is refused. Status 0; 1 refused (op -1 in mode 2, an end change that
// would leave a piece no longer than DistanceTolerance, an offset that
// failed); 2 not a labelled line, or line not a line where one is needed;
// -1 a store failed.
void CON_label_ExchangeLine(std::int16_t op, std::int16_t mode, ElementHandle& labelled, ElementHandle& line,
                            Status& status);

// When h names a labelled line: its carrier line is stored as an auxiliary
// element, h then names the carrier and aux the labelled line, type is {2, 0}
// and flag 1. Otherwise type is h's {type, subtype} and nothing else changes.
// Status 0, or the failure of the carrier's store.
void CON_label_SwapInCarrier(ElementHandle& h, ElementHandle& aux, std::int16_t type[2], std::int16_t& flag,
                             Status& status);

// Undoes CON_label_SwapInCarrier after the carrier line h was changed: with
// flag 2 the line was moved (the labelled line follows it as a new labelled
// line), with flag 1 only its ends changed. On success h names the labelled
// line, the carrier is deleted, aux is cleared and flag set to 0. Nothing for
// flag 0.
void CON_label_SwapOutCarrier(ElementHandle& h, ElementHandle& aux, std::int16_t& flag, Status& status);

// True when h names a labelled line (3018 subtype 4).
bool CON_label_IsLabelledLine(const ElementHandle& h);
