// The record options until they are built: each says "not available yet"
// and waits for a menu choice or a command selection, which it hands back
// as the class of the event that ended it.
#include <cstdint>

#include "commands/annotate/records.h"
#include "commands/annotate/editx.h"
#include "session/msg.h"

ItemRecordState ITEMRECORDS;

namespace {

constexpr std::int16_t kMsgNotAvailable = 360;  // common: "not available yet"
constexpr std::uint16_t kMaskKeyOrCommand = 0x0600;

void NotAvailable(std::int16_t& status) {
    SES_msg_Show(kMsgNotAvailable);
    status = editx::Wait(kMaskKeyOrCommand);
}

}  // namespace

void ANN_cmd_F10ItemRecords(std::int16_t& status) { NotAvailable(status); }
void ANN_cmd_F11Records3008(std::int16_t& status) { NotAvailable(status); }
void ANN_cmd_F30(std::int16_t& status) { NotAvailable(status); }
