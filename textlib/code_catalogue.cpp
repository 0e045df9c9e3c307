/*
 * Builds at compile time the tables of a typesetting code system: a catalogue of command kinds
 * with their code ranges and caret prefixes, a colour palette, and names with command texts for
 * the codes under leads 0x81-0x84. At run time two questions are answered from them: what kind of
 * code or command stands at a place in a line, and how a code and its display name map to each
 * other. Codes have two byte orders: the tables use (lead, parameter), the text holds the
 * parameter first and then the lead less kCatalogLeadOffset. GetTerminatedCodeKind and NameOfPair
 * convert between the two.
 */
#include "textlib/code_catalogue.h"

#include "textlib/byte_walk.h"
#include "textlib/char_class.h"

namespace {

// A fixed-room byte text that constant evaluation can build. Appending past the room is an error, which makes
// a too-long table text fail the build.
template <std::size_t Room>
struct FixedText {
    // Zero-filled because constant evaluation may not read or copy uninitialised bytes; length
    // alone tells which bytes belong to the text, and no terminator is kept.
    std::array<char, Room> bytes{};
    std::size_t length = 0;

    constexpr void Append(std::string_view text) {
        for (char c : text) {
            // The check also holds at run time, where BuildCodeName fills a FixedText: a name past
            // the room throws there instead of failing the build.
            if (length >= Room) {
                throw "FixedText room exceeded";
            }
            bytes[length++] = c;
        }
    }
    // Collects the digits lowest first and then appends them backwards: -37 writes "-", stores '7'
    // and '3', and appends "3" and "7". The do-while makes 0 come out as "0" instead of nothing.
    constexpr void AppendNumber(int value) {
        if (value < 0) {
            Append("-");
            value = -value;
        }
        char digits[12] = {};
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (count > 0) {
            const char digit[1] = {digits[--count]};
            Append(std::string_view(digit, 1));
        }
    }
    // Sets no limit of its own: a value of 10 or more is written in full. The callers here pass
    // values from 0 to 9.
    constexpr void AppendDigit(int value) { AppendNumber(value); }
    // The view points into this object, so it is valid only while the object lives and stays in
    // place; a view of a local FixedText must not be returned.
    constexpr std::string_view View() const { return std::string_view(bytes.data(), length); }
};

// The n-th two-byte character of a GBK text.
constexpr std::string_view NthChar(std::string_view text, int n) {
    // Counts characters from 0 and assumes that each takes two bytes; one single-byte character in
    // the text would shift every character after it. For n = 2 it takes bytes 4 and 5.
    return text.substr(2 * n, 2);
}

// ---- The catalogue -------------------------------------------------------------------------------------

// \t\t#Warning:ZOLT98专用文本,请勿随意修改! Don't Modify.
constexpr std::string_view kSpecialTextHeader =
    "\t\t#Warning:ZOLT98\xD7\xA8\xD3\xC3\xCE\xC4\xB1\xBE,\xC7\xEB\xCE\xF0\xCB\xE6\xD2\xE2\xD0\xDE\xB8\xC4! "
    "Don't Modify.";

// Entry i names kind i + 1. KindNumber reads the kind back from the first two characters, so each
// name must keep its two-digit number, with a leading zero below 10, and that number must agree
// with its place.
constexpr std::string_view kKindNames[kCodeKindCount] = {
    // 01: 中文字体命令
    "01: \xD6\xD0\xCE\xC4\xD7\xD6\xCC\xE5\xC3\xFC\xC1\xEE",
    // 02: 等宽英文字体命令
    "02: \xB5\xC8\xBF\xED\xD3\xA2\xCE\xC4\xD7\xD6\xCC\xE5\xC3\xFC\xC1\xEE",
    // 03: 英文字体命令
    "03: \xD3\xA2\xCE\xC4\xD7\xD6\xCC\xE5\xC3\xFC\xC1\xEE",
    // 04: 字型字号命令
    "04: \xD7\xD6\xD0\xCD\xD7\xD6\xBA\xC5\xC3\xFC\xC1\xEE",
    // 05: 行间距命令
    "05: \xD0\xD0\xBC\xE4\xBE\xE0\xC3\xFC\xC1\xEE",
    // 06: 字间距命令
    "06: \xD7\xD6\xBC\xE4\xBE\xE0\xC3\xFC\xC1\xEE",
    // 07: 字升高命令
    "07: \xD7\xD6\xC9\xFD\xB8\xDF\xC3\xFC\xC1\xEE",
    // 08: 字后退命令
    "08: \xD7\xD6\xBA\xF3\xCD\xCB\xC3\xFC\xC1\xEE",
    // 09: 字背景(花样/颜色/渐变/图像)命令
    "09: "
    "\xD7\xD6\xB1\xB3\xBE\xB0(\xBB\xA8\xD1\xF9/\xD1\xD5\xC9\xAB/\xBD\xA5\xB1\xE4/"
    "\xCD\xBC\xCF\xF1)\xC3\xFC\xC1\xEE",
    // 10: 继承性字前景(花样/颜色/虚体)命令
    "10: "
    "\xBC\xCC\xB3\xD0\xD0\xD4\xD7\xD6\xC7\xB0\xBE\xB0(\xBB\xA8\xD1\xF9/\xD1\xD5\xC9\xAB/"
    "\xD0\xE9\xCC\xE5)\xC3\xFC\xC1\xEE",
    // 11: 字前景(花样/颜色/虚体/渐变/图像)命令
    "11: "
    "\xD7\xD6\xC7\xB0\xBE\xB0(\xBB\xA8\xD1\xF9/\xD1\xD5\xC9\xAB/\xD0\xE9\xCC\xE5/\xBD\xA5\xB1\xE4/"
    "\xCD\xBC\xCF\xF1)\xC3\xFC\xC1\xEE",
    // 12: 上下画线命令
    "12: \xC9\xCF\xCF\xC2\xBB\xAD\xCF\xDF\xC3\xFC\xC1\xEE",
    // 13: 字阴影命令
    "13: \xD7\xD6\xD2\xF5\xD3\xB0\xC3\xFC\xC1\xEE",
    // 14: 表格线颜色命令
    "14: \xB1\xED\xB8\xF1\xCF\xDF\xD1\xD5\xC9\xAB\xC3\xFC\xC1\xEE",
    // 15: 图像嵌入命令
    "15: \xCD\xBC\xCF\xF1\xC7\xB6\xC8\xEB\xC3\xFC\xC1\xEE",
    // 16: 图像填充命令
    "16: \xCD\xBC\xCF\xF1\xCC\xEE\xB3\xE4\xC3\xFC\xC1\xEE",
    // 17: 矩形灰度/颜色/渐变填充命令
    "17: \xBE\xD8\xD0\xCE\xBB\xD2\xB6\xC8/\xD1\xD5\xC9\xAB/\xBD\xA5\xB1\xE4\xCC\xEE\xB3\xE4\xC3\xFC\xC1\xEE",
    // 18: 斜线命令
    "18: \xD0\xB1\xCF\xDF\xC3\xFC\xC1\xEE",
    // 19: 渐变边框命令
    "19: \xBD\xA5\xB1\xE4\xB1\xDF\xBF\xF2\xC3\xFC\xC1\xEE",
    // 20: 空心和增强空心命令
    "20: \xBF\xD5\xD0\xC4\xBA\xCD\xD4\xF6\xC7\xBF\xBF\xD5\xD0\xC4\xC3\xFC\xC1\xEE",
    // 21: 字转角命令
    "21: \xD7\xD6\xD7\xAA\xBD\xC7\xC3\xFC\xC1\xEE",
    // 22: 字上下齐命令
    "22: \xD7\xD6\xC9\xCF\xCF\xC2\xC6\xEB\xC3\xFC\xC1\xEE",
    // 23: 斜体字命令
    "23: \xD0\xB1\xCC\xE5\xD7\xD6\xC3\xFC\xC1\xEE",
    // 24: 上下标命令
    "24: \xC9\xCF\xCF\xC2\xB1\xEA\xC3\xFC\xC1\xEE",
    // 25: 开闭表格命令
    "25: \xBF\xAA\xB1\xD5\xB1\xED\xB8\xF1\xC3\xFC\xC1\xEE",
    // 26: 表格自动过页命令
    "26: \xB1\xED\xB8\xF1\xD7\xD4\xB6\xAF\xB9\xFD\xD2\xB3\xC3\xFC\xC1\xEE",
    // 27: 行居中命令
    "27: \xD0\xD0\xBE\xD3\xD6\xD0\xC3\xFC\xC1\xEE",
    // 28: 字加框命令
    "28: \xD7\xD6\xBC\xD3\xBF\xF2\xC3\xFC\xC1\xEE",
    // 29: 笔画加重命令
    "29: \xB1\xCA\xBB\xAD\xBC\xD3\xD6\xD8\xC3\xFC\xC1\xEE",
    // 30: 段齐命令
    "30: \xB6\xCE\xC6\xEB\xC3\xFC\xC1\xEE",
    // 31: 硬换页命令
    "31: \xD3\xB2\xBB\xBB\xD2\xB3\xC3\xFC\xC1\xEE",
    // 32: 左页眉命令
    "32: \xD7\xF3\xD2\xB3\xC3\xBC\xC3\xFC\xC1\xEE",
    // 33: 右页眉命令
    "33: \xD3\xD2\xD2\xB3\xC3\xBC\xC3\xFC\xC1\xEE",
    // 34: 页眉命令
    "34: \xD2\xB3\xC3\xBC\xC3\xFC\xC1\xEE",
    // 35: 页脚命令
    "35: \xD2\xB3\xBD\xC5\xC3\xFC\xC1\xEE",
    // 36: 页号方式命令
    "36: \xD2\xB3\xBA\xC5\xB7\xBD\xCA\xBD\xC3\xFC\xC1\xEE",
    // 37: 计算体标志
    "37: \xBC\xC6\xCB\xE3\xCC\xE5\xB1\xEA\xD6\xBE",
    // 38: 自动计算的计算公式
    "38: \xD7\xD4\xB6\xAF\xBC\xC6\xCB\xE3\xB5\xC4\xBC\xC6\xCB\xE3\xB9\xAB\xCA\xBD",
    // 39: 造字命令
    "39: \xD4\xEC\xD7\xD6\xC3\xFC\xC1\xEE",
    // 40: 半行屏蔽命令
    "40: \xB0\xEB\xD0\xD0\xC6\xC1\xB1\xCE\xC3\xFC\xC1\xEE",
    // 41: 直接发送命令
    "41: \xD6\xB1\xBD\xD3\xB7\xA2\xCB\xCD\xC3\xFC\xC1\xEE",
    // 42: ASCII命令
    "42: ASCII\xC3\xFC\xC1\xEE",
    // 43: 行右齐命令
    "43: \xD0\xD0\xD3\xD2\xC6\xEB\xC3\xFC\xC1\xEE",
};

// kind, catalogue lead, lowest parameter, highest parameter; kinds in catalogue order, ranges in kind order.
constexpr CodeRange kCodeRanges[] = {
    {1, 0x91, 0x80, 0xB3},  {2, 0x96, 0x8A, 0x94},  {3, 0x96, 0x80, 0x94},  {4, 0x92, 0x80, 0xAF},
    {4, 0x92, 0xB0, 0xB7},  {4, 0x93, 0x80, 0xF6},  {4, 0x9C, 0x80, 0xFF},  {4, 0x9D, 0x80, 0xFF},
    {4, 0x9E, 0x80, 0xFF},  {4, 0x9F, 0x80, 0xFF},  {4, 0x92, 0xC0, 0xDF},  {4, 0x83, 0x80, 0xFF},
    {4, 0x82, 0xE0, 0xFF},  {5, 0x88, 0x80, 0xBF},  {5, 0x9B, 0x80, 0xFF},  {6, 0x99, 0x80, 0xFF},
    {7, 0x98, 0x80, 0xFF},  {8, 0x97, 0x80, 0xFF},  {9, 0x95, 0x80, 0x87},  {9, 0x81, 0xA0, 0xBF},
    {9, 0x81, 0xE0, 0xFF},  {9, 0x82, 0xC0, 0xDF},  {10, 0x94, 0x84, 0x85}, {10, 0x95, 0x90, 0x97},
    {10, 0x81, 0x80, 0x9F}, {11, 0x94, 0x84, 0x85}, {11, 0x95, 0x90, 0x97}, {11, 0x81, 0x80, 0x9F},
    {11, 0x81, 0xC0, 0xDF}, {11, 0x82, 0xA0, 0xBF}, {12, 0x94, 0x91, 0x9A}, {13, 0x95, 0x88, 0x8F},
    {13, 0x92, 0x80, 0x9F}, {14, 0x84, 0xA0, 0xBF}, {20, 0x94, 0x80, 0x81}, {20, 0x84, 0x80, 0x9F},
    {21, 0x94, 0x8A, 0x8D}, {22, 0x94, 0x9B, 0x9C}, {23, 0x94, 0x8E, 0x90}, {24, 0x94, 0x86, 0x89},
    {25, 0x94, 0xA0, 0xA1}, {26, 0x94, 0xA2, 0xA3}, {27, 0x94, 0x9D, 0x9D}, {28, 0x94, 0x82, 0x83},
    {29, 0x88, 0xFE, 0xFF}, {30, 0x88, 0xFC, 0xFD}, {43, 0x94, 0x9E, 0x9E},
};

// kind, caret-command prefix; in catalogue order.
constexpr CodePrefix kCodePrefixes[] = {
    {4, "^#FTS("},    {9, "^#BC("},   {9, "^#BCC("},   {9, "^#BP("},  {9, "^#-BC()"},  {9, "^#-BCC()"},
    {9, "^#-BP()"},   {10, "^#FC("},  {10, "^#-FC()"}, {11, "^#FC("}, {11, "^#-FC()"}, {11, "^#FCC("},
    {11, "^#-FCC()"}, {11, "^#FP("},  {11, "^#-FP()"}, {13, "^#FS("}, {13, "^#-FS()"}, {14, "^#TC("},
    {14, "^#-TC()"},  {15, "^&("},    {16, "^#PF("},   {17, "^*("},   {17, "^#RT("},   {17, "^#CC("},
    {18, "^\\("},     {18, "^#LN"},   {19, "^#CRT("},  {20, "^#FO("}, {20, "^#-FO()"}, {31, "^^"},
    {32, "^@%<"},     {33, "^@%>"},   {34, "^@%"},     {35, "^@$"},   {36, "^@<"},     {36, "^@>"},
    {37, "^@_BEGIN"}, {37, "^@_END"}, {38, "^@_"},     {39, "^@Zz"},  {40, "^@"},      {41, "^$"},
    {42, "^("},
};

// The entries of one kind in a table ordered by kind.
template <typename Entry, std::size_t N>
constexpr std::span<const Entry> EntriesOfKind(const Entry (&table)[N], int kind) {
    // Finds the first run of entries with the kind and returns a view into the table itself, so
    // the table must have static storage. A kind without entries, such as 15 among the ranges,
    // leaves first and last at N and gives an empty span.
    std::size_t first = 0;
    while (first < N && table[first].kind != kind) {
        ++first;
    }
    std::size_t last = first;
    while (last < N && table[last].kind == kind) {
        ++last;
    }
    // Looks for the kind again behind its run. A stray later entry would otherwise be left out of
    // the span silently; in constant evaluation the throw stops the build instead. Only the
    // grouping is checked, not that kinds ascend.
    for (std::size_t i = last; i < N; ++i) {
        if (table[i].kind == kind) {
            throw "catalogue table not ordered by kind";
        }
    }
    return std::span<const Entry>(table).subspan(first, last - first);
}

// Puts kind k at index k, so index 0 is free for the header text. The array has one more element
// behind the last kind, which the loop does not fill.
constexpr std::array<CodeKind, kCodeKindCount + 2> BuildCatalogue() {
    std::array<CodeKind, kCodeKindCount + 2> catalogue{};
    catalogue[0].name = kSpecialTextHeader;
    for (int kind = 1; kind <= kCodeKindCount; ++kind) {
        catalogue[kind].name = kKindNames[kind - 1];
        catalogue[kind].ranges = EntriesOfKind(kCodeRanges, kind);
        catalogue[kind].prefixes = EntriesOfKind(kCodePrefixes, kind);
    }
    return catalogue;
}

}  // namespace

