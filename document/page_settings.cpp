/*
 * Turns the page format into its stored record and back, tests whether a record describes a usable
 * page, writes a GBK summary of it, and measures and draws the header and footer rules. ToBytes
 * and FromBytes walk the fields in one shared order, and the summary looks up paper sizes and
 * page-number names in the two tables. FromBytes accepts whatever the bytes hold, so FitsAPage has
 * to pass before page geometry is computed from the result. For rules, thickness and drawing both
 * go through LengthsOf and then BandsOf; only drawing adjusts the lengths to the device in
 * between.
 */
#include "document/page_settings.h"

#include <algorithm>
#include <cstring>

#include "document/record_bytes.h"
#include "platform/api/device_context.h"
#include "textlib/units.h"

// The fixed offsets 344, 368 and 392 in ToBytes and FromBytes rest on these two sizes: 344 + 24 =
// 368, 368 + 24 = 392, and 16 reserved bytes end the record at 408.
static_assert(RuleStyle::kStoredSize == 24);
static_assert(PageSettings::kStoredSize == 408);

// Describe uses pageNumberPos directly as the subscript, so the order has to follow the PAGENUM_
// constants.
const std::array<std::string_view, 9> thePageNumberPositionNames = {
    "\xCE\xDE\xD2\xB3\xBA\xC5",
    "\xC9\xCF\xB1\xDF\xD7\xF3",
    "\xC9\xCF\xB1\xDF\xD6\xD0",
    "\xC9\xCF\xB1\xDF\xD3\xD2",
    "\xCF\xC2\xB1\xDF\xD7\xF3",
    "\xCF\xC2\xB1\xDF\xD6\xD0",
    "\xCF\xC2\xB1\xDF\xD3\xD2",
    "\xC9\xCF\xB1\xDF\xC6\xE6\xD3\xD2\xC5\xBC\xD7\xF3",
    "\xCF\xC2\xB1\xDF\xC6\xE6\xD3\xD2\xC5\xBC\xD7\xF3",
};

