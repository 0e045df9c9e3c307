/*
 * Paints a control in one of three ways: a centred bitmap, one or two formatted sample lines, or
 * the bare background. The text path gives each sample string a hard line start, lays it out with
 * SetLine and then draws it with DrawLine. Layout sizes are in 1/600 inch and drawing positions in
 * tenths of a millimetre, so values are converted each time they pass from one to the other.
 */
#include "printing/code_sample_static.h"

#include <memory>

#include "controls/bitmap_resources.h"
#include "formatter/line_formatter.h"
#include "formatter/print_state.h"
#include "platform/api/graphics.h"
#include "platform/api/system_colors.h"
#include "textlib/units.h"

namespace {

// The sample's characters are a little larger than the default 80.
constexpr int kSampleCharSize = 96;

}  // namespace

CCodeSampleStatic::CCodeSampleStatic() : m_background(GetSysColor(SystemColor::kButtonFace)) {}

void SetSampleLine(CCodeSampleStatic& sample, std::string first, std::string second) {
    sample.m_sample = {std::move(first), std::move(second)};
    // A sample may be set before the control has a window; it then appears with the first paint.
    if (sample.IsAttached()) {
        sample.Invalidate();
    }
}

void CCodeSampleStatic::OnPaint(DeviceContext& dc) {
    const Rect client = GetClientRect();
    // Every return path below restores this saved state, which undoes the clip and the later
    // mapping change together.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(client);
    dc.FillSolidRect(client, m_background);
    // A bitmap id rules out the text even when the load fails; the control then shows only its
    // background.
    if (m_bitmapId != -1) {
        Bitmap bitmap;
        if (LoadBitmapResource(m_bitmapId, bitmap)) {
            const int w = bitmap.Width();
            const int h = bitmap.Height();
            dc.DrawBitmap(client.left + (client.Width() - w) / 2, client.top + (client.Height() - h) / 2, w, h,
                          bitmap, 0, 0, w, h, SRCCOPY);
        }
        dc.RestoreDC(saved);
        return;
    }
    // An empty first line ends the drawing here, even when the second line holds text.
    if (m_sample[0].empty() || !HasGraphics()) {
        dc.RestoreDC(saved);
        return;
    }
    SetMetricMapping(&dc);
    // The client rectangle is in device units, so it can be converted only after the mapping is
    // set; Normalized puts the edges in order if the mapping reverses an axis.
    const Rect area = dc.DPtoLP(client).Normalized();
    // Layout is measured on the fixed measuring device, as every layout of the program is.
    std::unique_ptr<DeviceContext> measuring = GetGraphics().CreateMeasuringDC();
    SetMetricMapping(measuring.get());
    CLineFormatter formatter(dc, *measuring);
    PrintState state;
    state.Set(StateField::Height, kSampleCharSize);
    state.Set(StateField::Width, kSampleCharSize);
    state.Set(StateField::ParagraphJustify, 0);
    const std::int32_t width = TenthMMToInch600(area.Width());
    // Each line is the closing line of its paragraph.
    std::array<std::string, 2> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = static_cast<char>(LINE_HARD) + m_sample[i];
    }
    LineRequest request;
    request.width = width;
    request.justifyWidth = width;
    request.state = &state;
    if (m_sample[1].empty()) {
        request.text = texts[0];
        formatter.SetLine(request, 1);
        const int height = Inch600ToTenthMM(formatter.LineHeight());
        formatter.DrawLine(area.left, area.Width(), area.top + (area.Height() - height) / 2, area.left, 0, nullptr);
    } else {
        // The first of two lines starts a sixth of the way down: a control 12.7 mm high is 300
        // units, so y starts at 50.
        std::int32_t y = TenthMMToInch600(area.Height()) / 6;
        for (const std::string& text : texts) {
            request.text = text;
            formatter.SetLine(request, 1);
            formatter.DrawLine(area.left, area.Width(), area.top + Inch600ToTenthMM(y), area.left, 0, nullptr);
            // Comes before the next SetLine because both lines share the one PrintState through
            // the request.
            formatter.CopyStateOut();
            AddLineAdvance(y, formatter.LineHeight(), static_cast<std::int16_t>(formatter.LineSpacing()));
        }
    }
    dc.RestoreDC(saved);
}
