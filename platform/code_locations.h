// Code locations: the places that can end a program with a run-time error report. The report
// writes a location as four hex digits of the module, a colon and four of the site within it
// ("Runtime error 002 at 0011:0001."). The platform keeps the type, the rule that no two
// places share a location and the report; each program and library that calls RunError,
// IoCheck or HeapTake declares its own locations (with the words of the hint that follows the
// report) and registers them at start-up. The numbers are those the programs have always
// reported, so that a report read years ago still points at the same place.
//
// State: the registered tables (a few; each stays the caller's).
#pragma once

#include <cstdint>

struct CodeLocation {
    uint16_t module;
    uint16_t site;     // 1 and up
    const char* what;  // as the README's table names it
    const char* doing; // what the program was doing there, for the hint: "reading the palette"
    bool concernsFile; // the failure concerns the file of the last file operation (a heap
                       // block concerns none)
};

constexpr uint32_t LocationCode(CodeLocation location) {
    return (uint32_t(location.module) << 16) | location.site;
}

// Registers a table of locations. Registering the same table again does nothing. A location
// with site 0, or one that shares its code with a location registered before, is a fault of the
// program: the process ends (abort) with a line on stderr naming both.
void RegisterCodeLocations(const CodeLocation* locations, int count);

// The registered location with code where, nullptr when none is registered.
const CodeLocation* FindCodeLocation(uint32_t where);

// The registered locations in the order registered: up to max of them in out; the number of
// registered locations.
int RegisteredCodeLocations(const CodeLocation** out, int max);
