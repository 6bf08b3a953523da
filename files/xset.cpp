// files/xset.cpp — the exchange settings instance.
#include "files/xset.h"

ExchangeSettings EXCHSET;

void DWF_xset_ResetSettings() { EXCHSET = ExchangeSettings{}; }
