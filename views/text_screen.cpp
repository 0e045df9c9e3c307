/*
 * Keeps a character screen in memory and paints only the rows that changed. Writers such as
 * PutText and WriteDocLine send bytes and colour attributes through Place into m_cells, at the
 * position held in m_nCol and m_nRow; Paint compares m_cells with m_drawn, the record of what is
 * on the window, and redraws rows that differ. Scrolling moves pixels and m_drawn together so that
 * moved rows need no repaint. Create has to come first, since it sets the window and the column
 * count that fixes the layout of both buffers.
 */
#include "views/text_screen.h"

#include <algorithm>
#include <cstdio>

#include "platform/api/system_metrics.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/display_width.h"

namespace {

// An attribute byte holds the background colour in its high four bits and the foreground in the
// low four: 0x1F is colour 15 on background 1. The first field is for ordinary text, the second
// for the names of codes.
struct SchemeRow {
    std::uint8_t normal;
    std::uint8_t code;
    bool grey;  // the grey-background masks (schemes 7, 8, 10 and above)
};

// Masks in the order box, box default, capitals, small letters, digits, symbols, other, wide.
constexpr std::array<std::uint8_t, 8> kDarkMasks{4, 4, 4, 4, 5, 1, 4, 5};
// A mask is XORed into the foreground bits, not stored as a colour. On the normal 0xF0, the mask 9
// for letters gives 0xF9, while 0 would leave the text as it is.
constexpr std::array<std::uint8_t, 8> kGreyMasks{3, 3, 9, 9, 2, 6, 1, 5};

SchemeRow SchemeOf(int scheme, bool palette8) {
    switch (scheme) {
        case 1:
            return {0x1F, 0x60, false};
        case 2:
            return {0x2F, 0x60, false};
        case 3:
            return {0x3F, 0x60, false};
        case 4:
            return {0x4F, 0x30, false};
        case 5:
            return {0x5F, 0x60, false};
        case 6:
            return {0x6F, 0x30, false};
        case 9:
            return {0x9F, 0x30, false};
        default:
            break;
    }
    // Reached by schemes without a case of their own: zero and below get a dark row, and the rest,
    // such as 7, 8 and 15, share the grey one.
    if (scheme <= 0) {
        return {0x8F, 0x60, false};
    }
    const bool paletteGrey = palette8 && (scheme == 7 || scheme == 8);
    return {0xF0, static_cast<std::uint8_t>(paletteGrey ? 0x8B : 0x7B), true};
}

// Indexed by the low four bits of an attribute in PaintRow; the background table below is indexed
// by the high four. The two differ, so the same number can look different as text and as
// background.
constexpr std::array<ColorRef, 16> kTrueForeground{0x000000, 0xA00000, 0x008000, 0xA0A000, 0x0000A0, 0xA000A0,
                                                   0x00408C, 0xA0A0A0, 0x505050, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                   0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr std::array<ColorRef, 16> kTrueBackground{0x000000, 0x8C0000, 0x008C00, 0x8C8C00, 0x00008C, 0x8C008C,
                                                   0x008C8C, 0xB0B0B0, 0x808080, 0xC80000, 0x00C800, 0xC8C800,
                                                   0x0000C8, 0xFFA0C8, 0x00C8C8, 0xC8C8C8};
// Serves as both foreground and background table on displays of 8 bits per pixel or fewer.
constexpr std::array<ColorRef, 16> kVga{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

ColorRef TrueGrid(int scheme) {
    switch (scheme) {
        case 1:
            return 0x500000;
        case 2:
            return 0x808000;
        case 3:
            return 0x008C00;
        case 4:
            return 0x000074;
        case 5:
            return 0x00008C;
        case 6:
            return 0x808080;
        case 9:
            return 0xA00000;
        case 15:
            return 0x80FFFF;
        default:
            // Schemes 7 and 8 land here, as does each other number without a case.
            return 0xC8C8F0;
    }
}

ColorRef PaletteGrid(int scheme) {
    switch (scheme) {
        case 1:
            return 0;
        case 2:
        case 9:
            return 0x808000;
        case 3:
        case 6:
            return 0x808080;
        case 4:
            return 0x800080;
        case 5:
            return 0x000080;
        case 15:
            return 0x00FFFF;
        default:
            // PaintRow treats exactly this value as a request for a dotted white grid, so changing
            // it also changes the line style.
            return 0xC0C0C0;
    }
}

bool PaletteDisplay() {
    SystemMetrics* metrics = CurrentSystemMetrics();
    // Without metrics the display is taken to have more than 256 colours.
    return metrics && metrics->BitsPerPixel() <= 8;
}

// Cell classes of painted runs.
enum class CellClass { kSingle, kFiller, kBox, kWide };

CellClass ClassOfCell(const std::uint8_t* text, int col, int columns) {
    const std::uint8_t b = text[col];
    // A lead byte in the last column has no partner and counts as a single cell. The column passed
    // in must be the start of a character, or a trail byte would be read as a lead.
    if (b >= 0x80 && col + 1 < columns) {
        return IsBoxChar(b, text[col + 1]) ? CellClass::kBox : CellClass::kWide;
    }
    return b == SOFT_SPACE ? CellClass::kFiller : CellClass::kSingle;
}

int UnitLength(const std::uint8_t* text, int col, int columns) {
    return text[col] >= 0x80 && col + 1 < columns ? 2 : 1;
}

// Whether a 0-based column of a row starts a character (walking double-byte units from the row start).
bool StartsCharacter(const std::uint8_t* text, int columns, int col) {
    // A trail byte can be 0x80 or above too, so one byte alone does not tell its role and the walk
    // must begin at the row start. In B7 A2 41, columns 0 and 2 start characters and column 1 does
    // not.
    int p = 0;
    while (p < col && p < columns) {
        p += UnitLength(text, p, columns);
    }
    return p == col;
}

// The stock fonts of kind 1: their faces go through the substitution table like every face.
struct StockFont {
    const char* face;
    int height;
};
constexpr StockFont kStockFonts[] = {
    {"MS Sans Serif", 13},  // 1 the default GUI font
    {"Fixedsys", 15},       // 2 the system fixed font
    {"Terminal", 12},       // 3 the OEM fixed font
    {"Courier", 13},        // 4 the ANSI fixed font
};

constexpr char kSongFace[] = "\xCB\xCE\xCC\xE5";  // 宋体
constexpr char kHeiFace[] = "\xBA\xDA\xCC\xE5";   // 黑体
constexpr char kWideSample[] = "\xB7\xA2";        // 发

}  // namespace

TextScreen::TextScreen() : m_cells(kCellBufferSize, ' '), m_drawn(kCellBufferSize, 0) {}

TextScreen::~TextScreen() {
    Destroy();
}

void TextScreen::Create(Window* window, int scheme, int rows, int columns, TimerId timerId) {
    m_hWnd = window;
    // Set before the rest, because BufferRows divides by it. The upper limit leaves room for at
    // least one row of text and attributes.
    m_nCols = std::clamp(columns, 2, kCellBufferSize / 2);
    // Comes before the fills below, which take their attributes from the background and the row
    // mark that it sets.
    SetColorScheme(window, scheme);
    m_nRows = std::clamp(rows, 1, BufferRows());
    m_nVisibleRows = m_nRows;
    m_nVisibleCols = m_nCols;
    m_nTimerId = timerId;
    FillCells(m_cells, ' ');
    // Zero text differs from the blanks in m_cells, so the first Paint draws each row in view.
    FillCells(m_drawn, 0);
    FillMarks(m_marks, ' ');
    m_drawnMarks.fill(Mark{0, 0});
}

void TextScreen::Destroy() {
    m_hFont = Font();
    m_bOwnFont = 0;
    // With no window, Paint and SetFont return at once and ClientSize gives an empty size.
    m_hWnd = nullptr;
}

int TextScreen::BufferRows() const {
    // A row costs two bytes per column, one for text and one for its attribute, so more columns
    // mean fewer rows.
    return kCellBufferSize / (2 * m_nCols);
}

std::uint8_t* TextScreen::RowText(std::vector<std::uint8_t>& buffer, int row) {
    // Rows count from 1. With 80 columns row 3 starts at byte 320, and its attributes at 400.
    // Nothing is checked here, so callers must keep the row within BufferRows.
    return buffer.data() + static_cast<std::size_t>(row - 1) * 2 * static_cast<std::size_t>(m_nCols);
}

const std::uint8_t* TextScreen::RowText(const std::vector<std::uint8_t>& buffer, int row) const {
    return buffer.data() + static_cast<std::size_t>(row - 1) * 2 * static_cast<std::size_t>(m_nCols);
}

void TextScreen::FillCells(std::span<std::uint8_t> buffer, std::uint8_t byte) {
    // Blank cells get colour 7 on the scheme's background, 0x17 in scheme 1, and not the normal
    // attribute.
    const std::uint8_t attr = static_cast<std::uint8_t>(m_nBackground * 16 + 7);
    const std::size_t stride = 2 * static_cast<std::size_t>(m_nCols);
    // Steps by whole rows; bytes at the end that do not make up a full row are left alone.
    for (std::size_t start = 0; start + stride <= buffer.size(); start += stride) {
        std::fill_n(buffer.begin() + static_cast<std::ptrdiff_t>(start), m_nCols, byte);
        std::fill_n(buffer.begin() + static_cast<std::ptrdiff_t>(start) + m_nCols, m_nCols, attr);
    }
}

void TextScreen::FillMarks(Marks& marks, std::uint8_t byte) {
    marks.fill(Mark{byte, m_attrRowMark});
}

// Sets attributes, masks and palettes but leaves the cells alone. Paint compares attribute bytes
// and not the colours behind them, so after a change the rows must be forgotten or rewritten to
// show the new palette.
void TextScreen::SetColorScheme(Window*, int scheme) {
    const bool palette8 = PaletteDisplay();
    const SchemeRow row = SchemeOf(scheme, palette8);
    const std::array<std::uint8_t, 8>& masks = row.grey ? kGreyMasks : kDarkMasks;
    m_attrNormal = row.normal;
    m_attrCode = row.code;
    m_xorBox = masks[0];
    m_xorBoxDefault = masks[1];
    m_xorUpper = masks[2];
    m_xorLower = masks[3];
    m_xorDigit = masks[4];
    m_xorSymbol = masks[5];
    m_xorOther = masks[6];
    m_xorWide = masks[7];
    m_attrMark1 = 0xE0;
    m_attrMark2 = 0xA0;
    m_attrMark3 = 0xB0;
    m_attrRowMark = 0xA2;
    if (palette8) {
        m_fgPalette = kVga;
        m_bgPalette = kVga;
        // The grey schemes have background 15; on a palette display it becomes light grey, except
        // in scheme 15, which keeps white.
        if (scheme != 15) {
            m_bgPalette[15] = 0xC0C0C0;
        }
        // Zero is a signal to PaintMark to fill the mark cell with a pattern and not a plain
        // colour.
        m_crMarkBack = 0;
        m_crGrid = PaletteGrid(scheme);
    } else {
        m_fgPalette = kTrueForeground;
        m_bgPalette = kTrueBackground;
        if (scheme == 15) {
            m_bgPalette[10] = 0x00FF00;
            m_bgPalette[11] = 0xFFFF00;
            m_bgPalette[14] = 0x00FFFF;
            m_bgPalette[15] = 0xFFFFFF;
        }
        m_crMarkBack = 0xDCDCDC;
        m_crGrid = TrueGrid(scheme);
    }
    // Derived from the normal attribute, so it must follow the table lookup; PaintRow also uses it
    // to decide where the grid goes.
    m_nBackground = m_attrNormal >> 4;
    m_attrCurrent = m_attrNormal;
    m_crRulerBack = 0xC0C0C0;
    m_crWindowBack = m_bgPalette[static_cast<std::size_t>(m_nBackground)];
}

Size TextScreen::ClientSize() const {
    if (!m_hWnd) {
        return {};
    }
    const Rect r = m_hWnd->GetClientRect();
    return {r.Width(), r.Height()};
}

// Chooses a font and derives the cell size from it. The high byte of fontCode is the kind and the
// low byte the size. A font whose cells are too small for the screen is replaced by larger ones of
// the fallback kind. Without a window or device context the former font and cell size stay.
void TextScreen::SetFont(int fontCode) {
    std::unique_ptr<DeviceContext> dc = m_hWnd ? m_hWnd->GetDC() : nullptr;
    if (!dc) {
        return;
    }
    SystemMetrics* metrics = CurrentSystemMetrics();
    const Size screen = metrics ? metrics->ScreenSize() : Size{1024, 768};
    int kind = fontCode >> 8;
    int size = fontCode & 0xFF;
    // Each size from 16 to 48 is tried at most once after the first choice; when none fits the limits the
    // last font made is kept and the visible size is held to the buffers instead.
    Font fallback;
    TextMetrics fallbackMetrics;
    bool retrying = false;
    for (int attempt = 0; attempt < 40; ++attempt) {
        FontDesc desc;
        bool stock = false;
        // A stock kind with a size outside 1 to 4 goes to the other branch and gets the Song face,
        // at a height of at least 12.
        if (kind == kFontKindStock && size >= 1 && size <= 4) {
            const StockFont& s = kStockFonts[size - 1];
            desc.faceName = s.face;
            desc.height = s.height;
            stock = true;
        } else {
            desc.faceName = kind == kFontKindCourier ? "Courier"
                            : kind == kFontKindHei   ? kHeiFace
                                                     : kSongFace;
            // Only the Courier size is in points: 10 points at 96 pixels per inch become 13
            // pixels. The other sizes are pixels already.
            int height =
                kind == kFontKindCourier ? MulDiv(size, dc->GetDeviceCaps(DeviceCap::LogPixelsY), 72) : size;
            height = std::clamp(height, 12, 48);
            desc.height = height;
            if (kind == kFontKindSong || kind == kFontKindHei) {
                // Half the height makes a single-byte character half as wide as a square
                // double-byte one, which fits the layout of two cells per wide character.
                desc.width = height / 2;
            }
        }
        Font font = dc->GetSurface().Fonts().CreateFont(desc);
        if (!font) {
            // A font that cannot be made counts as an attempt and moves on by 2, at least to 12;
            // past 48 it starts again at 16. The limit of 40 attempts ends the loop.
            kind = kFontKindFallback;
            size = size + 2 > 48 ? 16 : std::max(size + 2, 12);
            continue;
        }
        // The metrics are those of the selected font, so it is selected before they are read.
        dc->SelectFont(font);
        const TextMetrics tm = dc->GetTextMetrics();
        fallback = font;
        fallbackMetrics = tm;
        const int minGap = screen.cy > 600 ? 4 : screen.cy <= 480 ? 2 : 3;
        int cellWidth = std::max(1, tm.aveCharWidth);
        // A cell is twice as high as wide if that leaves the minimum gap. With a width of 8 and a
        // font height of 16 on a 768-line screen the gap would be 0, so it becomes 4 and the cell
        // 20 high.
        int cellHeight = 2 * cellWidth;
        int gap = cellHeight - tm.height;
        if (gap < minGap) {
            gap = minGap;
            cellHeight = tm.height + gap;
        }
        // Asks for fewer than 45 rows and at most 128 columns on the whole screen. At 1920 x 1080
        // a cell width of 14 gives 137 columns and fails, while 15 gives 128.
        const bool fits = screen.cy / cellHeight < 45 && screen.cx / cellWidth <= 128;
        if (fits || attempt == 39) {
            m_hFont = font;
            m_bOwnFont = stock ? 0 : 1;
            m_nCellWidth = cellWidth;
            m_nCellHeight = cellHeight;
            m_nGap = gap;
            m_nWideCharWidth = dc->GetTextExtent(kWideSample).cx;
            return;
        }
        kind = kFontKindFallback;
        // The first misfit restarts at 16 whatever size was asked for; later ones add 2. Coming
        // back to 16 means that the range up to 48 is used up.
        if (!retrying) {
            retrying = true;
            size = 16;
        } else {
            size = size + 2 > 48 ? 16 : size + 2;
            if (size == 16) {
                break;
            }
        }
    }
    if (fallback) {
        m_hFont = fallback;
        m_bOwnFont = 1;
        m_nCellWidth = std::max(1, fallbackMetrics.aveCharWidth);
        // The font's height plus 2 is the least, so that lines do not touch even when no font met
        // the limits.
        m_nCellHeight = std::max(2 * m_nCellWidth, fallbackMetrics.height + 2);
        m_nGap = m_nCellHeight - fallbackMetrics.height;
        dc->SelectFont(fallback);
        m_nWideCharWidth = dc->GetTextExtent(kWideSample).cx;
    }
}

void TextScreen::ComputeVisibleSize() {
    const Size client = ClientSize();
    // Rounds up, so that a row cut by the lower edge counts: with cells 20 high and no margin, a
    // client height of 210 gives 229 / 20 = 11. The cell sizes must not be zero.
    m_nVisibleRows = (client.cy + m_nCellHeight - m_nTopMargin - 1) / m_nCellHeight;
    m_nVisibleCols = (client.cx + m_nCellWidth - m_nLeftMargin - 1) / m_nCellWidth;
    // Held to the buffers: the rows they hold, and the columns less the one drawn in place of the marks.
    m_nVisibleRows = std::clamp(m_nVisibleRows, 2, BufferRows());
    m_nVisibleCols = std::clamp(m_nVisibleCols, 10, m_nCols - 1);
}

void TextScreen::SetPos(int column, int row) {
    // Both count from 1 and are stored unchecked; Place refuses a position outside the buffer.
    m_nCol = column;
    m_nRow = row;
}

void TextScreen::SetColors(int foreground, int background) {
    // The foreground is cut to four bits so that it cannot spill into the background: foreground
    // 14 on background 1 gives 0x1E.
    m_attrCurrent = static_cast<std::uint8_t>(background * 16 + (foreground & 15));
}

std::uint8_t TextScreen::ClassAttr(std::uint8_t first, std::uint8_t second, bool wide) const {
    if (!m_bColourByClass) {
        return m_attrCurrent;
    }
    std::uint8_t mask = 0;
    if (wide) {
        // Lead bytes A1 to F7 with a trail above A0 are the GB2312 range; pairs outside it get the
        // wide mask. Inside, lead A9 is box drawing, the rest below B0 are symbols, and from B0 on
        // the mask stays 0, so Chinese characters keep the current colour.
        if (first < 0xA1 || first > 0xF7 || second <= 0xA0) {
            mask = m_xorWide;
        } else if (first == 0xA9) {
            mask = m_xorBox;
        } else if (first < 0xB0) {
            mask = m_xorSymbol;
        }
    } else if (first >= '0' && first <= '9') {
        mask = m_xorDigit;
    } else if (first >= 'A' && first <= 'Z') {
        mask = m_xorUpper;
    } else if (first >= 'a' && first <= 'z') {
        mask = m_xorLower;
    } else {
        mask = m_xorOther;
    }
    // Only the foreground bits are changed. In scheme 1 a digit turns 0x1F into 0x1F ^ 5 = 0x1A,
    // still on background 1.
    return static_cast<std::uint8_t>(m_attrCurrent ^ (mask & 0x0F));
}

// Both halves of a pair get the same attribute, since PaintRow reads it from the first half only.
// The attrs span must be at least as long as the text.
void TextScreen::ClassAttrs(std::span<const std::uint8_t> text, std::span<std::uint8_t> attrs) const {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] >= 0x80 && i + 1 < text.size()) {
            const std::uint8_t a = ClassAttr(text[i], text[i + 1], true);
            attrs[i] = a;
            attrs[i + 1] = a;
            i += 2;
        } else {
            attrs[i] = ClassAttr(text[i], 0, false);
            ++i;
        }
    }
}

