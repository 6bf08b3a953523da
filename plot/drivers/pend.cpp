// plot/drivers/pend.cpp — the drivers' stand-ins for services the device
// core does not provide yet, and their message log.
#include "plot/drivers/pend.h"

std::vector<int> DRVMSGLOG;

int PLT_drv_Message(int number, const char* text) {
    if (DRVMSGLOG.size() < 1000) DRVMSGLOG.push_back(number);
    return PLT_msg_Print(number, text);
}
