// What a print job asks of its printer, as a value the core keeps in its own device-mode record.
#pragma once

#include "platform/api/geometry.h"

// The paper codes of the papers named in code and tests.
inline constexpr int DMPAPER_LETTER = 1;
inline constexpr int DMPAPER_A3 = 8;
inline constexpr int DMPAPER_A4 = 9;
inline constexpr int DMPAPER_USER = 256;  // a paper of its own size
inline constexpr int DMORIENT_PORTRAIT = 1;
inline constexpr int DMORIENT_LANDSCAPE = 2;
inline constexpr int DMDUP_SIMPLEX = 1;
inline constexpr int DMDUP_VERTICAL = 2;    // long edge
inline constexpr int DMDUP_HORIZONTAL = 3;  // short edge
inline constexpr int DMCOLOR_MONOCHROME = 1;
inline constexpr int DMCOLOR_COLOR = 2;

// What a job asks of its printer: the paper (its code and, for DMPAPER_USER, its size), the orientation,
// duplex and colour (the DM* values above) and the resolution in dots per inch (0: the printer's own).
struct PrinterSettings {
    int paperCode = DMPAPER_A4;
    Size paperSize{2100, 2970};
    int orientation = DMORIENT_PORTRAIT;
    int duplex = DMDUP_SIMPLEX;
    int color = DMCOLOR_COLOR;
    int resolution = 0;

    bool operator==(const PrinterSettings&) const = default;
};