// Row order matters twice: kPaperA4 and kPaperUserDefined are subscripts, and Describe takes the
// first row whose size matches. A page of 2159 x 2794 therefore gets the name of row 10, never
// that of row 15 with the same size. The match is exact to 0.1 mm, so 4200 x 5940 does not find
// row 0, which holds 4201 x 5938.
const std::array<PaperSize, 49> thePaperSizes = {{
    {"A2 (420 x 594 \xBA\xC1\xC3\xD7)", 4201, 5938, 300},
    {"A3 (297 x 420 \xBA\xC1\xC3\xD7)", 2969, 4201, 260},
    {"A4 (210 x 297 \xBA\xC1\xC3\xD7)", 2100, 2969, 230},
    {"A5 (148 x 210 \xBA\xC1\xC3\xD7)", 1481, 2100, 200},
    {"A6 \xBF\xA8\xC6\xAC (105 x 148.5 \xBA\xC1\xC3\xD7)", 1049, 1479, 170},
    {"B4 (JIS) (257 x 364 \xBA\xC1\xC3\xD7)", 2570, 3640, 230},
    {"B5 (JIS) (182 x 257 \xBA\xC1\xC3\xD7)", 1821, 2570, 200},
    {"16\xBF\xAA (184 x 260 \xBA\xC1\xC3\xD7)", 1840, 2600, 200},
    {"32\xBF\xAA (130 x 184 \xBA\xC1\xC3\xD7)", 1300, 1840, 200},
    {"\xB4\xF3"
     "32\xBF\xAA (140 x 203 \xBA\xC1\xC3\xD7)",
     1400, 2030, 200},
    {"\xD5\xAD\xD0\xD0\xB4\xF2\xD3\xA1\xD6\xBD (8 1/2 x 11 \xD3\xA2\xB4\xE7)", 2159, 2794, 200},
    {"\xBF\xED\xD0\xD0\xB4\xF2\xD3\xA1\xD6\xBD (14 7/8 x 11 \xD3\xA2\xB4\xE7)", 3780, 2794, 230},
    {"\xD0\xA1\xBA\xC5\xC6\xD5\xCD\xA8\xD0\xC5\xB7\xE2 (176 x 110 \xBA\xC1\xC3\xD7)", 1760, 1100, 150},
    {"\xD6\xD0\xBA\xC5\xC6\xD5\xCD\xA8\xD0\xC5\xB7\xE2 (220 x 110 \xBA\xC1\xC3\xD7)", 2200, 1100, 200},
    {"\xB4\xF3\xBA\xC5\xC6\xD5\xCD\xA8\xD0\xC5\xB7\xE2 (324 x 230 \xBA\xC1\xC3\xD7)", 3240, 2290, 230},
    {"\xD0\xC5\xD6\xBD (8.5 x 11\xD3\xA2\xB4\xE7)", 2159, 2794, 200},
    {"\xB4\xF2\xD3\xA1\xD6\xBD (15 x 12 \xD3\xA2\xB4\xE7)", 3810, 3048, 230},
    {"\xB4\xF2\xD3\xA1\xD6\xBD (14 7/8 x 11.69 \xD3\xA2\xB4\xE7)", 3780, 2969, 230},
    {"\xB4\xF2\xD3\xA1\xD6\xBD (358 \xBA\xC1\xC3\xD7 x 12 \xD3\xA2\xB4\xE7)", 3580, 3048, 230},
    {"\xB4\xF2\xD3\xA1\xD6\xBD (210 \xBA\xC1\xC3\xD7 x 12 \xD3\xA2\xB4\xE7)", 2100, 3048, 200},
    {"\xC3\xC0\xB9\xFA\xB1\xEA\xD7\xBC\xB4\xF2\xD3\xA1\xD6\xBD (14 7/8 x 11 \xD3\xA2\xB4\xE7)", 3780, 2794,
     200},
    {"\xB5\xC2\xB9\xFA\xB1\xEA\xD7\xBC\xB4\xF2\xD3\xA1\xD6\xBD (8 1/2 x 12 \xD3\xA2\xB4\xE7)", 2159, 3048,
     200},
    {"\xB5\xC2\xB9\xFA\xB7\xA8\xC2\xC9\xB4\xF2\xD3\xA1\xD6\xBD (8 1/2 x 13 \xD3\xA2\xB4\xE7)", 2159, 3302,
     200},
    {"\xD0\xC5\xB7\xE2 C3 (324 x 458 \xBA\xC1\xC3\xD7)", 4580, 3241, 230},
    {"\xD0\xC5\xB7\xE2 C4 (229 x 324 \xBA\xC1\xC3\xD7)", 2291, 3241, 230},
    {"\xD0\xC5\xB7\xE2 C5 (162 x 229 \xBA\xC1\xC3\xD7)", 2291, 1621, 200},
    {"\xD0\xC5\xB7\xE2 C6 (114 x 162 \xBA\xC1\xC3\xD7) ", 1139, 1619, 200},
    {"\xD0\xC5\xB7\xE2 C65 (114 x 229 \xBA\xC1\xC3\xD7) ", 1139, 2289, 200},
    {"\xD0\xC5\xB7\xE2 B4 (250 x 353 \xBA\xC1\xC3\xD7)", 2499, 3530, 200},
    {"\xD0\xC5\xB7\xE2 B5 (176 x 250 \xBA\xC1\xC3\xD7)", 2499, 1760, 200},
    {"\xD0\xC5\xB7\xE2 B6 (176 x 125 \xBA\xC1\xC3\xD7)", 1250, 1760, 200},
    {"\xD0\xC5\xB7\xE2 DL (110 x 220 \xBA\xC1\xC3\xD7)", 2200, 1100, 200},
    {"\xD0\xC5\xB7\xE2 #9 (3 7/8 x 8 7/8 \xD3\xA2\xB4\xE7)", 2256, 986, 200},
    {"\xD0\xC5\xB7\xE2 #10 (4 1/8 x 9 1/2 \xD3\xA2\xB4\xE7)", 2413, 1049, 200},
    {"\xD0\xC5\xB7\xE2 Monarch (3 7/8 x 7 1/2 \xD3\xA2\xB4\xE7)", 1905, 986, 170},
    {"\xD0\xC5\xB7\xE2 Italy (110 x 230 \xBA\xC1\xC3\xD7)", 1100, 2300, 170},
    {"\xB6\xD4\xBF\xAA\xD6\xBD (8 1/2 x 13 \xD3\xA2\xB4\xE7)", 2159, 3302, 200},
    {"8 x 6 \xD3\xA2\xB4\xE7", 2032, 1524, 200},
    {"C \xB3\xDF\xB4\xE7 (17 x 22 \xD3\xA2\xB4\xE7)", 4318, 5588, 260},
    {"\xB4\xF3 B (13 x 19 \xD3\xA2\xB4\xE7)", 3302, 4826, 230},
    {"\xCB\xF7\xD2\xFD\xBF\xA8\xC6\xAC (5 x 8\xD3\xA2\xB4\xE7)", 1270, 2032, 200},
    {"\xCB\xF7\xD2\xFD\xBF\xA8\xC6\xAC (4 x 6\xD3\xA2\xB4\xE7)", 1016, 1524, 170},
    {"Hagaki \xBF\xA8\xC6\xAC (100 x 148\xBA\xC1\xC3\xD7)", 999, 1479, 170},
    {"\xD0\xA1\xB1\xA8 (11 x 17\xD3\xA2\xB4\xE7)", 2794, 4318, 230},
    {"\xB7\xA8\xC2\xC9\xD3\xC3\xD6\xBD (8 1/2 x 14 \xD3\xA2\xB4\xE7)", 2159, 3556, 200},
    {"\xD0\xD0\xD5\xFE\xD3\xC3\xD6\xBD (7 1/4 x 10 1/2 \xD3\xA2\xB4\xE7)", 1842, 2667, 200},
    {"\xC9\xF9\xC3\xF7 (5.5 x 8.5\xD3\xA2\xB4\xE7)", 1397, 2159, 200},
    {"\xD3\xC3\xBB\xA7\xD7\xD4\xB6\xA8\xD2\xE5", 0, 0, 0},
    {"", 0, 0, 0},
}};

