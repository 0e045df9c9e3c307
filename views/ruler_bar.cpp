/*
 * Draws a ruler for the page window: a grey strip, the page with its margins and body, and
 * numbered ticks. Each paint runs UpdateRange to find the page among the view's placements, then
 * ComputeRulerStep to pick a label spacing from a measured sample label. Positions are kept in 0.1
 * mm and become pixels at the view's current zoom. One class serves both directions, with
 * m_bVertical choosing the axis.
 */
#include "views/ruler_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "document/zolt_doc.h"
#include "platform/api/system_metrics.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"
#include "views/main_view.h"

namespace {

constexpr int kScreenDpi = 96;
constexpr int kMillimetre = 1;
// The labels' face; the face substitution table maps it to an installed sans face.
constexpr const char* kLabelFace = "MS Sans Serif";
// Label height in pixels (3 mm on the screen).
constexpr int kLabelPixels = 11;
constexpr ColorRef kLightGrey = 0xC0C0C0;

ColorRef SystemColour(SystemColor which, ColorRef fallback) {
    SystemMetrics* metrics = CurrentSystemMetrics();
    return metrics != nullptr ? metrics->Color(which) : fallback;
}

int DigitCount(int n) {
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

// Rounds the needed room up to 1, 2 or 5 times a power of ten. In millimetres a labelExtent of 60
// needs 12 mm, so u starts at 13; the loop leaves real 1.3, u 1 and k 1, u is raised to 2, and the
// result is 20 with a length of 200. An extent of 160 starts at 33, reaches 4, becomes 5 and gives
// 50.
RulerStep ComputeRulerStep(int unit, double labelExtent) {
    int u = static_cast<int>(ConvertLength(2.0 * labelExtent / 10.0, kMillimetre, unit)) + 1;
    double real = u;
    int k = 0;
    while (real >= 10.0) {
        real /= 10.0;
        u /= 10;
        ++k;
    }
    // The integer divisions cut lower digits off u while real kept them, so a larger real means
    // the step must round up.
    if (real > u) {
        ++u;
    }
    if (u > 5) {
        u = 1;
        ++k;
    } else if (u >= 3) {
        u = 5;
    }
    int value = u;
    // Stopping at 100000000 keeps the product within int: the last multiplication starts below
    // that and ends below 1000000000.
    for (int i = 0; i < k && value < 100000000; ++i) {
        value *= 10;
    }
    return {value, ConvertLength(value, unit, kMillimetre) * 10.0};
}

CRulerBar::CRulerBar(bool vertical, CMainView& view) : m_bVertical(vertical ? 1 : 0), m_view(view) {
    m_nBandWidth = std::max(theSystemSettings().m_nRulerSize - 8, 1);
}

CRulerBar::~CRulerBar() {
    DestroyWindow();
}

int CRulerBar::Zoom() const {
    // ToUnits divides by the zoom, so it must not be 0.
    return std::max(m_bVertical != 0 ? m_view.m_nZoomY : m_view.m_nZoomX, 1);
}

int CRulerBar::ToPixels(double v) const {
    // Zoom counts thousandths and 254 units make an inch: at zoom 1000, 254 units give 96 pixels,
    // at 500 they give 48.
    return static_cast<int>(std::lround(v * kScreenDpi * Zoom() / (254.0 * 1000.0)));
}

double CRulerBar::ToUnits(int pixels) const {
    return pixels * 254.0 * 1000.0 / (kScreenDpi * Zoom());
}

void CRulerBar::UpdateRange() {
    CZOLTDoc& doc = m_view.Doc();
    const int page = m_view.m_nRulerPage;
    const Size size = doc.GetPageViewSize();
    Rect body;
    doc.GetBodyRect(body, page);
    m_view.UpdatePagePlacement();
    m_nStart = 0;
    m_nEnd = 0;
    const std::vector<PagePlacement>& placements = m_view.Placements();
    if (placements.empty()) {
        return;
    }
    const Rect viewRect = m_view.GetWindowRect();
    const Rect ownRect = GetWindowRect();
    if (m_bVertical == 0) {
        const PagePlacement& p = placements.front();
        // The placement counts from the page window's edge, so the offset between the two windows
        // moves it into ruler coordinates.
        const int x = p.window.left + (viewRect.left - ownRect.left);
        m_nStart = static_cast<int>(ToUnits(x)) - p.units.left;
        m_nEnd = m_nStart + size.cx;
        m_nBodyStart = body.left;
        m_nBodyEnd = body.right;
        return;
    }
    const int perSlot = m_view.PagesPerSlot();
    if (page < placements.front().slot * perSlot) {
        return;
    }
    for (const PagePlacement& p : placements) {
        // With 2 pages per slot, page 5 is looked up in slot 2; if that slot has no placement, the
        // range stays 0 and OnPaint stops after the grey fill.
        if (p.slot != page / perSlot) {
            continue;
        }
        const int y = p.window.top + (viewRect.top - ownRect.top);
        m_nStart = static_cast<int>(ToUnits(y)) - p.units.top;
        m_nEnd = m_nStart + size.cy;
        m_nBodyStart = body.top;
        m_nBodyEnd = body.bottom;
        return;
    }
}

void CRulerBar::OnPaint() {
    const Rect clip = BeginPaint();
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (!dc) {
        return;
    }
    const Rect client = GetClientRect();
    // Only the invalid part is painted: a scroll of the page window moves the rest of the ruler's pixels
    // and leaves just the uncovered strip to draw.
    if (!clip.IsEmpty()) {
        dc->IntersectClipRect(clip);
    }
    dc->FillSolidRect(client, kLightGrey);
    UpdateRange();
    if (m_nStart >= m_nEnd) {
        return;
    }
    const bool vertical = m_bVertical != 0;
    // Along the ruler in pixels; across it the band.
    auto along = [&](double v) { return ToPixels(v); };
    auto band = [&](int from, int to) {
        return vertical ? Rect{m_nBandOffset, from, m_nBandOffset + m_nBandWidth, to}
                        : Rect{from, m_nBandOffset, to, m_nBandOffset + m_nBandWidth};
    };
    const Rect whole = Intersect(band(along(m_nStart), along(m_nEnd)), clip.IsEmpty() ? client : clip);
    if (whole.IsEmpty()) {
        return;
    }
    dc->FillSolidRect(whole, SystemColour(SystemColor::kButtonShadow, 0x808080));
    // Body positions count from the page's start, so m_nStart is added; what this fill leaves
    // uncovered keeps the shadow colour as margins.
    const Rect inner = Intersect(band(along(m_nStart + m_nBodyStart), along(m_nStart + m_nBodyEnd)), whole);
    if (!inner.IsEmpty()) {
        dc->FillSolidRect(inner, SystemColour(SystemColor::kWindow, 0xFFFFFF));
    }
    const ColorRef textColour = SystemColour(SystemColor::kWindowText, 0);
    dc->SetTextColor(textColour);
    dc->SetBkMode(BkMode::Transparent);
    FontDesc desc;
    desc.faceName = kLabelFace;
    desc.height = -kLabelPixels;
    desc.escapement = vertical ? 2700 : 0;
    dc->SelectFont(dc->GetSurface().Fonts().CreateFont(desc));
    dc->SelectPen(Pen{PenStyle::Solid, 0, textColour});

    const int unit = std::clamp(m_view.m_nRulerUnit, 1, 4);
    const int length = m_nEnd - m_nStart;
    // A page 2970 long measures 297 in millimetres; with 1 added that is 298, so three nines stand
    // in for the widest label.
    const int digits = DigitCount(std::max(static_cast<int>(ConvertLength(length / 10, kMillimetre, unit) + 1), 0));
    const Size nines = dc->GetTextExtent(std::string(static_cast<std::size_t>(digits), '9'));
    const int alongExtent = vertical ? nines.cy : nines.cx;
    const int acrossExtent = vertical ? nines.cx : nines.cy;
    const RulerStep step = ComputeRulerStep(unit, ToUnits(alongExtent));
    // A step below 0.1 mm would never leave the page: no ticks then.
    if (step.length < 1.0) {
        return;
    }
    const int centre = m_nBandOffset + m_nBandWidth / 2;
    const int lowAlong = vertical ? clip.top : clip.left;
    const int highAlong = vertical ? clip.bottom : clip.right;
    auto inClip = [&](int p) { return clip.IsEmpty() || (p >= lowAlong && p < highAlong); };
    auto line = [&](int a, int from, int to) {
        if (vertical) {
            dc->MoveTo(from, a);
            dc->LineTo(to, a);
        } else {
            dc->MoveTo(a, from);
            dc->LineTo(a, to);
        }
    };
    int value = step.value;
    // Each step puts a short tick at its middle and the number at its end, so 0 gets no label.
    // With a step of 20 mm the short ticks fall at 10 and 30 mm and the numbers at 20 and 40 mm.
    for (double position = 0.0; m_nStart + position < m_nEnd; position += step.length, value += step.value) {
        const int shortTick = along(m_nStart + position + step.length / 2);
        if (inClip(shortTick)) {
            line(shortTick, centre - acrossExtent / 4, centre + acrossExtent / 4);
        }
        char label[16];
        std::snprintf(label, sizeof label, "%d", value);
        const Size extent = dc->GetTextExtent(label);
        const int ownAlong = extent.cx;
        const int tick = along(m_nStart + position + step.length);
        const int labelStart = tick - ownAlong / 2;
        const int labelEnd = labelStart + ownAlong;
        // One end inside the clip is enough to draw the label. Skipping still advances position
        // and value together, so later numbers stay with their ticks.
        if (!inClip(labelStart) && !inClip(labelEnd)) {
            continue;
        }
        const int acrossStart = centre - acrossExtent / 2;
        if (vertical) {
            // Turned text runs downward from its reference point, which lies across the band at its far side.
            dc->TextOut(acrossStart + acrossExtent, labelStart, label);
        } else {
            dc->TextOut(labelStart, acrossStart, label);
        }
        line(tick, m_nBandOffset - 1, m_nBandOffset + 4);
    }
}
