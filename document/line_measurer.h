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
};

// Makes a measurer on the fixed measuring device.
using LineMeasurerFactory = std::function<std::unique_ptr<LineMeasurer>()>;
