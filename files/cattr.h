// files/cattr.h — catalogue transfers: the exchange work directory, the
// current drawing written to a host transfer file, and stored in the
// catalogue of the current back end (written to a work file by the host
// exchange, then taken in by the back end).
#pragma once

#include <cstdint>
#include <string>

#include "files/head.h"
#include "files/xset.h"

// Statuses of a transfer.
inline constexpr std::int16_t kXfrControlFailed = 46;  // the control file cannot be written or take a path
inline constexpr std::int16_t kXfrExchangeFailed = 58, kXfrExchangeWarning = 59;
inline constexpr std::int16_t kXfrNoMemory = -130;
// The longest path a control file line takes.
inline constexpr std::size_t kXfrControlPathMax = 79;
// The settings naming the work directory, tried in this order; without
// either it is the user's exchange directory ($XDG_STATE_HOME/kvdraft/exchange,
// ~/.local/state/kvdraft/exchange).
inline constexpr const char* kXfrWorkKeys[2] = {"KVDRAFT_EXCHANGE_DIR", "KVXWORK"};

// The file names of the work directory: control files of a write and a
// store, the report of a run, the transfer file of a store.
inline constexpr const char* kXfrWriteControl = "kvwrite.ctl";
inline constexpr const char* kXfrStoreControl = "kvstore.ctl";
inline constexpr const char* kXfrReport = "kvxfr.log";
inline constexpr const char* kXfrStoreFile = "kvstore.xfr";
inline constexpr const char* kXfrWriteFile = "kvwrite.xfr";
// The control files of a fetch from the catalogue and of a read from a
// transfer file, and the transfer file a fetch has the back end write.
inline constexpr const char* kXfrFetchControl = "kvfetch.ctl";
inline constexpr const char* kXfrReadControl = "kvread.ctl";
inline constexpr const char* kXfrFetchFile = "kvfetch.xfr";
inline constexpr const char* kXfrReadFile = "kvread.xfr";
// The transfer file to read cannot be read.
inline constexpr std::int16_t kXfrSourceFailed = 51;
// The written file could not be put at the name given.
inline constexpr std::int16_t kXfrTargetFailed = 53;

// The record handed between the command and the transfers: the transfer
// file, the report file of the run, and whether a store may replace an
// entry of the catalogue (cleared) or must be new (set).
struct TransferRecord {
    std::string transfer;
    std::string report;
    std::int16_t storeVariant = 0;
};

// Sets the work directory from the settings: 0; 1 (with a status-window
// line) when none is known, it cannot be made, it is a link, another
// user's or open to others, or a file cannot be made in it.
std::int16_t DWF_cat_SetWorkDirectory();
const std::string& DWF_cat_WorkDirectory();
// The work directory joined with the name (the name alone while none is set).
std::string DWF_cat_WorkPath(const char* name);
// The current drawing (the entry's) written into the record's transfer file
// by the host exchange, its report in the record's report file: 0, 46, 58,
// 59, -130.
std::int16_t DWF_cat_WriteEntryControl(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes],
                                       const TransferRecord& record);
// The current drawing into the catalogue at the entry's directory and
// folder: written to the record's transfer file, then taken in by the back
// end. 0, 46, 58, 59 (the exchange warned; the back end was still called),
// -130 or the back end's status.
std::int16_t DWF_cat_StoreDrawing(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes],
                                  const TransferRecord& record);
// The current drawing written to the named transfer file: the exchange
// writes a work file, which then replaces the named file. 54 written, 20 no
// control file, 53 the named file cannot be written, else the exchange's
// status (the named file is then as it was; the record keeps the report).
std::int16_t DWF_cat_WriteDrawingToFile(const std::string& name, const std::uint8_t entry[kDrawingEntryBytes],
                                        TransferRecord& record);
// The drawing of the entry fetched from the catalogue into the work model:
// the back end writes it into the transfer file at path, the host exchange
// reads it from there into a new work model, which becomes the current
// drawing under the entry (its drive, directory, folder and identifier;
// state 1, a new drawing there). 0, 46 no control file, 58 the exchange
// failed (nothing was read), 59 it warned, -130, or the back end's status.
// A failure leaves the work model, the current entry and the drawing
// header as they were. The report of the run is the record's.
std::int16_t DWF_cat_FetchDrawings(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes],
                                   const std::string& path, TransferRecord& record);
// The member of the entry's identifier read from the record's transfer file
// into the work model, as a fetch does without the back end (the exchange
// reads a copy in the work directory): the same statuses, 51 when the file
// cannot be read, and the same work model on failure.
std::int16_t DWF_cat_ReadDrawingFile(ExchangeSettings& s, const std::uint8_t entry[kDrawingEntryBytes],
                                     TransferRecord& record);
// Forgets the work directory (tests).
void DWF_cat_ResetTransfers();