// Computed by the compiler, so a kind that is split up in the range or prefix table shows up as a
// build error here. Its spans point into those tables.
constexpr std::array<CodeKind, kCodeKindCount + 2> theCodeCatalogue = BuildCatalogue();

// ---- The named codes -----------------------------------------------------------------------------------

constexpr std::array<PaletteColour, 32> thePalette = {{
    // 黑色
    {"\xBA\xDA\xC9\xAB", 0, 0, 0},
    // 藏青
    {"\xB2\xD8\xC7\xE0", 0, 0, 128},
    // 墨绿
    {"\xC4\xAB\xC2\xCC", 0, 128, 0},
    // 深青
    {"\xC9\xEE\xC7\xE0", 0, 128, 128},
    // 红褐
    {"\xBA\xEC\xBA\xD6", 128, 0, 0},
    // 紫红
    {"\xD7\xCF\xBA\xEC", 128, 0, 128},
    // 褐绿
    {"\xBA\xD6\xC2\xCC", 128, 128, 0},
    // 银灰
    {"\xD2\xF8\xBB\xD2", 192, 192, 192},
    // 灰色
    {"\xBB\xD2\xC9\xAB", 128, 128, 128},
    // 蓝色
    {"\xC0\xB6\xC9\xAB", 0, 0, 255},
    // 绿色
    {"\xC2\xCC\xC9\xAB", 0, 255, 0},
    // 艳青
    {"\xD1\xDE\xC7\xE0", 0, 255, 255},
    // 红色
    {"\xBA\xEC\xC9\xAB", 255, 0, 0},
    // 品红
    {"\xC6\xB7\xBA\xEC", 255, 0, 255},
    // 金黄
    {"\xBD\xF0\xBB\xC6", 255, 255, 0},
    // 白色
    {"\xB0\xD7\xC9\xAB", 255, 255, 255},
    // 蓝灰
    {"\xC0\xB6\xBB\xD2", 128, 128, 255},
    // 藏蓝
    {"\xB2\xD8\xC0\xB6", 88, 48, 224},
    // 嫩绿
    {"\xC4\xDB\xC2\xCC", 128, 224, 0},
    // 青绿
    {"\xC7\xE0\xC2\xCC", 0, 224, 128},
    // 黄褐
    {"\xBB\xC6\xBA\xD6", 192, 96, 0},
    // 粉红
    {"\xB7\xDB\xBA\xEC", 255, 168, 255},
    // 嫩黄
    {"\xC4\xDB\xBB\xC6", 216, 216, 0},
    // 银白
    {"\xD2\xF8\xB0\xD7", 236, 236, 236},
    // 紫色
    {"\xD7\xCF\xC9\xAB", 144, 0, 255},
    // 天蓝
    {"\xCC\xEC\xC0\xB6", 0, 136, 255},
    // 灰绿
    {"\xBB\xD2\xC2\xCC", 128, 160, 128},
    // 青蓝
    {"\xC7\xE0\xC0\xB6", 0, 96, 192},
    // 橙黄
    {"\xB3\xC8\xBB\xC6", 255, 128, 0},
    // 桃红
    {"\xCC\xD2\xBA\xEC", 255, 80, 128},
    // 芙红
    {"\xDC\xBD\xBA\xEC", 255, 128, 192},
    // 深灰
    {"\xC9\xEE\xBB\xD2", 96, 96, 96},
}};