// Writes bytes and attributes at a 0-based column of the current row, cut at the row's end. It
// returns the number of cells written, 0 for a position outside the buffer, and leaves m_nCol to
// the caller.
int TextScreen::Place(int col, std::span<const std::uint8_t> text, std::span<const std::uint8_t> attrs) {
    if (m_nRow < 1 || m_nRow > BufferRows() || col < 0 || col >= m_nCols) {
        return 0;
    }
    const int n = std::min(static_cast<int>(text.size()), m_nCols - col);
    if (n <= 0) {
        return 0;
    }
    std::uint8_t* row = RowText(m_cells, m_nRow);
    std::uint8_t* rowAttr = row + m_nCols;
    // These repairs walk the row's old bytes, so they must come before the copy. With B7 A2 in
    // columns 3 and 4, writing one cell at 3 blanks column 4, and writing one at 4 blanks column
    // 3.
    if (m_bDbcsSafe) {
        // A character that the write cuts loses its other half to a blank.
        if (col + n < m_nCols && !StartsCharacter(row, m_nCols, col + n)) {
            row[col + n] = ' ';
        }
        if (col > 0 && !StartsCharacter(row, m_nCols, col)) {
            row[col - 1] = ' ';
        }
    }
    std::copy_n(text.begin(), n, row + col);
    std::copy_n(attrs.begin(), n, rowAttr + col);
    // The walk is done again on the new bytes, because only a lead that starts a character may be
    // blanked; the same value as a trail byte belongs to a whole pair.
    if (m_bDbcsSafe && row[col + n - 1] >= 0x80 && StartsCharacter(row, m_nCols, col + n - 1) &&
        (col + n == m_nCols || n < static_cast<int>(text.size()))) {
        // A lead byte cut off at the row's end by the write itself.
        row[col + n - 1] = ' ';
    }
    // Painting the row can cover the mark at the window's right edge, so the mark is made to be
    // drawn again.
    m_drawnMarks[static_cast<std::size_t>(std::min(m_nRow - 1, kScreenMarkRows - 1))] = Mark{0, 0};
    return n;
}

