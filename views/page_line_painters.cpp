// How the page window draws text lines and band texts: through the line formatter on the window's device
// context, or, for lines another measurer laid out, each character as text at its place.

#include <algorithm>

#include "document/band_line.h"
#include "document/formatter_line_measurer.h"
#include "document/zolt_doc.h"
#include "textlib/units.h"
#include "views/main_view.h"

namespace {

// Two painters answer the same calls: PlainLinePainter places every character itself, while
// FormatterLinePainter uses a line formatter and falls back to the plain way. MakeMeasurer comes
// first; the caller lays a line out with that measurer and passes it to DrawLine, so the
// measurer's type decides which path a line takes. Band texts need no measurer from the caller.
constexpr char kSongTi[] = "\xCB\xCE\xCC\xE5";  // 宋体
// The height (0.1 mm) of a band text drawn as plain text.
constexpr int kPlainBandHeight = 42;

// The minus sign asks for character height, not cell height, as in GDI. A height of 0 would mean a
// default size there, so 0 or less becomes 1.
void SelectTextFont(DeviceContext& dc, int height) {
    FontDesc desc;
    desc.faceName = kSongTi;
    desc.height = -std::max(height, 1);
    dc.SelectFont(dc.GetSurface().Fonts().CreateFont(desc));
}

}  // namespace

std::unique_ptr<LineMeasurer> PageLinePainter::MakeMeasurer(CZOLTDoc& doc, DeviceContext& dc) {
    static_cast<void>(dc);
    return doc.MakeLineMeasurer();
}

// ---- PlainLinePainter

void PlainLinePainter::DrawLine(DeviceContext& dc, LineMeasurer& line, const Rect& clip, int x, int y,
                                int edgeMode) {
    static_cast<void>(clip);
    static_cast<void>(edgeMode);
    const std::string_view whole = line.Text();
    // Character offsets count from the second byte: offset 0 reads whole[1]. The empty check is
    // needed because substr(1) on an empty view throws.
    const std::string_view text = whole.empty() ? whole : whole.substr(1);
    SelectTextFont(dc, Inch600ToTenthMM(line.LineHeight()));
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    for (int i = 0; i < line.CharCount(); ++i) {
        const int offset = line.CharOffset(i);
        if (offset < 0 || static_cast<std::size_t>(offset) >= text.size()) {
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[static_cast<std::size_t>(offset)]);
        // A byte from 0x81 up starts a two-byte character and takes the next byte along; if it is
        // the last byte, it is drawn alone.
        const std::size_t length = byte >= 0x81 && static_cast<std::size_t>(offset) + 1 < text.size() ? 2 : 1;
        if (byte == ' ' || byte == 0x7F) {
            continue;
        }
        dc.TextOut(x + Inch600ToTenthMM(line.CharX(i)), y + Inch600ToTenthMM(line.CharTop(i)),
                   text.substr(static_cast<std::size_t>(offset), length));
    }
}

void PlainLinePainter::DrawBandText(DeviceContext& dc, std::string_view text, const Rect& area, int align,
                                    bool fromBottom) {
    SelectTextFont(dc, kPlainBandHeight);
    dc.SetBkMode(BkMode::Transparent);
    const unsigned horizontal = align == 1 ? TA_CENTER : align == 2 ? TA_RIGHT : TA_LEFT;
    dc.SetTextAlign(horizontal | TA_TOP);
    // The anchor must match the text alignment: for an area from 100 to 300, centred text hangs on
    // 200 and right-aligned text on 300.
    const int x = align == 1 ? (area.left + area.right) / 2 : align == 2 ? area.right : area.left;
    dc.TextOut(x, fromBottom ? area.bottom - kPlainBandHeight : area.top, text);
}

// ---- FormatterLinePainter

std::unique_ptr<LineMeasurer> FormatterLinePainter::MakeMeasurer(CZOLTDoc& doc, DeviceContext& dc) {
    std::unique_ptr<LineMeasurer> measurer = doc.MakeLineMeasurer();
    // The document's measurer is made here to learn its type. A formatter one is replaced by one
    // bound to this context, so that lines are measured on the device they are drawn on.
    if (dynamic_cast<FormatterLineMeasurer*>(measurer.get()) == nullptr) {
        return measurer;
    }
    return MakeFormatterLineMeasurer(&dc);
}

void FormatterLinePainter::DrawLine(DeviceContext& dc, LineMeasurer& line, const Rect& clip, int x, int y,
                                    int edgeMode) {
    if (auto* formatted = dynamic_cast<FormatterLineMeasurer*>(&line)) {
        formatted->Formatter().DrawLine(clip.left, clip.Width(), y, x, edgeMode, &m_doc);
        return;
    }
    PlainLinePainter::DrawLine(dc, line, clip, x, y, edgeMode);
}

void FormatterLinePainter::DrawBandText(DeviceContext& dc, std::string_view text, const Rect& area, int align,
                                        bool fromBottom) {
    const std::unique_ptr<FormatterLineMeasurer> measurer = MakeFormatterLineMeasurer(&dc);
    if (!measurer) {
        PlainLinePainter::DrawBandText(dc, text, area, align, fromBottom);
        return;
    }
    BandLine band(measurer.get());
    // LayOut has to run before the formatter draws, and its height places a bottom-aligned text:
    // with area.bottom 300 and height 40, the top is 260.
    const int height = band.LayOut(text, area.Width(), AlignmentOf(align));
    const int top = fromBottom ? area.bottom - height : area.top;
    measurer->Formatter().DrawLine(area.left, area.Width(), top, area.left, 0, &m_doc);
}
