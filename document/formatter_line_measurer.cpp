/*
 * Lays out one line of text at a time through a CLineFormatter and answers geometry questions from
 * what the formatter holds. SetLine comes first: the character, spacing and width queries read the
 * formatter's state at that moment, so each new line replaces the earlier answers. The measuring
 * context is owned here and gets its metric mapping before the formatter is built on it.
 */
#include "document/formatter_line_measurer.h"

#include <cassert>

#include "platform/api/graphics.h"
#include "textlib/units.h"

namespace {

// Returns the same context, so the mapping can be set inside a member initializer, ahead of the
// formatter's construction.
DeviceContext& Mapped(DeviceContext& dc) {
    SetMetricMapping(&dc);
    return dc;
}

}  // namespace

// Relies on m_measuring being declared before m_formatter: it is already filled when dereferenced
// here, and it outlives the formatter on destruction. It must not be null.
FormatterLineMeasurer::FormatterLineMeasurer(std::unique_ptr<DeviceContext> measuring)
    : m_measuring(std::move(measuring)),
      m_formatter(std::make_unique<CLineFormatter>(Mapped(*m_measuring), *m_measuring)) {}

FormatterLineMeasurer::FormatterLineMeasurer(DeviceContext& display, std::unique_ptr<DeviceContext> measuring)
    : m_measuring(std::move(measuring)),
      m_formatter(std::make_unique<CLineFormatter>(display, Mapped(*m_measuring))) {}

void FormatterLineMeasurer::SetLine(const LineRequest& request) {
    m_line = request.line;
    if (request.sizesOnly) {
        // Nothing is drawn from the line: the caller's text stays valid until the next line.
        m_text.clear();
        m_view = request.text;
        m_formatter->SetLine(request, 1);
        return;
    }
    m_text.assign(request.text);
    // Taken after the assign, which may move the string's buffer.
    m_view = m_text;
    LineRequest own = request;
    own.text = m_text;
    m_formatter->SetLine(own, 1);
}

std::int16_t FormatterLineMeasurer::LineSpacing() const {
    return static_cast<std::int16_t>(m_formatter->LineSpacing());
}

std::span<const std::uint8_t> FormatterLineMeasurer::BuildStateRecord() {
    m_formatter->BuildStateRecord();
    return m_formatter->StateRecord().View();
}

int FormatterLineMeasurer::CharOffset(int index) const {
    return Char(index).offset;
}

const PlacedChar& FormatterLineMeasurer::Char(int index) const {
    // Checked in debug builds only; callers must keep the index below CharCount().
    assert(index >= 0 && index < CharCount());
    return m_formatter->Chars()[static_cast<std::size_t>(index)];
}

std::int32_t FormatterLineMeasurer::TextEndX() const {
    const std::vector<PlacedChar>& chars = m_formatter->Chars();
    // A last character at x 120 with advance 30 gives 150.
    return chars.empty() ? 0 : chars.back().x + chars.back().advance;
}

std::int32_t FormatterLineMeasurer::FullCellWidth() const {
    // Spacing counts on both sides of the cell: width 20 with spacing 3 gives 26.
    return m_formatter->RunningState().Get(StateField::Width) + 2 * CharSpacing();
}

std::int32_t FormatterLineMeasurer::CharSpacing() const {
    return m_formatter->RunningState().Get(StateField::CharSpacing);
}

std::unique_ptr<FormatterLineMeasurer> MakeFormatterLineMeasurer(DeviceContext* display) {
    if (!HasGraphics()) {
        return nullptr;
    }
    std::unique_ptr<DeviceContext> measuring = GetGraphics().CreateMeasuringDC();
    if (display != nullptr) {
        return std::make_unique<FormatterLineMeasurer>(*display, std::move(measuring));
    }
    return std::make_unique<FormatterLineMeasurer>(std::move(measuring));
}