namespace {

// A display name in GBK bytes and the command text it stands for. The command is kept without the
// "^#" with which the catalogue prefixes of the same commands begin.
struct NamedText {
    std::string_view name;
    std::string_view command;
};

// The place in the list decides the code: entry i belongs to parameter 0xC0 + i, so 19 entries
// reach 0xD2. An entry put in the middle would renumber those behind it; new ones go at the end
// and must stop before 0xDF, the cancel row.
constexpr NamedText kForegroundGradients[] = {
    // 81 C0-D2
    // 金字招牌
    {"\xBD\xF0\xD7\xD6\xD5\xD0\xC5\xC6", "FCC(1,(232,232,0),(255,255,160),(192,192,0))"},
    // 日出江山
    {"\xC8\xD5\xB3\xF6\xBD\xAD\xC9\xBD", "FCC(1,(255,180,0),(255,0,0),(0,0,128))"},
    // 彩云追月
    {"\xB2\xCA\xD4\xC6\xD7\xB7\xD4\xC2",
     "FCC(1,(0,255,255),(0,0,255),(255,0,255),(255,0,0),(255,255,0),(0,255,0))"},
    // 透视日出
    {"\xCD\xB8\xCA\xD3\xC8\xD5\xB3\xF6", "FCC(2,(0,0,0),(255,96,0),(0,0,0))"},
    // 五彩缤纷
    {"\xCE\xE5\xB2\xCA\xE7\xCD\xB7\xD7",
     "FCC(3,(0,255,0),(0,0,255),(0,255,255),(255,255,0),(255,0,0),(255,0,255))"},
    // 五颜六色
    {"\xCE\xE5\xD1\xD5\xC1\xF9\xC9\xAB",
     "FCC(2,(0,255,255),(0,0,255),(255,0,255),(255,0,0),(255,255,0),(0,255,0))"},
    // 瑶池仙渡
    {"\xD1\xFE\xB3\xD8\xCF\xC9\xB6\xC9", "FCC(4,(0,255,0),(0,0,255),(0,255,255))"},
    // 海蓝玉色
    {"\xBA\xA3\xC0\xB6\xD3\xF1\xC9\xAB", "FCC(4,(0,255,255),(0,0,255))"},
    // 青春典雅
    {"\xC7\xE0\xB4\xBA\xB5\xE4\xD1\xC5", "FCC(1,(0,255,255),(0,128,255),(0,255,0))"},
    // 青春年少
    {"\xC7\xE0\xB4\xBA\xC4\xEA\xC9\xD9", "FCC(1,(0,255,0),(0,0,255))"},
    // 浪漫之旅
    {"\xC0\xCB\xC2\xFE\xD6\xAE\xC2\xC3", "FCC(1,(0,0,255),(0,255,0))"},
    // 憧憬黎明
    {"\xE3\xBF\xE3\xBD\xC0\xE8\xC3\xF7", "FCC(1,(0,255,255),(0,0,0))"},
    // 电光横通
    {"\xB5\xE7\xB9\xE2\xBA\xE1\xCD\xA8", "FCC(1,(0,0,0),(255,255,255),(0,0,0))"},
    // 银光斜刺
    {"\xD2\xF8\xB9\xE2\xD0\xB1\xB4\xCC", "FCC(3,(0,0,0),(255,255,255),(0,0,0))"},
    // 灯光辉照
    {"\xB5\xC6\xB9\xE2\xBB\xD4\xD5\xD5", "FCC(2,(0,0,0),(255,255,255),(0,0,0))"},
    // 聚焦中部
    {"\xBE\xDB\xBD\xB9\xD6\xD0\xB2\xBF", "FCC(2,(255,255,255),(0,0,0),(255,255,255))"},
    // 雾光东照
    {"\xCE\xED\xB9\xE2\xB6\xAB\xD5\xD5", "FCC(-4,(0,0,0),(128,128,128),(255,255,255))"},
    // 春色融融
    {"\xB4\xBA\xC9\xAB\xC8\xDA\xC8\xDA", "FCC(1,(0,255,255),(128,255,0))"},
    // 桃花丛中
    {"\xCC\xD2\xBB\xA8\xB4\xD4\xD6\xD0", "FCC(1,(255,224,255),(255,136,255),(0,255,0))"},
};

// Entry i belongs to parameter 0xE0 + i, and the 18 entries end at 0xF1. The list may grow up to
// 0xFE, because BuildNamedRows appends the cancel text to row 0xFF.
constexpr NamedText kBackgroundGradients[] = {
    // 81 E0-F1
    // 如意黄金
    {"\xC8\xE7\xD2\xE2\xBB\xC6\xBD\xF0", "BCC(1,(168,168,0),(255,255,0),(116,116,0))"},
    // 黄金海岸
    {"\xBB\xC6\xBD\xF0\xBA\xA3\xB0\xB6", "BCC(1,(0,255,255),(0,128,255),(255,255,0))"},
    // 海天一色
    {"\xBA\xA3\xCC\xEC\xD2\xBB\xC9\xAB", "BCC(1,(0,255,255),(0,0,255))"},
    // 草地情歌
    {"\xB2\xDD\xB5\xD8\xC7\xE9\xB8\xE8", "BCC(1,(0,0,255),(0,255,0))"},
    // 草原无际
    {"\xB2\xDD\xD4\xAD\xCE\xDE\xBC\xCA", "BCC(1,(0,255,255),(0,128,255),(0,255,0))"},
    // 大地晨光
    {"\xB4\xF3\xB5\xD8\xB3\xBF\xB9\xE2", "BCC(1,(0,255,255),(0,0,0))"},
    // 晚霞西照
    {"\xCD\xED\xCF\xBC\xCE\xF7\xD5\xD5", "BCC(1,(255,180,0),(255,0,0),(0,0,128))"},
    // 不锈钢管
    {"\xB2\xBB\xD0\xE2\xB8\xD6\xB9\xDC", "BCC(1,(128,128,128),(255,255,255),(128,128,128),(0,0,0))"},
    // 金属圆柱
    {"\xBD\xF0\xCA\xF4\xD4\xB2\xD6\xF9", "BCC(2,(128,128,128),(255,255,255),(128,128,128),(0,0,0))"},
    // 希望之光
    {"\xCF\xA3\xCD\xFB\xD6\xAE\xB9\xE2", "BCC(2,(0,0,0),(255,255,255),(0,0,0))"},
    // 雾里桥横
    {"\xCE\xED\xC0\xEF\xC7\xC5\xBA\xE1", "BCC(2,(255,255,255),(0,0,0),(255,255,255))"},
    // 阳光色谱
    {"\xD1\xF4\xB9\xE2\xC9\xAB\xC6\xD7",
     "BCC(2,(255,0,0),(255,255,0),(0,255,0),(0,255,255),(0,0,255),(255,0,255))"},
    // 七色彩带
    {"\xC6\xDF\xC9\xAB\xB2\xCA\xB4\xF8",
     "BCC(1,(255,128,128),(255,255,0),(0,255,0),(0,255,255),(128,128,255),(255,128,255))"},
    // 东方彩虹
    {"\xB6\xAB\xB7\xBD\xB2\xCA\xBA\xE7",
     "BCC(4,(255,128,128),(255,255,0),(0,255,0),(0,255,255),(128,128,255),(255,128,255),(0,228,255))"},
    // 西天彩虹
    {"\xCE\xF7\xCC\xEC\xB2\xCA\xBA\xE7",
     "BCC(3,(255,128,128),(255,255,0),(0,255,0),(0,255,255),(128,128,255),(255,128,255),(0,228,255))"},
    // 如日中天
    {"\xC8\xE7\xC8\xD5\xD6\xD0\xCC\xEC", "BCC(1,(255,255,0),(0,255,255))"},
    // 春回大地
    {"\xB4\xBA\xBB\xD8\xB4\xF3\xB5\xD8", "BCC(1,(0,255,255),(0,255,0))"},
    // 遍地黄花
    {"\xB1\xE9\xB5\xD8\xBB\xC6\xBB\xA8", "BCC(1,(0,255,255),(255,255,0),(0,255,0))"},
};

// The first argument runs 1, 3, 2, 4 down the list, so it cannot be worked out from the parameter
// and has to stand in each entry.
constexpr NamedText kShadows[] = {
    // 82 80-83
    // 左上阴影
    {"\xD7\xF3\xC9\xCF\xD2\xF5\xD3\xB0", "FS(1,3)"},
    // 右上阴影
    {"\xD3\xD2\xC9\xCF\xD2\xF5\xD3\xB0", "FS(3,3)"},
    // 左下阴影
    {"\xD7\xF3\xCF\xC2\xD2\xF5\xD3\xB0", "FS(2,3)"},
    // 右下阴影
    {"\xD3\xD2\xCF\xC2\xD2\xF5\xD3\xB0", "FS(4,3)"},
};

// Three of these names also occur in kBackgroundPictures, so such a name alone does not tell which
// of the two codes is meant; CodeFromName settles it by its search order.
constexpr NamedText kForegroundPictures[] = {
    // 82 A0-A4
    // 水波荡漾
    {"\xCB\xAE\xB2\xA8\xB5\xB4\xD1\xFA", "FP(10,005)"},
    // 花团锦簇
    {"\xBB\xA8\xCD\xC5\xBD\xF5\xB4\xD8", "FP(10,006)"},
    // 朝天红椒
    {"\xB3\xAF\xCC\xEC\xBA\xEC\xBD\xB7", "FP(10,007)"},
    // 茵茵绿草
    {"\xD2\xF0\xD2\xF0\xC2\xCC\xB2\xDD", "FP(10,008)"},
    // 碧叶连天
    {"\xB1\xCC\xD2\xB6\xC1\xAC\xCC\xEC", "FP(10,009)"},
};

// The second argument follows the row number only up to 0xC5. The row 0xC6 already has 008, since
// 006 and 007 occur only in the foreground list.
constexpr NamedText kBackgroundPictures[] = {
    // 82 C0-C7
    // 大理石
    {"\xB4\xF3\xC0\xED\xCA\xAF", "BP(10,000)"},
    // 木纹纸
    {"\xC4\xBE\xCE\xC6\xD6\xBD", "BP(10,001)"},
    // 泡沫纸
    {"\xC5\xDD\xC4\xAD\xD6\xBD", "BP(10,002)"},
    // 砖墙
    {"\xD7\xA9\xC7\xBD", "BP(10,003)"},
    // 浅黄玫瑰
    {"\xC7\xB3\xBB\xC6\xC3\xB5\xB9\xE5", "BP(10,004)"},
    // 水波荡漾
    {"\xCB\xAE\xB2\xA8\xB5\xB4\xD1\xFA", "BP(10,005)"},
    // 茵茵绿草
    {"\xD2\xF0\xD2\xF0\xC2\xCC\xB2\xDD", "BP(10,008)"},
    // 碧叶连天
    {"\xB1\xCC\xD2\xB6\xC1\xAC\xCC\xEC", "BP(10,009)"},
};

// The 16 character heights in millimetres of each size block, in parameter order.
constexpr int kSizeHeights[16] = {14, 16, 18, 20, 23, 26, 30, 35, 40, 46, 53, 62, 71, 80, 90, 100};

// A size block: 16 rows from (lead, first); the width is height x numerator / denominator, rounded to the
// nearest whole number with halves upward; a denominator of 0 means a size without width ("fts(h)").
struct SizeBlock {
    // Catalogue order, as RowOf expects it: the lead picks the group of 128 rows, and first is the
    // parameter of the smallest height.
    unsigned char lead;
    unsigned char first;
    std::string_view name;
    // Width divided by height, as a fraction, so that the widths can be computed in whole numbers
    // without floating point.
    int numerator;
    int denominator;
};

// The blocks under lead 0x83 start 0x20 apart but fill 16 rows each, so parameters such as
// 0x90-0x9F keep an empty name and command. The catalogue range of kind 4 still covers them: they
// have a kind but no name.
constexpr SizeBlock kSizeBlocks[] = {
    // 标
    {0x82, 0xE0, "\xB1\xEA", 0, 0},
    // 长
    {0x83, 0x80, "\xB3\xA4", 4, 5},
    // 扁
    {0x83, 0xA0, "\xB1\xE2", 5, 4},
    // 加长
    {0x83, 0xC0, "\xBC\xD3\xB3\xA4", 2, 3},
    // 加宽
    {0x83, 0xE0, "\xBC\xD3\xBF\xED", 3, 2},
};

// Tied to kCodeNameMax so that a table name too long for BuildCodeName's length test fails the
// build.
constexpr std::size_t kNamedNameRoom = kCodeNameMax;
// The longest command, a gradient of seven colours, takes 94 bytes. A longer one that passes this
// room stops the build through FixedText::Append.
constexpr std::size_t kNamedCommandRoom = 112;

// Owns the bytes of one row. theNamedCodes holds views into these rows, not copies.
struct NamedRow {
    FixedText<kNamedNameRoom> name;
    FixedText<kNamedCommandRoom> command;
};

using NamedRows = std::array<NamedRow, kNamedCodeCount>;

// Lays the leads out one after the other with 128 rows each: lead 0x82 with parameter 0xE0 is row
// 1 * 128 + 96 = 224. The lead must be at least 0x81 and the parameter 0x80-0xFF; an index outside
// the array is no constant expression and fails the build.
constexpr NamedRow& RowOf(NamedRows& rows, int lead, int parameter) {
    return rows[static_cast<std::size_t>((lead - 0x81) * 128 + (parameter - 0x80))];
}

// Writes the colour with its own brackets, for example "(88,48,224)". SetColourRows adds a second
// pair around it, which belongs to the command.
constexpr void AppendRgb(FixedText<kNamedCommandRoom>& text, const PaletteColour& colour) {
    text.Append("(");
    text.AppendNumber(colour.red);
    text.Append(",");
    text.AppendNumber(colour.green);
    text.Append(",");
    text.AppendNumber(colour.blue);
    text.Append(")");
}

// Colour rows from (lead, first): count colours, each named colour + suffix with command "<verb>((r,g,b))".
constexpr void SetColourRows(NamedRows& rows, int lead, int first, int count, std::string_view suffix,
                             std::string_view verb) {
    // Palette entry i goes to parameter first + i, so the palette order is part of the codes. With
    // first 0x80 and verb "fc", entry 4 becomes row 0x84 with the command "fc((128,0,0))". A count
    // of 31 leaves out the last palette colour and keeps the 32nd row free for a cancel command.
    for (int i = 0; i < count; ++i) {
        NamedRow& row = RowOf(rows, lead, first + i);
        row.name.Append(thePalette[static_cast<std::size_t>(i)].name);
        row.name.Append(suffix);
        row.command.Append(verb);
        row.command.Append("(");
        AppendRgb(row.command, thePalette[static_cast<std::size_t>(i)]);
        row.command.Append(")");
    }
}

template <std::size_t N>
constexpr void SetListRows(NamedRows& rows, int lead, int first, const NamedText (&list)[N]) {
    // The list length comes from the array type, so a longer list takes more rows by itself.
    // Nothing here checks that it stays clear of the rows set by other calls.
    for (std::size_t i = 0; i < N; ++i) {
        NamedRow& row = RowOf(rows, lead, first + static_cast<int>(i));
        row.name.Append(list[i].name);
        row.command.Append(list[i].command);
    }
}

constexpr void SetRow(NamedRows& rows, int lead, int parameter, std::string_view name,
                      std::string_view command) {
    // Appends to the row instead of replacing it, as the other setters do, so a row that is set
    // twice would hold both texts joined together.
    NamedRow& row = RowOf(rows, lead, parameter);
    row.name.Append(name);
    row.command.Append(command);
}

// Fills the rows group by group. The groups must not overlap, because the setters append; within
// that rule their order does not matter. Rows that no call reaches keep an empty name and command,
// which later reads as a code without a name.
constexpr NamedRows BuildNamedRows() {
    NamedRows rows{};
    // 字
    SetColourRows(rows, 0x81, 0x80, 32, "\xD7\xD6", "fc");
    // 底
    SetColourRows(rows, 0x81, 0xA0, 31, "\xB5\xD7", "bc");
    // 取消字底色
    SetRow(rows, 0x81, 0xBF, "\xC8\xA1\xCF\xFB\xD7\xD6\xB5\xD7\xC9\xAB", "-bc()");
    SetListRows(rows, 0x81, 0xC0, kForegroundGradients);
    // 取消前景渐变
    SetRow(rows, 0x81, 0xDF, "\xC8\xA1\xCF\xFB\xC7\xB0\xBE\xB0\xBD\xA5\xB1\xE4", "-fcc()");
    SetListRows(rows, 0x81, 0xE0, kBackgroundGradients);
    // 取消背景渐变
    SetRow(rows, 0x81, 0xFF, "\xC8\xA1\xCF\xFB\xB1\xB3\xBE\xB0\xBD\xA5\xB1\xE4", "-bcc()");
    SetListRows(rows, 0x82, 0x80, kShadows);
    // 取消阴影
    SetRow(rows, 0x82, 0x9F, "\xC8\xA1\xCF\xFB\xD2\xF5\xD3\xB0", "-fs()");
    SetListRows(rows, 0x82, 0xA0, kForegroundPictures);
    // 取消前景图像
    SetRow(rows, 0x82, 0xBF, "\xC8\xA1\xCF\xFB\xC7\xB0\xBE\xB0\xCD\xBC\xCF\xF1", "-fp()");
    SetListRows(rows, 0x82, 0xC0, kBackgroundPictures);
    // 取消背景图像
    SetRow(rows, 0x82, 0xDF, "\xC8\xA1\xCF\xFB\xB1\xB3\xBE\xB0\xCD\xBC\xCF\xF1", "-bp()");
    for (const SizeBlock& block : kSizeBlocks) {
        for (int i = 0; i < 16; ++i) {
            const int height = kSizeHeights[i];
            NamedRow& row = RowOf(rows, block.lead, block.first + i);
            row.name.Append(block.name);
            row.name.AppendNumber(height);
            row.name.Append("mm");
            row.command.Append("fts(");
            if (block.denominator != 0) {
                // Adding half the denominator before dividing rounds to the nearest number; both
                // parts are doubled to keep that half whole. Height 14 at 4/5 gives (112 + 5) / 10
                // = 11 and "fts(11,14)"; at 5/4 it gives (140 + 4) / 8 = 18 from the exact 17.5.
                row.command.AppendNumber((2 * height * block.numerator + block.denominator) /
                                         (2 * block.denominator));
                row.command.Append(",");
            }
            row.command.AppendNumber(height);
            row.command.Append(")");
        }
    }
    // 空心
    SetColourRows(rows, 0x84, 0x80, 31, "\xBF\xD5\xD0\xC4", "fo");
    // 取消增强空心
    SetRow(rows, 0x84, 0x9F, "\xC8\xA1\xCF\xFB\xD4\xF6\xC7\xBF\xBF\xD5\xD0\xC4", "-fo()");
    // 表格
    SetColourRows(rows, 0x84, 0xA0, 31, "\xB1\xED\xB8\xF1", "tc");
    // 取消表格颜色
    SetRow(rows, 0x84, 0xBF, "\xC8\xA1\xCF\xFB\xB1\xED\xB8\xF1\xD1\xD5\xC9\xAB", "-tc()");
    return rows;
}

// Must stay an object with static storage: the views in theNamedCodes point into its bytes for the
// whole run of the program.
constexpr NamedRows kNamedRows = BuildNamedRows();

// Takes its views from kNamedRows and not from a local copy of the rows, whose bytes would be gone
// after the return.
constexpr std::array<NamedCode, kNamedCodeCount> BuildNamedCodes() {
    std::array<NamedCode, kNamedCodeCount> codes{};
    for (std::size_t i = 0; i < kNamedCodeCount; ++i) {
        codes[i] = {kNamedRows[i].name.View(), kNamedRows[i].command.View()};
    }
    return codes;
}

}  // namespace