void TextScreen::PutChars(std::uint8_t byte, int count) {
    const int col = m_nCol - 1;
    // A negative count writes nothing, and one too large stops at the row's end.
    const int n = std::clamp(count, 0, std::max(0, m_nCols - col));
    if (n == 0) {
        return;
    }
    const std::vector<std::uint8_t> text(static_cast<std::size_t>(n), byte);
    const std::vector<std::uint8_t> attrs(static_cast<std::size_t>(n), ClassAttr(byte, 0, false));
    m_nCol += Place(col, text, attrs);
}

void TextScreen::PutText(std::string_view bytes) {
    const int col = m_nCol - 1;
    const std::span<const std::uint8_t> text(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    std::vector<std::uint8_t> attrs(bytes.size());
    ClassAttrs(text, attrs);
    // Moves on by the cells really written, so text cut at the row's end leaves the position just
    // past the last column.
    m_nCol += Place(col, text, attrs);
}

void TextScreen::PutString(std::string_view text) {
    // Ends at the first zero byte; without one, find returns the largest size and the minimum is
    // the full length.
    PutText(text.substr(0, std::min(text.size(), text.find('\0'))));
}

void TextScreen::PutPadded(std::string_view text, int width) {
    // The sign of the width selects padding: "ab" with -5 gives "ab" and three blanks, with 5 just
    // "ab". Longer text is cut in both cases.
    const std::size_t limit = static_cast<std::size_t>(width < 0 ? -static_cast<long>(width) : width);
    const std::string_view shown = text.substr(0, std::min(text.size(), limit));
    PutText(shown);
    if (width < 0 && shown.size() < limit) {
        PutChars(' ', static_cast<int>(limit - shown.size()));
    }
}

void TextScreen::PutLine(std::string_view text) {
    PutString(text);
    m_nCol = 1;
    // On the last visible row the screen scrolls and the row number stays, so repeated calls keep
    // writing on the bottom line.
    if (m_nRow >= m_nVisibleRows) {
        ScrollUp();
    } else {
        ++m_nRow;
    }
}

void TextScreen::ClearToEndOfRow() {
    PutChars(' ', m_nCols - m_nCol + 1);
}

// Recolours cells from the current position without moving it. A positive n sets the whole
// attribute; a negative one sets only the background of -n cells and keeps their text colours, so
// 0x1A under a current 0xE0 becomes 0xEA.
void TextScreen::SetAttrRun(int n) {
    if (m_nRow < 1 || m_nRow > BufferRows()) {
        return;
    }
    std::uint8_t* attrs = RowText(m_cells, m_nRow) + m_nCols;
    const int count = n < 0 ? -n : n;
    for (int i = 0; i < count; ++i) {
        const int col = m_nCol - 1 + i;
        if (col < 0 || col >= m_nCols) {
            break;
        }
        attrs[col] =
            n > 0 ? m_attrCurrent : static_cast<std::uint8_t>((attrs[col] & 0x0F) | (m_attrCurrent & 0xF0));
    }
    m_drawnMarks[static_cast<std::size_t>(std::min(m_nRow - 1, kScreenMarkRows - 1))] = Mark{0, 0};
}

// Turns one document line into cells, beginning at display column firstColumn, so horizontal
// scrolling is done here. Columns are counted from the line's start even where nothing is put,
// because codes and double-byte characters change the count. The cells are gathered first and
// placed in one go. A negative width pads to its size with blanks; the result is the number of
// cells placed.
int TextScreen::WriteDocLine(std::string_view text, int firstColumn, int width, int flags) {
    const int limit = std::min(width < 0 ? -width : width, std::max(0, m_nCols - m_nCol + 1));
    std::vector<std::uint8_t> cells;
    std::vector<std::uint8_t> attrs;
    cells.reserve(static_cast<std::size_t>(limit));
    attrs.reserve(static_cast<std::size_t>(limit));
    const std::uint8_t blankAttr = m_attrCurrent;
    auto put = [&](std::uint8_t ch, std::uint8_t attr) {
        cells.push_back(ch);
        attrs.push_back(attr);
    };
    auto room = [&]() { return limit - static_cast<int>(cells.size()); };

    int column = 1;  // display column of the next unit
    std::size_t i = 0;
    const std::size_t end = std::min(text.size(), text.find('\0'));
    while (i < end && room() > 0) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (b >= 0x80 && i + 1 < end) {
            const auto t = static_cast<std::uint8_t>(text[i + 1]);
            i += 2;
            if (IsCodeChar(b, t)) {
                // A hidden code takes no display column at all; a shown one takes as many as its
                // name is long.
                if (!(flags & kWriteCodesShown)) {
                    continue;
                }
                std::array<char, kCodeNameMax + 1> name{};
                const int len = GetCodeName(name, b, t);
                int k = 0;
                while (k < len && room() > 0) {
                    const auto nb = static_cast<std::uint8_t>(name[static_cast<std::size_t>(k)]);
                    const bool pair = nb >= 0x80 && k + 1 < len;
                    if (pair) {
                        if (column >= firstColumn && room() >= 2) {
                            put(nb, m_attrCode);
                            put(static_cast<std::uint8_t>(name[static_cast<std::size_t>(k + 1)]), m_attrCode);
                        } else if (column + 1 >= firstColumn) {
                            put(' ', m_attrCode);  // cut by the left or the right edge
                        }
                        column += 2;
                        k += 2;
                    } else {
                        if (column >= firstColumn) {
                            put(nb, m_attrCode);
                        }
                        ++column;
                        ++k;
                    }
                }
                continue;
            }
            if (column >= firstColumn && room() >= 2) {
                const std::uint8_t a = ClassAttr(b, t, true);
                put(b, a);
                put(t, a);
            } else if (column + 1 >= firstColumn) {
                put(' ', blankAttr);
            }
            column += 2;
            continue;
        }
        ++i;
        if (b >= 0x80) {
            // A lone lead byte at the line's end shows as a blank.
            if (column >= firstColumn) {
                put(' ', blankAttr);
            }
            ++column;
            continue;
        }
        if (column >= firstColumn) {
            if (b == SOFT_SPACE) {
                if (flags & kWriteFillersShown) {
                    // The filler byte itself is stored, so that PaintRow can recognise it and draw
                    // a frame. Its foreground is the background colour of codes: in scheme 1, 0x1F
                    // and 0x60 give 0x16.
                    put(SOFT_SPACE, static_cast<std::uint8_t>((m_attrCurrent & 0xF0) | (m_attrCode >> 4)));
                } else {
                    put(' ', ClassAttr(' ', 0, false));
                }
            } else {
                put(b, ClassAttr(b, 0, false));
            }
        }
        ++column;
    }
    if (width < 0) {
        while (room() > 0) {
            put(' ', blankAttr);
        }
    }
    const int placed = Place(m_nCol - 1, cells, attrs);
    m_nCol += placed;
    return placed;
}