namespace {

// The four lengths the bands of a rule are made of, in 0.1 mm.
struct RuleLengths {
    int s;  // the nominal line
    int d;  // the half line
    int e;  // the thin line
    int u;  // the hairline
};

int PointsToTenths(double points) {
    return RoundHalfUp(ConvertLength(points, UNIT_POINT, UNIT_TENTH_MM));
}

// The nominal and half lines never drop below half a point, while the thin line follows the width
// only up to 1 point. A width of 3 points gives s = 11, d = 5 (1.5 points), e = 4 and u = 2.
RuleLengths LengthsOf(double width) {
    return {PointsToTenths(std::max(width, 0.5)), PointsToTenths(std::max(width / 2, 0.5)),
            PointsToTenths(std::min(width, 1.0)), PointsToTenths(0.5)};
}

// One filled stripe, its top counted down from the top of the rule. Stripes are painted in array
// order, which matters for kinds 13 and 14, where later ones lie on the first.
struct Band {
    int top;
    int height;
    ColorRef color;
};

// The bands of the kind from the rule's top, in the given lengths; returns their count (0 for kinds outside
// 1-14) and the total thickness.
int BandsOf(int kind, const RuleLengths& l, ColorRef color, std::array<Band, 5>& bands, int& thickness) {
    // Kinds 1-12: alternating band and gap heights from the top, bands at even positions.
    auto pattern = [&](std::initializer_list<int> heights) {
        // The index counts bands and gaps, count only the bands. With s = 11 and u = 2, the list
        // {s, u, u} gives a band at 0 of height 11, a gap of 2 and a band at 13 of height 2; the
        // thickness is 15.
        int y = 0;
        int count = 0;
        int index = 0;
        for (int h : heights) {
            if (index++ % 2 == 0) {
                bands[static_cast<std::size_t>(count++)] = {y, h, color};
            }
            y += h;
        }
        // The lists have an odd number of heights and so end with a band, which makes y the bottom
        // edge of the last band with no trailing gap. A list of even length would count an empty
        // strip as thickness.
        thickness = y;
        return count;
    };
    const int s = l.s, d = l.d, e = l.e, u = l.u;
    switch (kind) {
        case 1:
            return pattern({s});
        case 2:
            return pattern({s, s, s});
        case 3:
            return pattern({s, s, s, s, s});
        case 4:
            return pattern({s, u, u});
        case 5:
            return pattern({u, u, s});
        case 6:
            return pattern({u, u, s, u, u});
        case 7:
            return pattern({s, d, d});
        case 8:
            return pattern({d, d, s});
        case 9:
            return pattern({d, d, s, d, d});
        // In kinds 10 to 12 the nominal length s stands at the gap positions: a greater width
        // moves the thin lines apart instead of making them heavier.
        case 10:
            return pattern({e, s, u});
        case 11:
            return pattern({u, s, e});
        case 12:
            return pattern({u, s, e, s, u});
        case 13:
        case 14: {
            constexpr ColorRef kGrey = 0x808080;
            constexpr ColorRef kLightGrey = 0xC0C0C0;
            constexpr ColorRef kBlack = 0;
            // A grey field is painted first and two lines of height u go on top, set in by u from
            // the upper and lower edge with s between them. For s = 11 and u = 2 the field is 19
            // high and the lines start at 2 and 15. The two kinds differ only in which line is
            // light and which black; the color argument is not used.
            thickness = s + 4 * u;
            bands[0] = {0, thickness, kGrey};
            bands[1] = {u, u, kind == 13 ? kLightGrey : kBlack};
            bands[2] = {s + 2 * u, u, kind == 13 ? kBlack : kLightGrey};
            return 3;
        }
        default:
            // Thickness is an output the caller relies on, so it is set even when there are no
            // bands.
            thickness = 0;
            return 0;
    }
}

}  // namespace