constexpr std::array<NamedCode, kNamedCodeCount> theNamedCodes = BuildNamedCodes();

// ---- Kinds of code characters and caret commands -------------------------------------------------------

namespace {

// Reads the two digits at the start of the name: "07: ..." gives 0 * 10 + 7 = 7. It must not be
// used on catalogue index 0, whose text does not begin with a number.
constexpr int KindNumber(const CodeKind& kind) {
    return (kind.name[0] - '0') * 10 + (kind.name[1] - '0');
}

// The kind of every catalogue-order code character (lead 0x81-0x9F, parameter 0x80-0xFF), taken from the
// catalogue once: the first kind, and in it the first range, that holds the code.
using CodeKindTable = std::array<unsigned char, 31 * 128>;

// Some ranges lie in two kinds, and the lower kind must win. Lead 0x96 with 0x8A-0x94 is in kinds
// 2 and 3 and ends as 2, while 0x80-0x89 stays 3; the colours 0x80-0x9F under lead 0x81 end as 10,
// not 11. Codes in no range stay 0.
constexpr CodeKindTable BuildCodeKindTable() {
    CodeKindTable table{};
    for (int k = kCodeKindCount; k >= 1; --k) {  // earlier kinds overwrite later ones
        for (const CodeRange& range : theCodeCatalogue[k].ranges) {
            // The counter is an int because several ranges end at 0xFF: a counter of one byte
            // would wrap to 0 after it and the loop would not end.
            for (int p = range.lowest; p <= range.highest; ++p) {
                table[static_cast<std::size_t>((range.lead - 0x81) * 128 + (p - 0x80))] =
                    static_cast<unsigned char>(KindNumber(theCodeCatalogue[k]));
            }
        }
    }
    return table;
}

constexpr CodeKindTable kCodeKindTable = BuildCodeKindTable();

// Expects catalogue order, so callers holding text bytes must convert the lead and swap the two.
// The bounds test keeps the index within the 31 * 128 entries of the table.
int KindOfCodeChar(unsigned char lead, unsigned char parameter) {
    if (lead < 0x81 || lead > 0x9F || parameter < 0x80) {
        return kCodeKindNone;
    }
    return kCodeKindTable[static_cast<std::size_t>((lead - 0x81) * 128 + (parameter - 0x80))];
}

// One character of a caret command: a single byte 0x21-0x7E or a half-width pair of such a byte.
struct CommandChar {
    // The character in its plain form, whichever width it had in the text, so that comparisons
    // need to know one form only.
    char ascii = 0;
    std::size_t bytes = 0;  // 0: no command character here
};

// Lets the parsers read plain and half-width commands alike. The pair 0xA8, CODE_HALF_WIDTH gives
// 0x28, which is '(', with bytes = 2. Blanks, control bytes, other double-byte characters and the
// end of the text give bytes = 0, and this is what breaks off a command.
CommandChar CommandCharAt(std::string_view text, std::size_t i) {
    if (i >= text.size()) {
        return {};
    }
    const unsigned char first = static_cast<unsigned char>(text[i]);
    if (first >= 0x21 && first <= 0x7E) {
        return {static_cast<char>(first), 1};
    }
    if (first >= 0x80 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == CODE_HALF_WIDTH) {
        const unsigned char ascii = first & 0x7F;
        if (ascii >= 0x21 && ascii <= 0x7E) {
            return {static_cast<char>(ascii), 2};
        }
    }
    return {};
}

// Changes A-Z only and does not depend on the locale, so the bytes of Chinese characters pass
// through unchanged.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The longer text comes first and the prefix second. With two texts of equal length it is a
// comparison for equality that ignores case, and CodeFromName uses it so.
bool StartsWithNoCase(std::string_view key, std::string_view prefix) {
    if (prefix.size() > key.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(key[i]) != AsciiLower(prefix[i])) {
            return false;
        }
    }
    return true;
}