void TextScreen::SetRowMark(int row, std::uint8_t byte, std::uint8_t attribute) {
    // The row counts from 0 here, unlike the rows of the cells.
    if (row < 0 || row >= kScreenMarkRows) {
        return;
    }
    std::uint8_t ch = byte;
    // Only the low four bits are tested, so 0x8D gives a dot just as 0x0D does. Other bytes
    // outside printable ASCII show as an exclamation mark.
    if ((byte & 0x0F) == 0x0D) {
        ch = '.';
    } else if (byte < 0x20 || byte > 0x7E) {
        ch = '!';
    }
    m_marks[static_cast<std::size_t>(row)] = Mark{ch, attribute};
}

// Moves a block of cells by one row and blanks the row this opens. The region is first cut to the
// visible grid. On the window the pixels are scrolled instead of redrawn, and m_drawn follows
// them, so that Paint finds only real differences.
void TextScreen::MoveRows(int column, int row, int rows, int columns, bool up) {
    const int gridRows = std::min(m_nVisibleRows, BufferRows());
    column = std::clamp(column, 1, m_nCols);
    row = std::clamp(row, 1, gridRows);
    columns = std::clamp(columns, 0, m_nCols - column + 1);
    rows = std::clamp(rows, 0, gridRows - row + 1);
    if (rows <= 0 || columns <= 0) {
        return;
    }
    const Size client = ClientSize();
    // From the first column the pixels left of the text (the line-number strip) move along.
    const Rect pixels{column == 1 ? 0 : m_nLeftMargin + (column - 1) * m_nCellWidth,
                      m_nTopMargin + (row - 1) * m_nCellHeight,
                      m_nLeftMargin + (column - 1 + columns) * m_nCellWidth,
                      m_nTopMargin + (row - 1 + rows) * m_nCellHeight};
    int visible = 0;
    if (m_hWnd && pixels.top >= 0 && pixels.top < client.cy && rows > 1) {
        const Rect scroll{pixels.left, pixels.top, std::min(pixels.right, client.cx),
                          std::min(pixels.bottom, client.cy)};
        m_hWnd->ScrollWindow(0, up ? -m_nCellHeight : m_nCellHeight, &scroll, &scroll);
        // Counts the rows whose pixels were scrolled, one cut by the lower edge included. Rows
        // below the window have no pixels, so their record must not move.
        visible = std::min(rows, (client.cy - pixels.top + m_nCellHeight - 1) / m_nCellHeight);
    }
    auto move = [&](std::vector<std::uint8_t>& buffer, int count) {
        for (int k = 0; k + 1 < count; ++k) {
            // The copying runs against the movement, so no row is overwritten before it is read.
            // For rows 5 to 7, up copies 6 to 5 and 7 to 6; down copies 6 to 7 and 5 to 6.
            const int to = up ? row + k : row + count - 1 - k;
            const int from = up ? to + 1 : to - 1;
            std::uint8_t* dst = RowText(buffer, to);
            const std::uint8_t* src = RowText(buffer, from);
            std::copy_n(src + column - 1, columns, dst + column - 1);
            std::copy_n(src + m_nCols + column - 1, columns, dst + m_nCols + column - 1);
        }
    };
    move(m_cells, rows);
    // If nothing was scrolled on the window, visible is 0 and the record stays true to the pixels.
    move(m_drawn, visible);
    // Blanked in m_cells only; m_drawn keeps the former text, so Paint sees the difference and
    // draws the new row.
    const int cleared = up ? row + rows - 1 : row;
    std::uint8_t* text = RowText(m_cells, cleared);
    std::fill_n(text + column - 1, columns, ' ');
    std::fill_n(text + m_nCols + column - 1, columns, m_attrCurrent);
}

