// commands/edit/services.cpp — the defaults of what the edit commands ask of the program around
// them, which report failure, and their table.
#include "commands/edit/services.h"

#include <algorithm>

// Fills each entry of the service table with a small lambda, so an edit command can call through a
// pointer without testing it for null. EDT_services hands out one table by reference, built from
// these defaults on its first call, and an entry assigned through that reference is what later
// callers get. EDT_services_Defaults returns a new table each time and leaves the shared one
// alone.
EditServices EDT_services_Defaults() {
    EditServices s;
    s.invertMatrix = [](double*, int, Status& status) { status = 1; };
    s.shoulderOfSpan = [](const double*, const double*, double*, Status& status) { status = 1; };
    s.circleVisible = [](const float*, Status&) {};
    s.highlightGroup = [](std::int16_t) {};
    s.showOrRefresh = [](std::int16_t) {};
    s.askDrawing = [](std::int16_t, std::uint8_t*) -> std::int16_t { return 1; };
    s.loadIntoModel = [](std::uint16_t, std::uint16_t, std::uint8_t*, std::uint16_t&) -> std::int16_t { return 1; };
    s.composeIdentifier = [](const char*, char*) -> std::int16_t { return 1; };
    s.checkDrawing = [](std::uint8_t*) -> std::int16_t { return 1; };
    s.deleteContainerElements = [] {};
    s.detachMembers = [](const ElementHandle&) {};
    s.transformDimension = [](std::int16_t, const float*, const ElementHandle&, ElementHandle& result,
                              Status& status) {
        // The result is cleared as well, so a caller that reads it in spite of the status gets an
        // empty handle and no stale element.
        result = {};
        status = 1;
    };
    s.transformElement = s.transformDimension;
    s.composeId = [](const char*, char*) -> std::int16_t { return -131; };
    // Writes 50 bytes, so the caller's buffer must be at least that long.
    s.getCurrentEntry = [](std::uint8_t* entry) { std::fill(entry, entry + 50, std::uint8_t{0}); };
    s.setCurrentEntry = [](const std::uint8_t*) -> std::int16_t { return 1; };
    s.checkDirectory = [](const DirectoryLocator&) -> std::int16_t { return 5; };
    s.drawingFileCommand = [](std::int16_t& status, std::int32_t) { status = 3; };
    s.catalogueList = [](int, std::uint8_t*) -> std::int16_t { return 1; };
    s.resetListHeader = [] {};
    s.selectListedDrawing = [](std::int16_t) -> std::int16_t { return 1; };
    s.drawingHeader = []() -> const std::uint8_t* { return nullptr; };
    return s;
}

EditServices& EDT_services() {
    static EditServices services = EDT_services_Defaults();
    return services;
}