// Byte length of the command that text (starting at its caret) holds, by the rule of the matched prefix;
// 0 when the command does not end before a refused character or the end of the line.
std::size_t CaretCommandLength(std::string_view text, std::string_view prefix) {
    // These commands carry free text, which may hold blanks and Chinese characters that
    // CommandCharAt refuses, so they take the rest of the line without being scanned. The test
    // reads the prefix from the catalogue, not the typed text, so "^@zz" counts as "^@Zz" too.
    const bool runsToLineEnd =
        prefix.size() >= 3 && prefix[1] == '@' &&
        (prefix[2] == '>' || prefix[2] == '<' || prefix[2] == '$' || prefix[2] == '%' ||
         (prefix.size() >= 4 && prefix[2] == 'Z' && prefix[3] == 'z'));
    if (runsToLineEnd) {
        return text.size();
    }
    std::size_t bytes = 0;
    int count = 0;
    int depth = 0;
    char previous = 0;
    // Each pass consumes at least one byte or returns, so the loop ends at the latest where the
    // text does. The catalogue prefix must have at least two characters, because prefix[1] chooses
    // the rule.
    for (;;) {
        const CommandChar c = CommandCharAt(text, bytes);
        if (c.bytes == 0) {
            return 0;
        }
        bytes += c.bytes;
        ++count;
        if (prefix[1] == '^' || prefix[1] == '@') {
            // Counts characters, not bytes: "^^" returns 2 in plain form and 4 when both carets
            // are half-width pairs.
            if (count == 2) {
                return bytes;
            }
        } else if (prefix[1] == '$') {
            // Ends at a '$' followed directly by '^': "^$AB$^" returns 6. The character before the
            // current one is remembered in previous for this test.
            if (count >= 3 && c.ascii == '^' && previous == '$') {
                return bytes;
            }
        } else if (c.ascii == '(') {
            // The remaining prefixes end at the bracket that closes the first one, and inner pairs
            // are counted: in "^#FC((1,2,3))" the depth goes 1, 2, 1, 0 and the length is 13.
            // Without the depth the command would end one bracket early.
            ++depth;
        } else if (c.ascii == ')' && --depth == 0) {
            return bytes;
        }
        previous = c.ascii;
    }
}