void TextScreen::ScrollRegionUp(int column, int row, int rows, int columns) {
    MoveRows(column, row, rows, columns, true);
}

void TextScreen::ScrollRegionDown(int column, int row, int rows, int columns) {
    MoveRows(column, row, rows, columns, false);
}

void TextScreen::ScrollUp() {
    const int rows = std::min(m_nVisibleRows, BufferRows());
    MoveRows(1, 1, rows, m_nCols, true);
    const int marks = std::min(rows, kScreenMarkRows);
    // The marks lie within the scrolled pixels, so the record of drawn marks has to shift along
    // with the marks themselves.
    for (int r = 0; r + 1 < marks; ++r) {
        m_marks[static_cast<std::size_t>(r)] = m_marks[static_cast<std::size_t>(r + 1)];
        m_drawnMarks[static_cast<std::size_t>(r)] = m_drawnMarks[static_cast<std::size_t>(r + 1)];
    }
    m_marks[static_cast<std::size_t>(marks - 1)] = Mark{' ', m_attrRowMark};
}

void TextScreen::ScrollDown() {
    const int rows = std::min(m_nVisibleRows, BufferRows());
    MoveRows(1, 1, rows, m_nCols, false);
    const int marks = std::min(rows, kScreenMarkRows);
    // Runs from the bottom up, or the first mark would be copied into each row below.
    for (int r = marks - 1; r > 0; --r) {
        m_marks[static_cast<std::size_t>(r)] = m_marks[static_cast<std::size_t>(r - 1)];
        m_drawnMarks[static_cast<std::size_t>(r)] = m_drawnMarks[static_cast<std::size_t>(r - 1)];
    }
    m_marks[0] = Mark{' ', m_attrRowMark};
}