int RuleStyle::GetThickness() const {
    // LengthsOf would raise a width of 0 to half a point, so the width has to be tested here
    // first. Written as !(width > 0), the test also turns away a NaN read from a record.
    if (kind == 0 || !(width > 0)) {
        return 0;
    }
    std::array<Band, 5> bands{};
    int thickness = 0;
    // Uses the lengths before they are raised to whole pixels, so the result does not depend on a
    // device; on a coarse one Draw may cover more height than this.
    BandsOf(kind, LengthsOf(width), color, bands, thickness);
    return thickness;
}

int RuleStyle::GetSpace() const {
    const int thickness = GetThickness();
    // Kind 1 at 1 point is 4 thick and takes 22. Without a visible rule the extra 18 is left out
    // too, so no room is reserved.
    return thickness > 0 ? thickness + 18 : thickness;
}

void RuleStyle::Draw(DeviceContext* dc, int left, int top, int right, int offset) const {
    // Negative kinds pass this test but get no bands from BandsOf, so nothing is painted for them
    // either.
    if (kind == 0 || kind > 14 || !(width > 0)) {
        return;
    }
    // Going to device units and back puts the corner on a whole device pixel, so the band offsets
    // below count from a pixel position. Only left and top are treated this way; right is used as
    // given.
    const Point start = dc->DPtoLP(dc->LPtoDP(Point{left, top + offset}));
    RuleLengths l = LengthsOf(width);
    // The lengths are raised before the bands are laid out, not afterwards band by band. Gaps made
    // of these lengths grow with them and later bands move down, so thin lines do not run into one
    // another at low resolution.
    l.s = MinOnePixelY(dc, l.s);
    l.d = MinOnePixelY(dc, l.d);
    l.e = MinOnePixelY(dc, l.e);
    l.u = MinOnePixelY(dc, l.u);
    std::array<Band, 5> bands{};
    int thickness = 0;
    const int count = BandsOf(kind, l, color, bands, thickness);
    for (int i = 0; i < count; ++i) {
        const Band& band = bands[static_cast<std::size_t>(i)];
        FillRectVisible(dc, Rect{start.x, start.y + band.top, right, start.y + band.top + band.height},
                        band.color);
    }
}

