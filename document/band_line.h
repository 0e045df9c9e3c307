#pragma once
// One line of a header or footer band as paper and the page window show it: laid out from the default print
// state at the band character size, without paragraph justification, at the band's width and alignment.

#include <string_view>

#include "document/formatter_line_measurer.h"
#include "formatter/print_state.h"

class BandLine {
public:
    explicit BandLine(FormatterLineMeasurer* measurer) : m_measurer(measurer) {}

    // Lays text out and gives its height in 0.1 mm; 0 without a measurer. The measurer then holds the line
    // to draw with its left at the band's left.
    int LayOut(std::string_view text, int width, LineAlignment alignment);

private:
    FormatterLineMeasurer* m_measurer;
    PrintState m_state;
};

// A band alignment (0 left, 1 centre, 2 right) as the line's alignment.
LineAlignment AlignmentOf(int value);