// Makes the rows touching a band of client pixels be painted again; bottomY lies just outside the
// band. With cells 20 high and no margin, 40 to 60 forgets rows 2 and 3, as the first row is taken
// one early.
void TextScreen::InvalidateRows(int topY, int bottomY) {
    if (topY >= bottomY) {
        return;
    }
    const int first = std::max(1, (topY - m_nTopMargin) / m_nCellHeight);
    const int last = std::min(BufferRows(), (bottomY - 1 - m_nTopMargin) / m_nCellHeight + 1);
    for (int r = first; r <= last; ++r) {
        ForgetDrawnRow(r);
    }
}

void TextScreen::ForgetDrawnRow(int row) {
    if (row < 1 || row > BufferRows()) {
        return;
    }
    // Zeroing the text half is enough, because Paint redraws a row when either half differs.
    std::fill_n(RowText(m_drawn, row), m_nCols, 0);
    if (row <= kScreenMarkRows) {
        m_drawnMarks[static_cast<std::size_t>(row - 1)].ch = 0;
    }
}

void TextScreen::ForgetDrawn() {
    FillCells(m_drawn, 0);
    m_drawnMarks.fill(Mark{0, 0});
}

void TextScreen::ClearAll() {
    FillCells(m_cells, ' ');
    // The marks take the row-mark attribute, which PaintMark draws as the empty strip.
    FillMarks(m_marks, ' ');
    ForgetDrawn();
}

std::uint8_t TextScreen::CellChar(int row, int column) const {
    if (row < 1 || row > BufferRows() || column < 1 || column > m_nCols) {
        // Zero stands for a position outside the screen, which lets the dump functions ask for
        // more columns than there are.
        return 0;
    }
    return RowText(m_cells, row)[column - 1];
}