// Callers can pass an empty span to learn the count alone. The limits below are in 1/100 point
// like theRuleWidths, whereas the width field is in points, so a chosen entry has to be divided by
// 100.
int RuleStyle::GetAllowedWidths(int* defaultWidth, std::span<int> widths) const {
    // Set before the switch, so kind 0 also receives a default (50) although it allows no widths.
    if (defaultWidth != nullptr) {
        *defaultWidth = kind > 3 ? 300 : 50;
    }
    int lowest = 50;
    int highest = 600;
    // Out of the eight widths, kinds 2 and 3 keep six (50 to 300), kinds 4 to 6 five (150 to 600),
    // kind 9 seven (50 to 450), and kinds 13 and 14 seven (75 to 600). Other kinds apart from 0
    // keep all eight.
    switch (kind) {
        case 0:
            return 0;
        case 2:
        case 3:
            highest = 300;
            break;
        case 4:
        case 5:
        case 6:
            lowest = 150;
            break;
        case 9:
            highest = 450;
            break;
        case 13:
        case 14:
            lowest = 75;
            break;
        default:
            break;
    }
    int count = 0;
    for (int w : theRuleWidths) {
        if (w >= lowest && w <= highest) {
            if (!widths.empty()) {
                // count moves on only for accepted widths, so the results are packed from the
                // start of the span; entries past the returned count are left untouched.
                widths[static_cast<std::size_t>(count)] = w;
            }
            ++count;
        }
    }
    return count;
}

// The two fillers are written as zeros whatever the record held when it was read. SameBytes
// compares this output, so filler bytes can never make two rules differ.
void RuleStyle::Store(std::span<std::uint8_t, kStoredSize> out) const {
    RecordWriter w(out);
    w.Put<std::uint32_t>(color);
    w.PutZeros(4);
    w.Put<double>(width);
    w.Put<std::int32_t>(kind);
    w.PutZeros(4);
}

// Must read in the order Store writes. Values are taken over without a range check; GetThickness
// and Draw cope with an unknown kind or an unusable width themselves.
void RuleStyle::Load(std::span<const std::uint8_t, kStoredSize> in) {
    RecordReader r(in);
    color = r.Get<std::uint32_t>();
    r.Skip(4);
    width = r.Get<double>();
    kind = r.Get<std::int32_t>();
}

// The view points into this record, so it is good only while the record lives and its name is
// unchanged. With no zero in the field, find returns its end and the view is 260 characters long.
std::string_view PageSettings::PictureFile() const {
    const auto end = std::find(pictureFile.begin(), pictureFile.end(), '\0');
    return {pictureFile.data(), static_cast<std::size_t>(end - pictureFile.begin())};
}

void PageSettings::SetPictureFile(std::string_view name) {
    // Clearing the whole field first removes the tail of a longer old name, which SameBytes would
    // otherwise see as a difference. As this happens before the copy, name must not be a view of
    // this same field, such as PictureFile returns.
    pictureFile.fill('\0');
    // At most 259 bytes are copied, so the last byte stays zero and ends the name; longer names
    // are cut.
    std::memcpy(pictureFile.data(), name.data(), std::min(name.size(), kPictureFileSize - 1));
}

PageSettings::Bytes PageSettings::ToBytes() const {
    Bytes bytes{};
    RecordWriter w(bytes);
    // The order of the writes is the stored format. A change here needs the same change in the
    // pointer lists of FromBytes.
    for (std::int32_t v : {width, height, orientation, backgroundKind}) {
        w.Put(v);
    }
    w.Put<std::uint32_t>(backgroundColor);
    w.Put(pictureMode);
    w.PutBytes({reinterpret_cast<const std::uint8_t*>(pictureFile.data()), kPictureFileSize});
    for (std::int32_t v : margins) {
        w.Put(v);
    }
    for (std::int32_t v : {gutterWidth, gutterSide, mirrorMargins, folding, foldKind, foldGap, pageNumberPos,
                           headerHeight, footerHeight, headerDistance, footerDistance}) {
        w.Put(v);
    }
    // The writer has reached exactly this offset: 24 bytes of leading fields, 260 of file name, 16
    // of margins and 44 for eleven integers make 344. The rules and the reserved bytes are placed
    // by offset, so a field added above would be overwritten unless the offsets move too.
    headerRule.Store(
        std::span<std::uint8_t, RuleStyle::kStoredSize>(bytes.data() + 344, RuleStyle::kStoredSize));
    footerRule.Store(
        std::span<std::uint8_t, RuleStyle::kStoredSize>(bytes.data() + 368, RuleStyle::kStoredSize));
    std::copy(reserved.begin(), reserved.end(), bytes.begin() + 392);
    return bytes;
}

