// platform/winmod.h — the window module: the window layer (platform/window.h)
// with its dialog and clipboard front ends, built as a module of its own
// (kvwindow.so in the installation's lib directory) so that only a run that
// opens a window loads the toolkit and the display libraries under it. A
// batch plot or a headless session never maps them.
//
// The module takes the rest of the platform layer (the headless picture
// state, the renderer, the dialog layer, the clipboard) from the program
// that loads it, which exports those names: one copy of their state serves
// both. The program reaches the layer through the table below; everything
// else goes through the GraphicsLayer interface.
#pragma once

#include "platform/evscript.h"
#include "platform/gwl.h"
#include "platform/window.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

// The name of the module's entry point and the table's version: a module of
// another version is refused.
inline constexpr const char* kPfWindowModuleEntry = "PF_winmod_Entry";
inline constexpr int kPfWindowModuleVersion = 1;

struct PF_WindowModule {
    int version = kPfWindowModuleVersion;
    // WindowLayer::Open: the layer, owned by the caller, or null with why.
    std::unique_ptr<GraphicsLayer> (*open)(std::string& why) = nullptr;
    // The WindowLayer calls the program makes besides the interface's.
    void (*setMenuSource)(GraphicsLayer& layer, std::function<GwMenuBar()> source) = nullptr;
    int (*attachScriptFile)(GraphicsLayer& layer, const std::string& path) = nullptr;
    void (*attachScript)(GraphicsLayer& layer, std::unique_ptr<EventScript> script) = nullptr;
    void (*setScriptDiagnostics)(GraphicsLayer& layer, std::ostream* out) = nullptr;
};

// The module's entry point (C linkage, found with dlsym): its table.
extern "C" const PF_WindowModule* PF_winmod_Entry();

// Loads the module at path (a system path) once and gives its table; null
// with the loader's reason in why when the module cannot be loaded or is not
// a window module of this version. The module stays loaded.
const PF_WindowModule* PF_winmod_Load(const std::string& path, std::string& why);

// Leaks the leak checker of sanitizer builds is told to ignore: the libraries
// under the toolkit (font configuration, the message bus of the accessibility
// bridge, the type system) keep process-wide caches until the process ends.
// A program that may load the module gives them as its suppressions.
inline constexpr const char* kPfToolkitLeakSuppressions =
    "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n";