// Kind of the caret command at the start of text; caretBytes is 1 for a plain caret, 2 for a half-width one.
int CaretCommandKind(std::string_view text, std::size_t caretBytes, int& length) {
    // Set before anything can fail, so that a bad caret reports just the caret itself and the
    // caller can go on with the character behind it.
    length = static_cast<int>(caretBytes);
    char key[10] = {'^'};
    std::size_t keyLength = 1;
    // Collects up to ten characters in plain form, the caret included, which is enough for the
    // longest prefixes of eight, such as "^#-BCC()". A refused character ends the key early, and a
    // shorter key can still match a short prefix.
    for (std::size_t i = caretBytes; keyLength < sizeof key;) {
        const CommandChar c = CommandCharAt(text, i);
        if (c.bytes == 0) {
            break;
        }
        key[keyLength++] = c.ascii;
        i += c.bytes;
    }
    // A caret followed by a blank, a Chinese character or the end of the text starts no command.
    if (keyLength == 1) {
        return kCodeKindBadCaret;
    }
    const std::string_view keyText(key, keyLength);
    // The first match wins, so longer prefixes must come before the shorter ones they begin with:
    // "^@%<" (32) before "^@%" (34), and "^@" (40) after the other prefixes in '@'. "^#FC(" stands
    // under 10 and 11 and is reported as 10.
    for (int k = 1; k <= kCodeKindCount; ++k) {
        for (const CodePrefix& prefix : theCodeCatalogue[k].prefixes) {
            if (StartsWithNoCase(keyText, prefix.text)) {
                const std::size_t bytes = CaretCommandLength(text, prefix.text);
                // A matching prefix whose command does not end makes the caret bad at once; later
                // prefixes are not tried, and length still holds the caret alone.
                if (bytes == 0) {
                    return kCodeKindBadCaret;
                }
                length = static_cast<int>(bytes);
                // The offset keeps caret commands apart from code characters of the same kind,
                // whose number is returned without it.
                return KindNumber(theCodeCatalogue[k]) + kCaretKindOffset;
            }
        }
    }
    return kCodeKindBadCaret;
}

}  // namespace

// Cuts the line with TerminatedText on each call. A caller that walks through one line can cut it
// once and use GetTerminatedCodeKind for each position.
int GetCodeKind(std::string_view line, std::size_t position, int& length) {
    return GetTerminatedCodeKind(TerminatedText(line), position, length);
}

// The position must be the first byte of a character, since from the middle of a pair the bytes
// would be paired wrongly. Length is set on each path; it is 0 at or behind the end, so a loop
// that steps by length must test for the end itself.
int GetTerminatedCodeKind(std::string_view line, std::size_t position, int& length) {
    if (position >= line.size()) {
        length = 0;
        return kCodeKindText;
    }
    const std::string_view text = line.substr(position);
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (first < 0x80) {
        if (first != '^') {
            length = 1;
            return kCodeKindText;
        }
        return CaretCommandKind(text, 1, length);
    }
    // A high byte that is the last of the line has no partner. It counts as one byte of text, so
    // that no caller steps past the end.
    if (text.size() < 2) {
        length = 1;
        return kCodeKindText;
    }
    // Holds for each result below except a half-width caret, where CaretCommandKind replaces it
    // with the length of the command or of the caret.
    length = 2;
    const unsigned char second = static_cast<unsigned char>(text[1]);
    if (!IsCodeChar(first, second)) {
        return kCodeKindText;
    }
    // In the text the second byte carries the lead, shifted by kCatalogLeadOffset, and the first
    // byte is the parameter; hence the swapped arguments in the lookup at the end.
    const unsigned char lead = static_cast<unsigned char>(second + kCatalogLeadOffset);
    if (second == CODE_HALF_WIDTH) {
        // A half-width caret is the byte 0xDE ('^' is 0x5E) before CODE_HALF_WIDTH, and it opens a
        // command just as a plain one does. Other half-width characters are single characters
        // without a catalogue kind.
        if ((first & 0x7F) == '^') {
            return CaretCommandKind(text, 2, length);
        }
        return kCodeKindNone;
    }
    return KindOfCodeChar(lead, first);
}

// ---- Display names -------------------------------------------------------------------------------------

