#pragma once
// The line measurer of pagination and the line geometry backed by the line formatter: lines are measured on
// the fixed measuring device (0.1 mm mapping) and, when a display device is given, drawn on it.

#include <memory>
#include <string>

#include "document/line_measurer.h"
#include "formatter/line_formatter.h"
#include "platform/api/device_context.h"

class FormatterLineMeasurer : public LineMeasurer {
public:
    // Measures on measuring (which it owns and sets to the 0.1 mm mapping); draws there too, so that nothing
    // shows.
    explicit FormatterLineMeasurer(std::unique_ptr<DeviceContext> measuring);
    // Measures on measuring and draws on display, which must outlive the measurer and carry its mapping.
    FormatterLineMeasurer(DeviceContext& display, std::unique_ptr<DeviceContext> measuring);
    FormatterLineMeasurer(const FormatterLineMeasurer&) = delete;
    FormatterLineMeasurer& operator=(const FormatterLineMeasurer&) = delete;

    // The formatter holding the last line laid out, for drawing it.
    CLineFormatter& Formatter() { return *m_formatter; }
    const CLineFormatter& Formatter() const { return *m_formatter; }

    // The request's text is copied, so the measurer keeps its line when the caller's text goes; a request
    // for the sizes alone is laid out from the caller's text.
    void SetLine(const LineRequest& request) override;
    std::int32_t Line() const override { return m_line; }
    std::string_view Text() const override { return m_view; }
    std::int32_t LineWidth() const override { return m_formatter->LineWidth(); }
    std::int32_t LineHeight() const override { return m_formatter->LineHeight(); }
    std::int16_t LineSpacing() const override;
    bool PageBreak() const override { return m_formatter->PageBreak(); }
    std::span<const std::uint8_t> BuildStateRecord() override;
    std::span<const std::uint8_t> LineRecords() const override { return m_formatter->LineRecords(); }
    void CopyStateOut() override { m_formatter->CopyStateOut(); }
    int CharCount() const override { return static_cast<int>(m_formatter->Chars().size()); }
    int CharOffset(int index) const override;
    std::int32_t CharX(int index) const override { return Char(index).x; }
    std::int32_t CharWidth(int index) const override { return Char(index).advance; }
    std::int32_t CharTop(int index) const override { return Char(index).top; }
    std::int32_t CharHeight(int index) const override { return Char(index).height; }
    // The right edge of the last placed character (0 without one); a justified line's width may go beyond it.
    std::int32_t TextEndX() const override;
    // From the print state in force at the line's end.
    std::int32_t FullCellWidth() const override;
    std::int32_t CharSpacing() const override;
    std::uint32_t NodeChangeBits() const override { return m_formatter->NodeChangeBits(); }
    std::uint32_t PageValueBits() const override { return m_formatter->PageValueBits(); }

private:
    const PlacedChar& Char(int index) const;

    std::unique_ptr<DeviceContext> m_measuring;
    std::unique_ptr<CLineFormatter> m_formatter;
    std::int32_t m_line = INT_MAX;
    std::string m_text;
    std::string_view m_view;
};

// A formatter-backed measurer on the installed graphics' measuring device; null when no graphics are
// installed. With display it draws there.
std::unique_ptr<FormatterLineMeasurer> MakeFormatterLineMeasurer(DeviceContext* display = nullptr);
