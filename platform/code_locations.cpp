// Code locations: the registered tables and the rule that no two places share a location.
#include "platform/code_locations.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Holds the caller's array by pointer, so that array must stay in place for as long as lookups
// run.
struct Table {
    const CodeLocation* locations;
    int count;
};
constexpr int kTables = 8;
Table Tables[kTables];
int TableCount;

[[noreturn]] void Refuse(const CodeLocation& location, const char* problem) {
    std::fprintf(stderr, "code location %04X:%04X (%s) %s\n", unsigned(location.module),
                 unsigned(location.site), location.what, problem);
    std::abort();
}

} // namespace

void RegisterCodeLocations(const CodeLocation* locations, int count) {
    // The same table is known by its array's address, not its contents: an equal copy elsewhere
    // would be refused as duplicates.
    for (int t = 0; t < TableCount; ++t)
        if (Tables[t].locations == locations) return;
    if (TableCount == kTables) Refuse(locations[0], "is in one table too many");
    for (int i = 0; i < count; ++i) {
        if (locations[i].site == 0) Refuse(locations[i], "has site 0");
        const CodeLocation* before = FindCodeLocation(LocationCode(locations[i]));
        // The new table is not in Tables yet, so FindCodeLocation cannot see its earlier rows;
        // this loop compares them.
        for (int j = 0; !before && j < i; ++j)
            if (LocationCode(locations[j]) == LocationCode(locations[i])) before = &locations[j];
        if (before) {
            char problem[160];
            std::snprintf(problem, sizeof problem, "is also \"%s\"", before->what);
            Refuse(locations[i], problem);
        }
    }
    Tables[TableCount++] = Table{locations, count};
}

const CodeLocation* FindCodeLocation(uint32_t where) {
    // Codes are unique across the tables, so the first match is the only one.
    for (int t = 0; t < TableCount; ++t)
        for (int i = 0; i < Tables[t].count; ++i)
            if (LocationCode(Tables[t].locations[i]) == where) return &Tables[t].locations[i];
    return nullptr;
}

int RegisteredCodeLocations(const CodeLocation** out, int max) {
    int n = 0;
    // n counts on past max, so with 5 registered and max 2, two pointers are written and 5 is
    // returned.
    for (int t = 0; t < TableCount; ++t)
        for (int i = 0; i < Tables[t].count; ++i, ++n)
            if (n < max) out[n] = &Tables[t].locations[i];
    return n;
}
