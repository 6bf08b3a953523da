#include "store/cont.h"

std::int16_t MS_cont_LoadingDetail = 0;

// The container table is not kept yet: an empty table loads without error.
void MS_model_LoadContainerTable(int, Status& status) { status = 0; }