namespace {

using NameText = FixedText<16>;

// 宋仿楷黑标隶行魏
constexpr std::string_view kFontChars = "\xCB\xCE\xB7\xC2\xBF\xAC\xBA\xDA\xB1\xEA\xC1\xA5\xD0\xD0\xCE\xBA";
// 细园隶变大黑姚体美黑宋繁仿繁楷繁黑繁园繁综艺变繁大繁魏繁粗楷琥珀中园粗园
constexpr std::string_view kFontPairs =
    "\xCF\xB8\xD4\xB0\xC1\xA5\xB1\xE4\xB4\xF3\xBA\xDA\xD2\xA6\xCC\xE5\xC3\xC0\xBA\xDA\xCB\xCE\xB7\xB1\xB7\xC2"
    "\xB7\xB1\xBF\xAC\xB7\xB1\xBA\xDA\xB7\xB1\xD4\xB0\xB7\xB1\xD7\xDB\xD2\xD5\xB1\xE4\xB7\xB1\xB4\xF3\xB7\xB1"
    "\xCE\xBA\xB7\xB1\xB4\xD6\xBF\xAC\xE7\xFA\xE7\xEA\xD6\xD0\xD4\xB0\xB4\xD6\xD4\xB0";
// 标长扁
constexpr std::string_view kShapeChars = "\xB1\xEA\xB3\xA4\xB1\xE2";
// Chosen by the low three bits of the parameter under leads 0x9C-0x9F, so the order is part of the
// codes.
constexpr std::string_view kRatios[8] = {"1/3", "1/2", "2/3", "3/4", "4/3", "3/2", "2/1", "3/1"};

// 94 80-A3; 9F has no name.
constexpr std::string_view kAttributeNames[] = {
    // 空心 空结 加框 框结 虚体 虚结
    "\xBF\xD5\xD0\xC4",
    "\xBF\xD5\xBD\xE1",
    "\xBC\xD3\xBF\xF2",
    "\xBF\xF2\xBD\xE1",
    "\xD0\xE9\xCC\xE5",
    "\xD0\xE9\xBD\xE1",
    // 上标 标结 下标 标结 左转 右转
    "\xC9\xCF\xB1\xEA",
    "\xB1\xEA\xBD\xE1",
    "\xCF\xC2\xB1\xEA",
    "\xB1\xEA\xBD\xE1",
    "\xD7\xF3\xD7\xAA",
    "\xD3\xD2\xD7\xAA",
    // 倒转 不转 左斜 右斜 不斜 上划线
    "\xB5\xB9\xD7\xAA",
    "\xB2\xBB\xD7\xAA",
    "\xD7\xF3\xD0\xB1",
    "\xD3\xD2\xD0\xB1",
    "\xB2\xBB\xD0\xB1",
    "\xC9\xCF\xBB\xAE\xCF\xDF",
    // 上线结 细下线 粗下线 点下线 虚下线 粗点下线
    "\xC9\xCF\xCF\xDF\xBD\xE1",
    "\xCF\xB8\xCF\xC2\xCF\xDF",
    "\xB4\xD6\xCF\xC2\xCF\xDF",
    "\xB5\xE3\xCF\xC2\xCF\xDF",
    "\xD0\xE9\xCF\xC2\xCF\xDF",
    "\xB4\xD6\xB5\xE3\xCF\xC2\xCF\xDF",
    // 波纹下线 点划下线 下线结 上齐 下齐 居中
    "\xB2\xA8\xCE\xC6\xCF\xC2\xCF\xDF",
    "\xB5\xE3\xBB\xAE\xCF\xC2\xCF\xDF",
    "\xCF\xC2\xCF\xDF\xBD\xE1",
    "\xC9\xCF\xC6\xEB",
    "\xCF\xC2\xC6\xEB",
    "\xBE\xD3\xD6\xD0",
    // 右齐 开线表格 封闭表格 自动表格过页 取消表格过页
    "\xD3\xD2\xC6\xEB",
    "",
    "\xBF\xAA\xCF\xDF\xB1\xED\xB8\xF1",
    "\xB7\xE2\xB1\xD5\xB1\xED\xB8\xF1",
    "\xD7\xD4\xB6\xAF\xB1\xED\xB8\xF1\xB9\xFD\xD2\xB3",
    "\xC8\xA1\xCF\xFB\xB1\xED\xB8\xF1\xB9\xFD\xD2\xB3",
};
// The parameter less 0x80 is the index, so the table needs exactly 36 entries. The empty string
// for 0x9F holds its place; without it the names from 0xA0 on would move down by one.
static_assert(std::size(kAttributeNames) == 0xA4 - 0x80);

// 95 80-87 with "背景", 95 90-97 with "前景".
constexpr std::string_view kBackgroundPatterns[8] = {
    // 网点 网格 左斜线 右斜线 交叉线 删除线 反视 取消
    "\xCD\xF8\xB5\xE3",         "\xCD\xF8\xB8\xF1",         "\xD7\xF3\xD0\xB1\xCF\xDF",
    "\xD3\xD2\xD0\xB1\xCF\xDF", "\xBD\xBB\xB2\xE6\xCF\xDF", "\xC9\xBE\xB3\xFD\xCF\xDF",
    "\xB7\xB4\xCA\xD3",         "\xC8\xA1\xCF\xFB",
};
// Not in the order of the background patterns: the left slant is entry 4 here and entry 2 there,
// so the two tables cannot be merged.
constexpr std::string_view kForegroundPatterns[8] = {
    // 网点 竖线 横线 网格 左斜线 右斜线 交叉线 取消
    "\xCD\xF8\xB5\xE3",         "\xCA\xFA\xCF\xDF",         "\xBA\xE1\xCF\xDF",         "\xCD\xF8\xB8\xF1",
    "\xD7\xF3\xD0\xB1\xCF\xDF", "\xD3\xD2\xD0\xB1\xCF\xDF", "\xBD\xBB\xB2\xE6\xCF\xDF", "\xC8\xA1\xCF\xFB",
};

// 88 FC-FF.
// 段齐 禁齐 笔画加重 取消加重
constexpr std::string_view kParagraphNames[4] = {"\xB6\xCE\xC6\xEB", "\xBD\xFB\xC6\xEB",
                                                 "\xB1\xCA\xBB\xAD\xBC\xD3\xD6\xD8",
                                                 "\xC8\xA1\xCF\xFB\xBC\xD3\xD6\xD8"};

// Builds the display name of the catalogue-order code (lead, parameter); leaves name empty when it has none.
void BuildCodeName(NameText& name, int lead, int parameter) {
    // The parameter must be at least 0x80, because the cases subtract from it to index their
    // tables. The tests in each case climb, so an else-if relies on the ones above it. Names must
    // fit the 16 bytes of NameText; the longest in kAttributeNames take 12.
    const int p = parameter;
    switch (lead) {
        case 0x81:
        case 0x82:
        case 0x83:
        case 0x84: {
            const std::size_t index = static_cast<std::size_t>((lead - 0x81) * 128 + (p - 0x80));
            // Rows without a name append nothing, so the caller sees an empty name. The index test
            // is needed because lead 0x84 runs on to index 511, while the last row set by
            // BuildNamedRows is 447.
            if (index < kNamedCodeCount && theNamedCodes[index].name.size() <= kCodeNameMax) {
                name.Append(theNamedCodes[index].name);
            }
            break;
        }
        case 0x88:
            if (p <= 0xBF) {
                // 行距
                name.Append("\xD0\xD0\xBE\xE0");
                // Counts downward below zero: 0x80 gives -1 and 0xBF gives -64. Lead 0x9B uses the
                // same word with 0 to 127, so the two leads share no name. Parameters 0xC0-0xFB
                // have none.
                name.AppendNumber(0x7F - p);
            } else if (p >= 0xFC) {
                name.Append(kParagraphNames[p - 0xFC]);
            }
            break;
        case 0x89:
            // Taking off 0x80 turns 0xA1-0xFE into the printable characters '!' to '~', and 0x9B
            // into the control byte 0x1B.
            if ((p >= 0xA1 && p <= 0xFE) || p == 0x9B) {
                const char ascii[1] = {static_cast<char>(p - 0x80)};
                name.Append(std::string_view(ascii, 1));
            }
            break;
        case 0x91:
            if (p <= 0x87) {
                name.Append(NthChar(kFontChars, p - 0x80));
            } else if (p <= 0x99) {
                // Each name is two characters, thus four bytes: 0x8A takes bytes 8 to 11, the
                // third pair. The 18 pairs serve 0x88-0x99.
                name.Append(kFontPairs.substr(4 * static_cast<std::size_t>(p - 0x88), 4));
            } else {
                // 字体
                name.Append("\xD7\xD6\xCC\xE5");
                // Fonts beyond the named ones are numbered as if 0x80 were font 1, so 0x9A is 27.
                name.AppendNumber(p - 0x7F);
            }
            break;
        case 0x92:
            if (p <= 0xAF) {
                // Three shapes of 16 codes each, in which an odd code is the small variant of the
                // even one before it. For 0x95, v is 21: shape 1, small, and digit (21 % 16) / 2 =
                // 2.
                const int v = p - 0x80;
                name.Append(NthChar(kShapeChars, v / 16));
                if (v % 2 == 1) {
                    // 小
                    name.Append("\xD0\xA1");
                }
                name.AppendDigit((v % 16) / 2);
            } else if (p <= 0xB7) {
                // 自
                name.Append("\xD7\xD4");
                name.AppendNumber(p - 0xB0);
            } else if (p >= 0xC0 && p <= 0xDF) {
                // 加
                name.Append("\xBC\xD3");
                // 长 宽
                name.Append(p <= 0xCF ? "\xB3\xA4" : "\xBF\xED");
                // The same pairing of normal and small codes as in the shapes above: 0xD3 is the
                // wide form, small, with digit 3 / 2 = 1.
                if (p % 2 == 1) {
                    // 小
                    name.Append("\xD0\xA1");
                }
                name.AppendDigit((p % 16) / 2);
            }
            break;
        case 0x93:
            if (p <= 0xF6) {
                // 特
                name.Append("\xCC\xD8");
                // Sizes in steps of 4, from 8 at 0x80 to 480 at 0xF6.
                name.AppendNumber(4 * (p - 0x7E));
            }
            break;
        case 0x94:
            if (p <= 0xA3) {
                name.Append(kAttributeNames[p - 0x80]);
            }
            break;
        case 0x95:
            if (p <= 0x87) {
                name.Append(kBackgroundPatterns[p - 0x80]);
                // 背景
                name.Append("\xB1\xB3\xBE\xB0");
            } else if (p <= 0x8E) {
                // 阴影
                name.Append("\xD2\xF5\xD3\xB0");
                // Numbered from 1: 0x88 gives 1 and 0x8E gives 7. The code after them, 0x8F,
                // cancels and therefore has its own branch.
                name.AppendDigit(p - 0x87);
            } else if (p == 0x8F) {
                // 取消阴影
                name.Append("\xC8\xA1\xCF\xFB\xD2\xF5\xD3\xB0");
            } else if (p <= 0x97) {
                name.Append(kForegroundPatterns[p - 0x90]);
                // 前景
                name.Append("\xC7\xB0\xBE\xB0");
            }
            break;
        case 0x96:
            if (p <= 0x89) {
                // 变西体
                name.Append("\xB1\xE4\xCE\xF7\xCC\xE5");
                name.AppendDigit(p - 0x80);
            } else if (p == 0x8A) {
                // 标准西体
                name.Append("\xB1\xEA\xD7\xBC\xCE\xF7\xCC\xE5");
            } else if (p <= 0x94) {
                // Ten codes named by letter, from 'A' at 0x8B to 'J' at 0x94.
                const char letter[1] = {static_cast<char>('A' + (p - 0x8B))};
                // 定西体
                name.Append("\xB6\xA8\xCE\xF7\xCC\xE5");
                name.Append(std::string_view(letter, 1));
            } else if (p <= 0x98) {
                // 西体符号
                name.Append("\xCE\xF7\xCC\xE5\xB7\xFB\xBA\xC5");
                name.AppendDigit(p - 0x94);
            }
            break;
        case 0x97:
            // 字退
            name.Append("\xD7\xD6\xCD\xCB");
            name.AppendNumber(p - 0x80);
            break;
        case 0x98:
            // 字升
            name.Append("\xD7\xD6\xC9\xFD");
            // Zero lies at 0xBF, so the values run from -63 at 0x80 to 64 at 0xFF. Lead 0x99
            // counts in the same way.
            name.AppendNumber(p - 0xBF);
            break;
        case 0x99:
            // 字距
            name.Append("\xD7\xD6\xBE\xE0");
            name.AppendNumber(p - 0xBF);
            break;
        case 0x9B:
            // 行距
            name.Append("\xD0\xD0\xBE\xE0");
            name.AppendNumber(p - 0x80);
            break;
        case 0x9C:
        case 0x9D:
        case 0x9E:
        case 0x9F:
            // 统
            name.Append("\xCD\xB3");
            // The low three bits give the ratio, the other parameter bits and the lead give the
            // size in steps of 8, from 8 to 512. Lead 0x9D with 0x8A takes ratio 2 and size 8 *
            // (16 + 1 + 1) = 144, which gives "2/3*144" behind the first character.
            name.Append(kRatios[(p - 0x80) % 8]);
            name.Append("*");
            name.AppendNumber(8 * ((lead - 0x9C) * 16 + (p - 0x80) / 8 + 1));
            break;
        default:
            break;
    }
}

// The name of a text-order pair, by the rules of GetCodeName.
void NameOfPair(NameText& name, unsigned char first, unsigned char second) {
    // Takes the bytes as they stand in the text and swaps them for BuildCodeName. A byte below
    // 0x80 names itself and the second byte is ignored; a pair from 0xA1 on that is no code names
    // itself whole; other pairs leave the name empty.
    if (IsCodeChar(first, second)) {
        BuildCodeName(name, second + kCatalogLeadOffset, first);
    } else if (first < 0x80) {
        const char single[1] = {static_cast<char>(first)};
        name.Append(std::string_view(single, 1));
    } else if (first >= 0xA1) {
        const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
        name.Append(std::string_view(pair, 2));
    }
}

}  // namespace

