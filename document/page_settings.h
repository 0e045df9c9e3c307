#pragma once
// The page format of a document (PageSettings, 408 bytes in its stored form), the table of paper sizes the
// page dialogs and summaries use, and the style of the rules under the header and above the footer
// (RuleStyle, 24 bytes inside PageSettings). All lengths are 0.1 mm unless a field says otherwise.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/api/geometry.h"

class DeviceContext;

// The rule drawn under the header or above the footer. Stored form, little-endian: colour (4), zero (4),
// width in points as an IEEE double (8), kind (4), zero (4).
struct RuleStyle {
    static constexpr std::size_t kStoredSize = 24;

    ColorRef color = 0;     // colour of kinds 1-12; 13 and 14 have their own greys
    double width = 0.0;     // nominal width in points
    std::int32_t kind = 0;  // 0 no rule, 1-14 the band patterns

    void Clear() { *this = RuleStyle{}; }
    // Total thickness in 0.1 mm; 0 for kind 0, a width that is not positive, or a kind above 14.
    int GetThickness() const;
    // The vertical room the rule takes: its thickness plus 1.8 mm when the thickness is positive, else 0.
    int GetSpace() const;
    // Draws the rule from x = left to right with its top at top + offset (page coordinates). Every band is at
    // least one device pixel high; nothing is drawn for kind 0, kinds above 14 or a width that is not
    // positive.
    void Draw(DeviceContext* dc, int left, int top, int right, int offset) const;
    // The number of theRuleWidths entries allowed for the kind, written in table order to widths when it is
    // not empty (it must hold 8); defaultWidth receives 300 for kinds above 3, else 50.
    int GetAllowedWidths(int* defaultWidth, std::span<int> widths) const;

    void Store(std::span<std::uint8_t, kStoredSize> out) const;
    void Load(std::span<const std::uint8_t, kStoredSize> in);
};

// The eight widths a rule may have, in 1/100 point.
inline constexpr std::array<int, 8> theRuleWidths = {50, 75, 100, 150, 225, 300, 450, 600};

// Fold kinds (PageSettings::foldKind).
inline constexpr int FOLD_AUTO = 0;  // span for portrait paper, split otherwise
inline constexpr int FOLD_SPAN = 1;
inline constexpr int FOLD_SPLIT = 2;

// Page-number positions (PageSettings::pageNumberPos).
inline constexpr int PAGENUM_NONE = 0;
inline constexpr int PAGENUM_TOP_LEFT = 1;
inline constexpr int PAGENUM_TOP_CENTRE = 2;
inline constexpr int PAGENUM_TOP_RIGHT = 3;
inline constexpr int PAGENUM_BOTTOM_LEFT = 4;
inline constexpr int PAGENUM_BOTTOM_CENTRE = 5;
inline constexpr int PAGENUM_BOTTOM_RIGHT = 6;
inline constexpr int PAGENUM_TOP_OUTER = 7;  // right on odd, left on even pages
inline constexpr int PAGENUM_BOTTOM_OUTER = 8;

// The names of the page-number positions 0-8 (GBK).
extern const std::array<std::string_view, 9> thePageNumberPositionNames;

// A row of the paper table: name (GBK), size and the default margin of all four sides.
struct PaperSize {
    std::string_view name;
    int width;
    int height;
    int margin;
};
// 48 rows (row 2 is A4, the default of PageSettings; row 47 "user defined" with size 0), then a row with an
// empty name that ends every walk.
extern const std::array<PaperSize, 49> thePaperSizes;
inline constexpr int kPaperA4 = 2;
inline constexpr int kPaperUserDefined = 47;

// The longest paper side the page setup allows (0.1 mm): no length of a page may exceed it.
inline constexpr std::int32_t kMaxPaperLength = 28000;

struct PageSettings {
    static constexpr std::size_t kStoredSize = 408;
    static constexpr std::size_t kPictureFileSize = 260;
    using Bytes = std::array<std::uint8_t, kStoredSize>;

    std::int32_t width = 2100;
    std::int32_t height = 2969;
    std::int32_t orientation = 0;     // 0 portrait, 1 landscape (width and height already exchanged)
    std::int32_t backgroundKind = 0;  // 0 colour, 1 picture
    ColorRef backgroundColor = kNoColor;
    std::int32_t pictureMode = 0;  // placement 0-12 of the background picture
    // Picture file name, zero-terminated; a name read from a file ends at the field's end when it has no
    // zero.
    std::array<char, kPictureFileSize> pictureFile{};
    std::array<std::int32_t, 4> margins = {230, 230, 230, 230};  // left, top, right, bottom
    std::int32_t gutterWidth = 0;
    std::int32_t gutterSide = 0;  // 0 left edge, 1 top edge
    std::int32_t mirrorMargins = 0;
    std::int32_t folding = 0;
    std::int32_t foldKind = FOLD_AUTO;
    std::int32_t foldGap = 50;
    std::int32_t pageNumberPos = PAGENUM_BOTTOM_CENTRE;
    std::int32_t headerHeight = 100;
    std::int32_t footerHeight = 100;
    std::int32_t headerDistance = 100;
    std::int32_t footerDistance = 100;
    RuleStyle headerRule;
    RuleStyle footerRule;
    std::array<std::uint8_t, 16> reserved{};  // kept as read

    // The picture file name up to its terminator.
    std::string_view PictureFile() const;
    void SetPictureFile(std::string_view name);

    // The summary of the page format (GBK, lines ended by CR LF).
    void Describe(std::string& out) const;

    // True when the record describes a page: paper sides of 1 to kMaxPaperLength, margins, gutter, middle gap
    // and the header and footer heights and distances of 0 to kMaxPaperLength, and margins and gutter that
    // leave a printable area. Every sum the page geometry makes of such lengths stays far inside 32 bits.
    bool FitsAPage() const;

    Bytes ToBytes() const;
    // The record as stored; FitsAPage tells whether it can be used.
    static PageSettings FromBytes(std::span<const std::uint8_t, kStoredSize> bytes);
    // True when the stored forms of both records are equal byte for byte.
    bool SameBytes(const PageSettings& other) const { return ToBytes() == other.ToBytes(); }
};
