#pragma once
// What pagination and the line geometry read of the line formatter: one line laid out from a request, its
// width, height and spacing, whether it ends the page, its state changes in both record forms, the state at
// its end and where its characters stand in its text.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "formatter/line_request.h"

class LineMeasurer {
public:
    virtual ~LineMeasurer() = default;

    // Lays the line out. The request's text and lists must stay valid until the next SetLine, and its state
    // until the next SetLine or CopyStateOut.
    virtual void SetLine(const LineRequest& request) = 0;

    // The line's request line index and text (kind byte first, as in the request).
    virtual std::int32_t Line() const = 0;
    virtual std::string_view Text() const = 0;

    // 1/600 inch.
    virtual std::int32_t LineWidth() const = 0;
    virtual std::int32_t LineHeight() const = 0;
    // The line spacing of the state after the line.
    virtual std::int16_t LineSpacing() const = 0;
    // The line holds a page-break command.
    virtual bool PageBreak() const = 0;

    // The line's compact state-change record; valid until the next SetLine.
    virtual std::span<const std::uint8_t> BuildStateRecord() = 0;
    // The line-form records written while the line was parsed; valid until the next SetLine.
    virtual std::span<const std::uint8_t> LineRecords() const = 0;
    // Writes the state after the line into the request's state.
    virtual void CopyStateOut() = 0;

    // The placed characters, in placing order: byte position of each in the line text behind the kind byte.
    virtual int CharCount() const = 0;
    virtual int CharOffset(int index) const = 0;

    // Where the placed characters stand, for the page window's caret and block highlight (1/600 inch from
    // the line's left and top): each one's x and width, its top and height inside the line; the x where the
    // text ends, the width of one full-width cell and the character spacing. The defaults place every
    // character at 0 with no width.
    virtual std::int32_t CharX(int index) const {
        static_cast<void>(index);
        return 0;
    }
    virtual std::int32_t CharWidth(int index) const {
        static_cast<void>(index);
        return 0;
    }
    virtual std::int32_t CharTop(int index) const {
        static_cast<void>(index);
        return 0;
    }
    virtual std::int32_t CharHeight(int index) const {
        static_cast<void>(index);
        return LineHeight();
    }
    virtual std::int32_t TextEndX() const { return LineWidth(); }
    virtual std::int32_t FullCellWidth() const { return 0; }
    virtual std::int32_t CharSpacing() const { return 0; }
    // What the in-place re-layout of a changed line checks besides its size and state: how the line changed
    // the graphic nodes (bit 0 it brought one the list did not hold, bit 1 one the list held for it is
    // gone), and the page-level values it set (bit type). A measurer that cannot tell answers all bits, so
    // that the layout is cut back and redone.
    virtual std::uint32_t NodeChangeBits() const { return ~0u; }
    virtual std::uint32_t PageValueBits() const { return ~0u; }
};

// Makes a measurer on the fixed measuring device.
using LineMeasurerFactory = std::function<std::unique_ptr<LineMeasurer>()>;