int GetCodeName(std::span<char> output, unsigned char first, unsigned char second) {
    // Without this test the room below would wrap around to a huge number, and the terminator
    // would be written outside the buffer.
    if (output.empty()) {
        return 0;
    }
    NameText name;
    NameOfPair(name, first, second);
    const std::string_view text = name.View();
    const std::size_t room = output.size() - 1;
    std::size_t length = 0;
    while (length < text.size()) {
        // Steps by whole characters so that a short buffer does not end in half a Chinese
        // character. With a buffer of 4 the room is 3, and a name of three Chinese characters is
        // cut to one, with length 2.
        const std::size_t unit = static_cast<unsigned char>(text[length]) >= 0x80 ? 2 : 1;
        if (length + unit > room) {
            break;
        }
        length += unit;
    }
    text.copy(output.data(), length);
    // The copy writes no terminator of its own. The place is inside the buffer because length is
    // at most output.size() - 1.
    output[length] = '\0';
    return static_cast<int>(length);
}

std::uint16_t CodeFromName(std::string_view name) {
    // Returns 0 for what cannot be found: names longer than a NameText holds, and names that begin
    // with an ASCII byte. Single characters that name themselves are therefore not looked up.
    if (name.size() < 2 || name.size() > 16 || static_cast<unsigned char>(name[0]) < 0x80) {
        return 0;
    }
    // Builds the names one after another, up to 31 * 128 of them, until one matches, so this costs
    // far more than GetCodeName. Where a name occurs twice the lower lead wins, and within a lead
    // the higher parameter: of the equal names at 0x87 and 0x89 under lead 0x94, 0x89 is met
    // first.
    for (int lead = 0x81; lead <= 0x9F; ++lead) {
        for (int parameter = 0xFF; parameter >= 0x80; --parameter) {
            const unsigned char first = static_cast<unsigned char>(parameter);
            const unsigned char second = static_cast<unsigned char>(lead - kCatalogLeadOffset);
            NameText candidate;
            NameOfPair(candidate, first, second);
            const std::string_view text = candidate.View();
            // Equal lengths turn the prefix test into a full comparison, so a name that only
            // begins like another does not match. Letters match in either case, as in "mm" and
            // "MM".
            if (text.size() == name.size() && StartsWithNoCase(text, name)) {
                // The first text byte goes into the low half and the second into the high half, so
                // the caller gets the pair in text order, not in catalogue order.
                return static_cast<std::uint16_t>(first | (second << 8));
            }
        }
    }
    return 0;
}