std::uint8_t TextScreen::CellAttr(int row, int column) const {
    if (row < 1 || row > BufferRows() || column < 1 || column > m_nCols) {
        return 0;
    }
    return RowText(m_cells, row)[m_nCols + column - 1];
}

void TextScreen::SetCellAttr(int row, int column, std::uint8_t attr) {
    if (row < 1 || row > BufferRows() || column < 1 || column > m_nCols) {
        return;
    }
    RowText(m_cells, row)[m_nCols + column - 1] = attr;
}

std::string TextScreen::DumpRowText(int row, int columns) const {
    std::string out;
    for (int c = 1; c <= columns; ++c) {
        const std::uint8_t b = CellChar(row, c);
        // Works byte by byte, so a double-byte character shows as two dots.
        out += b >= 0x20 && b <= 0x7E ? static_cast<char>(b) : '.';
    }
    return out;
}

// Appends the attributes in hex after a bar: "AB" in attribute 0x1F gives AB|1F1F for two columns.
std::string TextScreen::DumpRow(int row, int columns) const {
    std::string out = DumpRowText(row, columns);
    out += '|';
    char hex[4];
    for (int c = 1; c <= columns; ++c) {
        std::snprintf(hex, sizeof hex, "%02X", CellAttr(row, c));
        out += hex;
    }
    return out;
}

// Brings the window up to date with m_cells and returns whether anything was drawn. It paints on a
// context of its own from GetDC, so pixels lost outside this class must first be reported through
// InvalidateRows or ForgetDrawn.
bool TextScreen::Paint(bool withMarks, bool withGrid) {
    m_nPaintedRows = 0;
    if (!m_hWnd) {
        return false;
    }
    std::unique_ptr<DeviceContext> dc = m_hWnd->GetDC();
    if (!dc) {
        return false;
    }
    if (m_hFont) {
        dc->SelectFont(m_hFont);
    }
    dc->SetBkMode(BkMode::Transparent);
    const Size client = ClientSize();
    int rows = (client.cy + m_nCellHeight - m_nTopMargin - 1) / m_nCellHeight;
    rows = std::clamp(rows, 0, BufferRows());
    int columns = (client.cx + m_nCellWidth - m_nLeftMargin - 1) / m_nCellWidth;
    // One column is held back for the marks; without marks it is added again below, which reaches
    // m_nCols at most.
    columns = std::clamp(columns, 0, m_nCols - 1);
    if (!withMarks) {
        ++columns;
    }
    bool drew = false;
    for (int r = 1; r <= rows; ++r) {
        const std::uint8_t* cur = RowText(m_cells, r);
        std::uint8_t* old = RowText(m_drawn, r);
        if (!std::equal(cur, cur + columns, old) ||
            !std::equal(cur + m_nCols, cur + m_nCols + columns, old + m_nCols)) {
            PaintRow(*dc, r, columns, withGrid);
            // The whole row is recorded although only the visible columns were compared and
            // painted. After the window widens, its rows must therefore be forgotten for the new
            // columns to appear.
            std::copy_n(cur, 2 * m_nCols, old);
            ++m_nPaintedRows;
            drew = true;
        }
        // The mark comes after its row, since the last text column can lie under it.
        if (withMarks && r <= kScreenMarkRows &&
            m_marks[static_cast<std::size_t>(r - 1)] != m_drawnMarks[static_cast<std::size_t>(r - 1)]) {
            PaintMark(*dc, r, client.cx);
            m_drawnMarks[static_cast<std::size_t>(r - 1)] = m_marks[static_cast<std::size_t>(r - 1)];
            drew = true;
        }
    }
    return drew;
}

// Splits the row into runs of one attribute and one cell class and paints each run completely:
// background, content, then grid. The cells must start with a whole character, because classes are
// found by stepping from column 0.
void TextScreen::PaintRow(DeviceContext& dc, int row, int columns, bool withGrid) {
    const std::uint8_t* text = RowText(m_cells, row);
    const std::uint8_t* attrs = text + m_nCols;
    const int top = m_nTopMargin + (row - 1) * m_nCellHeight;
    const int bottom = top + m_nCellHeight;
    std::vector<int> advances;
    int col = 0;
    while (col < columns) {
        const std::uint8_t attr = attrs[col];
        const CellClass cls = ClassOfCell(text, col, m_nCols);
        int end = col;
        while (end < columns && attrs[end] == attr && ClassOfCell(text, end, m_nCols) == cls) {
            // Steps by whole characters, so a pair at the edge can carry the run one column past
            // the visible ones.
            end += UnitLength(text, end, m_nCols);
        }
        end = std::min(end, m_nCols);
        const int x0 = m_nLeftMargin + col * m_nCellWidth;
        const int x1 = m_nLeftMargin + end * m_nCellWidth;
        const ColorRef back = m_bgPalette[attr >> 4];
        const ColorRef fore = m_fgPalette[attr & 0x0F];
        // The first run also fills the padding left of the text.
        dc.FillSolidRect({col == 0 ? x0 - m_nMarginPad : x0, top, x1, bottom}, back);
        switch (cls) {
            case CellClass::kBox:
                for (int c = col; c + 1 < end; c += 2) {
                    DrawBoxChar(dc, m_nLeftMargin + c * m_nCellWidth, top, text[c + 1], fore);
                }
                break;
            case CellClass::kFiller:
                for (int c = col; c < end; ++c) {
                    const int x = m_nLeftMargin + c * m_nCellWidth;
                    // A filler is a filled cell with a smaller one of the run's background inside,
                    // which leaves a frame. The frame is 2 pixels wide and 3 at the bottom, where
                    // the grid line may cover the last one.
                    dc.FillSolidRect({x, top, x + m_nCellWidth, bottom}, m_bgPalette[attr & 0x0F]);
                    dc.FillSolidRect({x + 2, top + 2, x + m_nCellWidth - 2, bottom - 3}, back);
                }
                break;
            case CellClass::kWide:
            case CellClass::kSingle: {
                const std::string_view run(reinterpret_cast<const char*>(text + col),
                                           static_cast<std::size_t>(end - col));
                // A run of blanks is finished once its background is filled, so no text is drawn
                // for it.
                if (cls == CellClass::kWide || run.find_first_not_of(' ') != std::string_view::npos) {
                    // One advance per byte holds the text to the cell grid whatever widths the
                    // font has, and gives a pair two cells.
                    advances.assign(run.size(), m_nCellWidth);
                    dc.SetTextColor(fore);
                    dc.ExtTextOut(x0, top + m_nGap / 2, 0, nullptr, run, advances);
                }
                break;
            }
        }
        // The grid appears only on the scheme's own background, so marked or highlighted runs stay
        // free of lines.
        if (withGrid && (attr >> 4) == m_nBackground) {
            const bool dotted = m_crGrid == 0xC0C0C0;
            const Pen pen{dotted ? PenStyle::Dot : PenStyle::Solid, 0, dotted ? 0xFFFFFFu : m_crGrid};
            const Pen previous = dc.SelectPen(pen);
            dc.MoveTo(x0, bottom - 1);
            dc.LineTo(x1, bottom - 1);
            // Vertical lines stand at even columns, one for each double-byte width; a run from
            // column 3 starts with the line at 4. The left edge gets none.
            for (int c = col + (col % 2 == 0 ? 0 : 1); c < end; c += 2) {
                if (c == 0) {
                    continue;
                }
                const int x = m_nLeftMargin + c * m_nCellWidth;
                dc.MoveTo(x, top);
                dc.LineTo(x, bottom);
            }
            dc.SelectPen(previous);
        }
        col = end;
    }
}

