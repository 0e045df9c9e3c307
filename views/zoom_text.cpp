#include "views/zoom_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Reads a decimal number at the text's start after blanks, as a standard conversion does; 0 when there is
// none.
double ReadDecimal(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    if (at < text.size() && text[at] == '+') {
        ++at;
    }
    double value = 0.0;
    const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value)) {
        return 0.0;
    }
    return value;
}

int ToPerMille(double percent) {
    // Far outside the range either way is refused alike; the clamp only keeps the conversion defined.
    return static_cast<int>(std::clamp(percent * 10.0, -1.0e6, 1.0e6));
}

}  // namespace

ZoomPair ParseZoomText(std::string_view text) {
    const std::size_t slash = text.find('/');
    const int x = ToPerMille(ReadDecimal(text.substr(0, slash)));
    const int y = slash == std::string_view::npos ? x : ToPerMille(ReadDecimal(text.substr(slash + 1)));
    return {x, y};
}

std::string FormatZoomPercent(int perMille) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d%%", perMille / 10, perMille % 10);
    return text;
}

int StepZoomPreset(int perMille, int steps) {
    const int* const first = std::begin(kZoomPresets);
    const int* const last = std::end(kZoomPresets);
    int zoom = perMille;
    for (; steps > 0; --steps) {
        const int* next = std::upper_bound(first, last, zoom);
        if (next == last) {
            break;
        }
        zoom = *next;
    }
    for (; steps < 0; ++steps) {
        const int* next = std::lower_bound(first, last, zoom);
        if (next == first) {
            break;
        }
        zoom = *(next - 1);
    }
    return zoom;
}
