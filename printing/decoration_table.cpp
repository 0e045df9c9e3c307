/*
 * Holds the tables behind the decoration and underline pickers, decodes the sample texts and draws
 * four small pictures of tables. A decoration row has either a sample text and -1, or an empty
 * sample and a bitmap id. Samples store their codes in a shifted form and have to pass through
 * DecodeDecorationSample before the line formatter can use them. RegisterDecorationBitmaps draws
 * the pictures in memory and registers them, so it has to run before they are loaded by id.
 */
#include "printing/decoration_table.h"

#include "controls/bitmap_resources.h"
#include "textlib/char_class.h"

// clang-format off
const std::array<DecorationRow, kDecorationRows> theDecorationTable = {{
    {4, " &A:\xBF\xD5\xD0\xC4\xBF\xAA\xCA\xBC^11", {0x94, 0x80}, "\x12\x80\x14\x80 ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD", -1},
    {10, " &B:\xBF\xD5\xD0\xC4\xBD\xE1\xCA\xF8^12", {0x94, 0x81}, "\x12\x80 ZOLT\x14\x80\x01\x83\xD7\xD6\xB1\xED\x01\x9F\x14\x81\xB1\xE0\xBC\xAD", -1},
    {16, " &C:\xBC\xD3\xBF\xF2\xBF\xAA\xCA\xBC^13", {0x94, 0x82}, "\x14\x82\xD7\xD6\xB7\xFB\xBC\xD3\xBF\xF2", -1},
    {17, " &D:\xBC\xD3\xBF\xF2\xBD\xE1\xCA\xF8^14", {0x94, 0x83}, "\x14\x82\x01\x83\xD7\xD6\xB7\xFB\x01\x9F\x14\x83\xBC\xD3\xBF\xF2", -1},
    {5, " &E:\xD0\xE9\xCC\xE5\xBF\xAA\xCA\xBC^21", {0x94, 0x84}, "\x14\x84 ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD", -1},
    {11, " &F:\xD0\xE9\xCC\xE5\xBD\xE1\xCA\xF8^22", {0x94, 0x85}, "ZOLT\x14\x84\x01\x83\xD7\xD6\xB1\xED\x01\x9F\x14\x85\xB1\xE0\xBC\xAD", -1},
    {18, " &G:\xC9\xCF\xB1\xEA\xBF\xAA\xCA\xBC^23", {0x94, 0x86}, "X = Y\x14\x86\x01\x83n", -1},
    {19, " &H:\xC9\xCF\xB1\xEA\xBD\xE1\xCA\xF8^24", {0x94, 0x87}, "X = Y\x14\x86\x01\x83n\x14\x87\x01\x9F + Z\x14\x86\x01\x83n", -1},
    {6, " &I:\xCF\xC2\xB1\xEA\xBF\xAA\xCA\xBC^31", {0x94, 0x88}, "X = Y\x14\x88\x01\x83n", -1},
    {12, " &J:\xCF\xC2\xB1\xEA\xBD\xE1\xCA\xF8^32", {0x94, 0x89}, "X = Y\x14\x88\x01\x83n\x14\x89\x01\x9F + Z\x14\x88\x01\x83n", -1},
    {20, " &K:\xD7\xF3\xD7\xAA" "90\xB6\xC8^33", {0x94, 0x8A}, "\x14\x8A ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD", -1},
    {21, " &L:\xD3\xD2\xD7\xAA" "90\xB6\xC8^34", {0x94, 0x8B}, "\x14\x8B ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD", -1},
    {7, " &M:\xD0\xFD\xD7\xAA" "180\xB6\xC8^41", {0x94, 0x8C}, "\x14\x8C ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD", -1},
    {13, " &N:\xC8\xA1\xCF\xFB\xD0\xFD\xD7\xAA^42", {0x94, 0x8D}, "ZOLT\x14\x8A\x01\x83\xD7\xD6\x14\x8B\xB1\xED\x14\x8C\xB1\xE0\x14\x8D\x01\x9F\xBC\xAD", -1},
    {22, " &O:\xD7\xF3\xD0\xB1\xBF\xAA\xCA\xBC^43", {0x94, 0x8E}, "\x14\x8E ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD", -1},
    {23, " &P:\xD3\xD2\xD0\xB1\xBF\xAA\xCA\xBC^44", {0x94, 0x8F}, "\x14\x8F ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD", -1},
    {8, " &Q:\xD0\xB1\xCC\xE5\xBD\xE1\xCA\xF8^51", {0x94, 0x90}, "ZOLT\x01\x83\x14\x8E\xD7\xD6\x14\x90\xB1\xED\x14\x8F\xB1\xE0\x01\x9F\x14\x90\xBC\xAD", -1},
    {14, " &R:\xC9\xCF\xC6\xEB^52", {0x94, 0x9B}, "\x14\x9B\x12\x88\x01\x83 ZOLT\x12\x84\x01\x9F\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD", -1},
    {24, " &S:\xCF\xC2\xC6\xEB^53", {0x94, 0x9C}, "\x14\x9C\x12\x88\x01\x83 ZOLT\x12\x84\x01\x9F\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD", -1},
    {25, " &T:\xB1\xBE\xD0\xD0\xBE\xD3\xD6\xD0^54", {0x94, 0x9D}, "\x14\x9D ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD", -1},
    {9, " &U:\xB1\xBE\xD0\xD0\xD3\xD2\xC6\xEB^61", {0x94, 0x9E}, "\x14\x9E ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD", -1},
    {15, " &Z:\xB1\xCA\xBB\xAD\xBC\xD3\xD6\xD8^62", {0x88, 0xFE}, "\x08\xFE ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD", -1},
    {26, " &V:\xC8\xA1\xCF\xFB\xBC\xD3\xD6\xD8^63", {0x88, 0xFF}, "ZOLT\x08\xFE\x01\x83\xD7\xD6\xB1\xED\x08\xFF\x01\x9F\xB1\xE0\xBC\xAD", -1},
    {28, " &W:\xD4\xF6\xC7\xBF\xBF\xD5\xD0\xC4\xBF\xAA\xCA\xBC(\xC9\xE8\xB6\xA8\xBF\xD5\xD0\xC4\xC4\xDA\xD1\xD5\xC9\xAB)^71", {0x00, 0x00}, "\x12\x80\x01\x8E^#FO((255,255,255))ZOLT\xD7\xD6\xB1\xED\xB1\xE0\xBC\xAD", -1},
    {27, " &1:\xBF\xAA\xCF\xDF\xB1\xED\xB8\xF1^81", {0x94, 0xA0}, {}, 171},
    {29, " &2:\xB1\xD5\xCF\xDF\xB1\xED\xB8\xF1^82", {0x94, 0xA1}, {}, 170},
    {31, " &3:\xD7\xD4\xB6\xAF\xB1\xED\xB8\xF1\xB9\xFD\xD2\xB3^83", {0x94, 0xA2}, {}, 172},
    {32, " &4:\xC8\xA1\xCF\xFB\xB1\xED\xB8\xF1\xB9\xFD\xD2\xB3^84", {0x94, 0xA3}, {}, 173},
}};

