// plot/layer.h — the graphics layer of a batch plot run. A run of `kvdraft
// -plt` shows nothing: the element display still walks the drawing (it hands
// every primitive to the plot output), but the screen picture it would build
// on the way — a retained segment per element with its primitives, and the
// request log of every call — is not kept. Everything else (windows, views,
// settings, queries, events) is the headless layer's, so the display's
// geometry and answers are those of a headless run.
#pragma once

#include <memory>

#include "platform/gwl.h"

// Installs the plot run's layer in place of the current one. 0, or the
// layer's refusal (GW_REFUSED while the layer delivers events).
int PLT_layer_InstallBatch();

// The layer: segments, pens and primitives are accepted and dropped.
std::unique_ptr<GraphicsLayer> PLT_layer_MakeBatch();