// Draws a box character as bars from the cell's middle instead of using the font, so that
// neighbouring cells join without gaps. Trail bytes below A4 or past the table draw nothing.
void TextScreen::DrawBoxChar(DeviceContext& dc, int x, int y, std::uint8_t trail, ColorRef colour) {
    if (trail < 0xA4 || trail - 0xA4 >= static_cast<int>(kBoxArmCount)) {
        return;
    }
    // Each arm has two bits of weight, 0 for none, in the order right, up, left, down from the
    // lowest. A value of 0x41 has right 1 and down 1, a corner open to the right and downwards.
    const unsigned arms = theBoxArms[static_cast<std::size_t>(trail - 0xA4)];
    const int right = static_cast<int>(arms & 3);
    const int up = static_cast<int>((arms >> 2) & 3);
    const int left = static_cast<int>((arms >> 4) & 3);
    const int down = static_cast<int>((arms >> 6) & 3);
    // Line thickness grows with the cell: a cell width of 8 gives 20 / 16 = 1 pixel per weight, 16
    // gives 36 / 16 = 2.
    const int unit = std::max(1, (2 * m_nCellWidth + 4) / 16);
    const int w = 2 * m_nCellWidth;
    const int h = m_nCellHeight;
    const int cx = x + w / 2;
    const int cy = y + h / 2;
    const int horizontalHalf = std::max(up, down) * unit / 2;  // half the vertical bar crossing a row bar
    const int verticalHalf = std::max(left, right) * unit / 2;
    auto hbar = [&](int weight, int from, int to) {
        const int t = weight * unit;
        dc.FillSolidRect({from, cy - t / 2, to, cy - t / 2 + t}, colour);
    };
    auto vbar = [&](int weight, int from, int to) {
        const int t = weight * unit;
        dc.FillSolidRect({cx - t / 2, from, cx - t / 2 + t, to}, colour);
    };
    if (left != 0 && left == right) {
        hbar(left, x, x + w);
    } else {
        if (left != 0) {
            // The bar runs to the far side of the crossing bar, which fills the corner. For an odd
            // thickness the half is rounded down, so the remainder is added: 3 pixels need 1 + 1
            // past the middle.
            hbar(left, x, cx + horizontalHalf + (std::max(up, down) * unit) % 2);
        }
        if (right != 0) {
            // Starts at the near side of the crossing bar, so the two overlap instead of leaving a
            // notch.
            hbar(right, cx - horizontalHalf, x + w);
        }
    }
    if (up != 0 && up == down) {
        vbar(up, y, y + h);
    } else {
        if (up != 0) {
            vbar(up, y, cy + verticalHalf + (std::max(left, right) * unit) % 2);
        }
        if (down != 0) {
            vbar(down, cy - verticalHalf, y + h);
        }
    }
}

void TextScreen::PaintMark(DeviceContext& dc, int row, int clientWidth) {
    const Mark& mark = m_marks[static_cast<std::size_t>(row - 1)];
    const int top = m_nTopMargin + (row - 1) * m_nCellHeight;
    const Rect cell{clientWidth - m_nCellWidth, top, clientWidth, top + m_nCellHeight};
    // The row-mark attribute stands for a mark without a colour of its own, drawn on the strip's
    // background.
    if (mark.attr == m_attrRowMark) {
        if (m_crMarkBack != 0) {
            dc.FillSolidRect(cell, m_crMarkBack);
        } else {
            const ColorRef text = dc.SetTextColor(0xFFFFFF);
            const ColorRef back = dc.SetBkColor(0xC0C0C0);
            // Alternating bit rows make a checkerboard of the two colours just set, a mixed tone
            // on displays with few colours; both colours are put back afterwards.
            dc.FillRect(cell, Brush::MakePattern({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}));
            dc.SetTextColor(text);
            dc.SetBkColor(back);
        }
    } else {
        // The tables are swapped compared with PaintRow: the fill comes from the foreground
        // palette, and the character from the background one.
        dc.FillSolidRect(cell, m_fgPalette[mark.attr >> 4]);
    }
    // Blank and zero marks leave only the background, which also wipes a mark drawn there before.
    if (mark.ch != ' ' && mark.ch != 0) {
        dc.SetTextColor(m_bgPalette[mark.attr & 0x0F]);
        const char ch = static_cast<char>(mark.ch);
        dc.TextOut(cell.left + 2, top + m_nGap / 2, std::string_view(&ch, 1));
    }
}