const std::array<UnderlineRow, kUnderlineRows> theUnderlineCodes = {{
    {4, " &A:\xC9\xCF\xCF\xDF\xBF\xAA\xCA\xBC^11", {0x94, 0x91}},
    {10, " &B:\xC9\xCF\xCF\xDF\xBD\xE1\xCA\xF8^12", {0x94, 0x92}},
    {16, " &C:\xCF\xB8\xCF\xC2\xCF\xDF^13", {0x94, 0x93}},
    {17, " &D:\xB4\xD6\xCF\xC2\xCF\xDF^14", {0x94, 0x94}},
    {5, " &E:\xB5\xE3\xCF\xC2\xCF\xDF^21", {0x94, 0x95}},
    {11, " &F:\xD0\xE9\xCF\xC2\xCF\xDF^22", {0x94, 0x96}},
    {18, " &G:\xB4\xD6\xB5\xE3\xCF\xC2\xCF\xDF^23", {0x94, 0x97}},
    {19, " &H:\xB2\xA8\xCE\xC6\xCF\xC2\xCF\xDF^24", {0x94, 0x98}},
    {6, " &I:\xB5\xE3\xBB\xAE\xCF\xC2\xCF\xDF^31", {0x94, 0x99}},
    {12, " &J:\xCF\xC2\xCF\xDF\xBD\xE1\xCA\xF8^32", {0x94, 0x9A}},
}};
// clang-format on

std::string DecodeDecorationSample(std::string_view sample) {
    std::string text;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        // The cast matters where char is signed: a byte such as 0xBF would be negative there and
        // pass the test for a code below 0x20.
        const auto byte = static_cast<unsigned char>(sample[i]);
        if (byte < 0x20) {
            // A code lead at the very end has no parameter and is dropped.
            if (i + 1 >= sample.size()) {
                break;
            }
            // Samples store the lead byte 0x80 lower, which tells a code from a GBK character:
            // 0x14 0x80 becomes 0x94 0x80 here and is then put into text order.
            const char code[2] = {static_cast<char>(byte + 0x80), sample[i + 1]};
            char textOrder[2] = {};
            CodeToTextOrder(textOrder, code);
            text.append(textOrder, 2);
            // Skips the parameter, which may itself be 0x81 or more and would otherwise be taken
            // as the start of a GBK character.
            ++i;
        } else if (byte >= 0x81 && i + 1 < sample.size()) {
            // A GBK character is copied as a pair, since its second byte could look like another
            // lead and shift all the pairs after it.
            text.append(sample.substr(i, 2));
            ++i;
        } else {
            // Takes plain ASCII, and also a high byte left alone at the end of the sample.
            text.push_back(static_cast<char>(byte));
        }
    }
    return text;
}