// Checks lengths only; orientation, the various kinds and the page-number position may still hold
// any value, and code using them has to allow for that.
bool PageSettings::FitsAPage() const {
    // Limiting single values first keeps the subtractions at the end from overflowing, since each
    // term is then at most 28000.
    const auto within = [](std::int32_t v, std::int32_t low) { return v >= low && v <= kMaxPaperLength; };
    if (!within(width, 1) || !within(height, 1)) {
        return false;
    }
    for (const std::int32_t v : {margins[0], margins[1], margins[2], margins[3], gutterWidth, foldGap,
                                 headerHeight, footerHeight, headerDistance, footerDistance}) {
        if (!within(v, 0)) {
            return false;
        }
    }
    // The gutter takes room from one direction only: from the width at the left edge, from the
    // height at the top. Default paper with a left gutter of 100 leaves 2100 - 230 - 230 - 100 =
    // 1540 across and 2969 - 460 = 2509 down.
    const std::int32_t gutterAcross = gutterSide != 0 ? 0 : gutterWidth;
    const std::int32_t gutterDown = gutterSide != 0 ? gutterWidth : 0;
    return width - margins[0] - margins[2] - gutterAcross > 0 &&
           height - margins[1] - margins[3] - gutterDown > 0;
}

PageSettings PageSettings::FromBytes(std::span<const std::uint8_t, kStoredSize> bytes) {
    PageSettings p;
    RecordReader r(bytes);
    for (std::int32_t* v : {&p.width, &p.height, &p.orientation, &p.backgroundKind}) {
        *v = r.Get<std::int32_t>();
    }
    p.backgroundColor = r.Get<std::uint32_t>();
    p.pictureMode = r.Get<std::int32_t>();
    // The full field is read, including bytes after the terminator, so a record loaded and stored
    // again keeps them.
    r.GetBytes(
        std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(p.pictureFile.data()), kPictureFileSize));
    for (std::int32_t& v : p.margins) {
        v = r.Get<std::int32_t>();
    }
    for (std::int32_t* v :
         {&p.gutterWidth, &p.gutterSide, &p.mirrorMargins, &p.folding, &p.foldKind, &p.foldGap,
          &p.pageNumberPos, &p.headerHeight, &p.footerHeight, &p.headerDistance, &p.footerDistance}) {
        *v = r.Get<std::int32_t>();
    }
    p.headerRule.Load(bytes.subspan<344, RuleStyle::kStoredSize>());
    p.footerRule.Load(bytes.subspan<368, RuleStyle::kStoredSize>());
    std::copy(bytes.begin() + 392, bytes.end(), p.reserved.begin());
    return p;
}

