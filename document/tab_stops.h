#pragma once
// The tab stops of a document: 30 display columns in rising order, then one every 10 columns from the first
// multiple of 10 above the 30th.

#include <array>
#include <cstdint>

using TabStops = std::array<std::int16_t, 30>;

// The n-th stop (0-based), past the 30th every 10 columns.
inline int TabStopAt(const TabStops& stops, int n) {
    if (n < static_cast<int>(stops.size())) {
        return stops[static_cast<std::size_t>(n)];
    }
    const int last = stops.back();
    return (last / 10 + 1) * 10 + (n - static_cast<int>(stops.size())) * 10;
}

// The index of the first stop s with column <= s + 1: a column at most one right of a stop is on it.
inline int TabStopIndexOn(const TabStops& stops, int column) {
    int n = 0;
    while (column > TabStopAt(stops, n) + 1) {
        ++n;
    }
    return n;
}

// The stop at or left of the column; 0 before the first stop.
inline int TabStopAtOrLeft(const TabStops& stops, int column) {
    int found = 0;
    for (int n = 0; TabStopAt(stops, n) <= column; ++n) {
        found = TabStopAt(stops, n);
    }
    return found;
}

// The first stop greater than the column.
inline int NextTabStop(const TabStops& stops, int column) {
    int n = 0;
    while (TabStopAt(stops, n) <= column) {
        ++n;
    }
    return TabStopAt(stops, n);
}

// The stop before the one the column is on (0 when that is the first).
inline int PrevTabStop(const TabStops& stops, int column) {
    const int n = TabStopIndexOn(stops, column);
    return n == 0 ? 0 : TabStopAt(stops, n - 1);
}