namespace {

constexpr int kPictureWidth = 96;
constexpr int kPictureHeight = 44;
constexpr ColorRef kPaper = MakeRgb(255, 255, 255);
constexpr ColorRef kRule = MakeRgb(0, 0, 0);
constexpr ColorRef kText = MakeRgb(0, 0, 160);
constexpr ColorRef kPageEdge = MakeRgb(160, 160, 160);

void HLine(Bitmap& b, int left, int right, int y, ColorRef c) {
    // Both ends are included, so a line from 12 to 28 sets 17 pixels; a right end left of the
    // start draws nothing.
    for (int x = left; x <= right; ++x) {
        b.SetPixel(x, y, c);
    }
}

void VLine(Bitmap& b, int x, int top, int bottom, ColorRef c) {
    for (int y = top; y <= bottom; ++y) {
        b.SetPixel(x, y, c);
    }
}

// Rows of a three-column table from top to bottom, each row's cells holding a short text stroke. The outer
// vertical rules are drawn only with `closed`; the top and bottom rules only where asked.
void DrawTableRows(Bitmap& b, int top, int rows, bool closed, bool topRule, bool bottomRule) {
    constexpr int kLeft = 8;
    constexpr int kRight = kPictureWidth - 9;
    constexpr int kRowHeight = 9;
    const int bottom = top + rows * kRowHeight;
    // Gives rules at x = 8, 34, 61 and 87, so the middle column is one pixel wider than its
    // neighbours.
    const int columns[] = {kLeft, kLeft + 26, kLeft + 53, kRight};
    // A table of n rows has n + 1 rules, the first and last of which depend on the flags.
    for (int r = 0; r <= rows; ++r) {
        if ((r == 0 && !topRule) || (r == rows && !bottomRule)) {
            continue;
        }
        HLine(b, kLeft, kRight, top + r * kRowHeight, kRule);
    }
    for (int c = 0; c < 4; ++c) {
        // Only the two outer rules depend on `closed`; the inner ones are drawn in either case.
        if ((c == 0 || c == 3) && !closed) {
            continue;
        }
        // Runs to the bottom even without a bottom rule, which makes the table look as if it
        // continues past the break.
        VLine(b, columns[c], top, bottom, kRule);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The stroke keeps clear of the cell's rules: in the first column it runs from 12 to
            // 28, in the middle of the row's height.
            HLine(b, columns[c] + 4, columns[c + 1] - 6, top + r * kRowHeight + 4, kText);
        }
    }
}

// A dashed page break across the picture.
void DrawPageBreak(Bitmap& b, int y) {
    // Two pixels on and two off; the last dash covers 92 and 93, inside the width of 96.
    for (int x = 0; x < kPictureWidth; x += 4) {
        HLine(b, x, x + 1, y, kPageEdge);
    }
}

Bitmap TablePicture(bool closed) {
    Bitmap b(kPictureWidth, kPictureHeight, PixelFormat::Rgb32, kPaper);
    // Three rows from y = 8 put the rules at 8, 17, 26 and 35, within the height of 44.
    DrawTableRows(b, 8, 3, closed, true, true);
    return b;
}

// A table running over a page break: carried over, it is closed at the foot of the first page and opened
// again at the head of the next; not carried over, it runs open across the break.
Bitmap OverPagePicture(bool carried) {
    Bitmap b(kPictureWidth, kPictureHeight, PixelFormat::Rgb32, kPaper);
    // The positions interlock: this part ends at 3 + 2 * 9 = 21, the break takes 22 and the second
    // part covers 23 to 41. Changing the row height or row count means moving all three.
    DrawTableRows(b, 3, 2, true, true, carried);
    DrawPageBreak(b, 22);
    // The same flag closes the first part and opens the second, so the two rules next to the break
    // appear or vanish together.
    DrawTableRows(b, 23, 2, true, carried, true);
    return b;
}

}  // namespace

void RegisterDecorationBitmaps() {
    Bitmap existing;
    // The closed-table id stands for all four: once it loads, nothing is registered, so repeated
    // calls do not draw the pictures again.
    if (LoadBitmapResource(IDB_CLOSED_TABLE, existing)) {
        return;
    }
    RegisterBitmapResource(IDB_CLOSED_TABLE, TablePicture(true));
    RegisterBitmapResource(IDB_OPEN_TABLE, TablePicture(false));
    RegisterBitmapResource(IDB_TABLE_OVER_PAGE, OverPagePicture(true));
    RegisterBitmapResource(IDB_TABLE_NO_OVER_PAGE, OverPagePicture(false));
}