void PageSettings::Describe(std::string& out) const {
    out.clear();
    // Paper: the first row of the table with this size, taken as portrait.
    int w = width;
    int h = height;
    // Landscape records hold their sides already exchanged, while the lookup wants them upright. A
    // page of 2969 x 2100 with orientation 1 is turned back to 2100 x 2969 and found as A4.
    if (orientation == 1) {
        std::swap(w, h);
    }
    out += "\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5:\xA1\xA1\xA1\xA1  ";
    const PaperSize* match = nullptr;
    for (const PaperSize& row : thePaperSizes) {
        if (row.name.empty()) {
            break;
        }
        if (row.width == w && row.height == h) {
            match = &row;
            break;
        }
    }
    if (match != nullptr) {
        out += match->name;
    } else {
        // An unlisted size is printed with the sides as stored, not with the exchanged pair used
        // for the lookup.
        out += thePaperSizes[kPaperUserDefined].name;
        out += '(';
        out += FormatTenths(width);
        out += "\xBA\xC1\xC3\xD7 X ";
        out += FormatTenths(height);
        out += "\xBA\xC1\xC3\xD7)";
    }
    if (orientation == 1) {
        out += " (\xBA\xE1\xB7\xC5)";
    }
    out += "\r\n";
    out += "\xD6\xBD\xD5\xC5\xB1\xB3\xBE\xB0\xB7\xBD\xCA\xBD:  ";
    out += backgroundKind == 1 ? "\xCC\xEE\xB3\xE4\xCD\xBC\xCF\xF1" : "\xCC\xEE\xB3\xE4\xD1\xD5\xC9\xAB";
    out += "\r\n";
    out += "\xD7\xF3\xD3\xD2\xC9\xCF\xCF\xC2\xB1\xDF\xBF\xD5:  ";
    // Printed as left, right, top, bottom, whereas the array holds left, top, right, bottom; hence
    // the subscripts 0, 2, 1, 3.
    out += FormatTenths(margins[0]) + ", " + FormatTenths(margins[2]) + ", " + FormatTenths(margins[1]) +
           ", " + FormatTenths(margins[3]) + "\xBA\xC1\xC3\xD7\r\n";
    if (mirrorMargins != 0) {
        out +=
            "\xC6\xE6\xC5\xBC\xD2\xB3\xB5\xC4\xD7\xF3\xD3\xD2\xB1\xDF\xBF\xD5\xBB\xA5\xCF\xE0\xB6\xD4\xB3\xC6"
            ".\r\n";
    }
    if (gutterWidth != 0) {
        out += "\xD3\xD0\xD7\xB0\xB6\xA9\xCF\xDF.\r\n";
        out += "\xD7\xB0\xB6\xA9\xCE\xBB\xD6\xC3:\xA1\xA1\xA1\xA1  ";
        out += gutterSide == 1 ? "\xB6\xA5\xB1\xDF" : "\xD7\xF3\xB1\xDF";
        out += "\r\n";
    }
    if (folding != 0) {
        // The fold kind counts only while folding is on. An unknown kind adds no words, but the
        // line end below still follows.
        switch (foldKind) {
            case FOLD_AUTO:
                out += "\xD7\xD4\xB6\xAF\xD5\xDB\xD2\xB3.";
                break;
            case FOLD_SPAN:
                out += "\xCD\xA8\xC0\xB8\xD5\xDB\xD2\xB3.";
                break;
            case FOLD_SPLIT:
                out += "\xB2\xBB\xCD\xA8\xC0\xB8\xD5\xDB\xD2\xB3.";
                break;
            default:
                break;
        }
    } else {
        out += "\xB2\xBB\xD5\xDB\xD2\xB3.";
    }
    out += "\r\n";
    out += "\xD2\xB3\xBA\xC5\xCE\xBB\xD6\xC3:\xA1\xA1\xA1\xA1  ";
    // The position may come unchecked from a stored record, so it is tested before it is used as a
    // subscript; outside 0 to 8 only the label appears.
    if (pageNumberPos >= 0 && pageNumberPos < static_cast<int>(thePageNumberPositionNames.size())) {
        out += thePageNumberPositionNames[static_cast<std::size_t>(pageNumberPos)];
    }
    out += "\r\n";
    const std::pair<const char*, int> bands[] = {
        {"\xD2\xB3\xC3\xBC\xB8\xDF\xB6\xC8:\xA1\xA1\xA1\xA1  ", headerHeight},
        {"\xD2\xB3\xBD\xC5\xB8\xDF\xB6\xC8:\xA1\xA1\xA1\xA1  ", footerHeight},
        {"\xD2\xB3\xC3\xBC\xBE\xE0\xB6\xA5\xB1\xDF:\xA1\xA1  ", headerDistance},
        {"\xD2\xB3\xBD\xC5\xBE\xE0\xB5\xD7\xB1\xDF:\xA1\xA1  ", footerDistance},
    };
    for (const auto& [label, value] : bands) {
        out += label;
        out += FormatTenths(value) + "\xBA\xC1\xC3\xD7\r\n";
    }
    if (headerRule.kind != 0) {
        out += "\xD3\xD0\xD2\xB3\xC3\xBC\xCF\xDF.\r\n";
    }
    if (footerRule.kind != 0) {
        out += "\xD3\xD0\xD2\xB3\xBD\xC5\xCF\xDF.\r\n";
    }
}
