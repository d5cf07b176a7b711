// Nearest name: edit distances between short names.
#include "platform/nearest_name.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kLongestName = 31;
constexpr int kFarthest = 2;

// The edit distance of a and b (insertions, deletions, changes and swaps of two neighbours),
// for names of up to 31 characters; more than kFarthest for longer names.
int EditDistance(const char* a, const char* b) {
    int la = int(std::strlen(a)), lb = int(std::strlen(b));
    if (la > kLongestName || lb > kLongestName) return kFarthest + 1;
    int d[kLongestName + 1][kLongestName + 1];
    for (int i = 0; i <= la; ++i) d[i][0] = i;
    for (int j = 0; j <= lb; ++j) d[0][j] = j;
    for (int i = 1; i <= la; ++i) {
        for (int j = 1; j <= lb; ++j) {
            int change = d[i - 1][j - 1] + (a[i - 1] != b[j - 1]);
            int best = std::min(std::min(d[i - 1][j] + 1, d[i][j - 1] + 1), change);
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, d[i - 2][j - 2] + 1);
            d[i][j] = best;
        }
    }
    return d[la][lb];
}

} // namespace

const char* NearestName(const char* name, const char* const* candidates, int count) {
    const char* nearest = nullptr;
    int nearestDistance = kFarthest + 1;
    for (int i = 0; i < count; ++i) {
        int distance = EditDistance(name, candidates[i]);
        if (distance < nearestDistance) {
            nearest = candidates[i];
            nearestDistance = distance;
        }
    }
    return nearest;
}
