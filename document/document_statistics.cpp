// File-Info: the figures of a document counted in one pass over its lines and shown as a read-only record.

#include <array>
#include <cstdint>

#include "document/table_services.h"
#include "document/zolt_doc.h"
#include "platform/api/file_name_text.h"
#include "textlib/char_class.h"

namespace {

// The figures in the order of the record's fields.
enum Figure : std::size_t {
    kLines,
    kTextSize,
    kHanzi,
    kGb2312Hanzi,
    kUserDefined,
    kGbkExtension,
    kSingleBytes,
    kBoxChars,
    kCodes,
    kBlanks,
    kSoftSpaces,
    kSoftReturns,
    kLongestLength,
    kLongestLine,
    // Works out at 14, the array size CountStatistics returns. A new figure needs an enumerator, a
    // name at the same place in kFieldNames and that size raised.
    kFigureCount,
};

constexpr std::array<const char*, kFigureCount> kFieldNames = {
    "\xCE\xC4\xBC\xFE\xD7\xDC\xD0\xD0\xCA\xFD",                      // 文件总行数
    "\xCE\xC4\xB1\xBE\xB3\xDF\xB4\xE7\xD7\xD6\xBD\xDA\xCA\xFD",      // 文本尺寸字节数
    "\xD7\xDC\xBA\xBA\xD7\xD6\xB8\xF6\xCA\xFD",                      // 总汉字个数
    "\xA3\xAE\xA3\xAEGB2312\xC7\xF8",                                // ．．GB2312区
    "\xA3\xAE\xA3\xAE\xA3\xAE\xA3\xAE\xD4\xEC\xD7\xD6\xC7\xF8",      // ．．．．造字区
    "\xA3\xAE\xA3\xAEGBK\xC0\xA9\xB3\xE4\xC7\xF8",                   // ．．GBK扩充区
    "\xB0\xEB\xBD\xC7\xD7\xD6\xB7\xFB\xCA\xFD",                      // 半角字符数
    "\xB1\xED\xB8\xF1\xCF\xDF\xD7\xD6\xB7\xFB\xCA\xFD",              // 表格线字符数
    "\xBF\xC9\xC6\xC1\xB1\xCE\xB5\xC4\xBF\xD8\xD6\xC6\xB7\xFB\xCA\xFD",  // 可屏蔽的控制符数
    "\xC8\xED\xD3\xB2\xBF\xD5\xB8\xF1\xD7\xDC\xCA\xFD",              // 软硬空格总数
    "\xA3\xAE\xA3\xAE\xC8\xED\xBF\xD5\xB8\xF1\xCA\xFD",              // ．．软空格数
    "\xC8\xED\xBB\xD8\xB3\xB5\xCA\xFD\xC4\xBF",                      // 软回车数目
    "\xD7\xEE\xB3\xA4\xD0\xD0\xD7\xD6\xB7\xFB\xCA\xFD",              // 最长行字符数
    "\xD7\xEE\xB3\xA4\xD0\xD0\xD0\xD0\xBA\xC5",                      // 最长行行号
};
constexpr const char* kPathFieldName = "\xCE\xC4\xBC\xFE\xC8\xAB\xC2\xB7\xBE\xB6\xC3\xFB";  // 文件全路径名
constexpr const char* kCaption = "\xB5\xB1\xC7\xB0\xCE\xC4\xBC\xFE\xB5\xC4\xD7\xCA\xC1\xCF\xC8\xE7\xCF\xC2";
constexpr const char* kOkCaption = "\xC8\xB7\xB6\xA8(&O)";  // 确定(&O)
constexpr int kNumberWidth = 10;
constexpr int kNameColumnWidth = 16;

// Covers leads up to 0xFE, thus also 0xF8 to 0xFE, which UnitClasses then splits off as
// user-defined.
bool IsGb2312Hanzi(unsigned lead, unsigned trail) {
    return lead >= 0xB0 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE;
}

bool IsGb2312Symbol(unsigned lead, unsigned trail) {
    return lead >= 0xA1 && lead <= 0xAF && trail >= 0xA1 && trail <= 0xFE;
}

// Takes in only pairs outside the two GB2312 areas: low leads with any trail from 0x40, high leads
// with trails up to 0xA0. Leads 0xA1 to 0xA9 are left out, so their low trails count as GBK but
// not as hanzi.
bool IsGbkHanzi(unsigned lead, unsigned trail) {
    if (trail == 0x7F) {
        return false;
    }
    return (lead >= 0x81 && lead <= 0xA0 && trail >= 0x40 && trail <= 0xFE) ||
           (lead >= 0xAA && lead <= 0xFE && trail >= 0x40 && trail <= 0xA0);
}

}  // namespace

namespace {

// The class of every double-byte unit, indexed by lead << 8 | trail, and the figure it adds to.
enum UnitClass : std::uint8_t {
    // Must stay 0: the table starts zeroed, and this class is tallied without entering any figure.
    kUnitNone,
    kUnitCode,
    kUnitGb2312,
    kUnitUserDefined,
    kUnitBox,
    kUnitGbk,
    kUnitGbkHanzi,
    kUnitClassCount,
};

// Built once, on the first call, and handed out by reference, so that counting costs one look-up
// per unit instead of a chain of range tests.
const std::array<std::uint8_t, 0x10000>& UnitClasses() {
    static const std::array<std::uint8_t, 0x10000> classes = [] {
        std::array<std::uint8_t, 0x10000> table{};
        for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
            for (unsigned trail = 0; trail <= 0xFF; ++trail) {
                std::uint8_t c = kUnitNone;
                // Code characters are tested first, so a pair that also lies in one of the ranges
                // below is counted as a code only.
                if (IsCodeChar(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))) {
                    c = kUnitCode;
                } else if (IsGb2312Hanzi(lead, trail)) {
                    // Example: 0xB0 0xA1 becomes kUnitGb2312, 0xF8 0xA1 kUnitUserDefined.
                    c = lead >= 0xF8 ? kUnitUserDefined : kUnitGb2312;
                } else if (IsGb2312Symbol(lead, trail)) {
                    // Symbols that are not box characters get no figure of their own; they show
                    // only in the text size and line length.
                    c = IsBoxChar(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)) ? kUnitBox
                                                                                                       : kUnitNone;
                } else {
                    // All remaining pairs land here, also those with a trail below 0x40 or equal
                    // to 0x7F, which go to kUnitGbk.
                    c = IsGbkHanzi(lead, trail) ? kUnitGbkHanzi : kUnitGbk;
                }
                table[lead << 8 | trail] = c;
            }
        }
        return table;
    }();
    return classes;
}

}  // namespace

// Tallies single bytes by value and double-byte units by class in one pass, then adds the tallies
// up into the figures, some of which overlap.
std::array<std::int64_t, 14> CZOLTDoc::CountStatistics() const {
    const std::array<std::uint8_t, 0x10000>& classes = UnitClasses();
    std::array<std::int64_t, 0x80> single{};
    std::array<std::int64_t, kUnitClassCount> units{};
    std::array<std::int64_t, kFigureCount> figures{};
    figures[kLines] = m_lines.GetSize();
    // The size starts at 1 and each line adds its bytes plus 2: two lines of 3 and 5 bytes give 1
    // + 5 + 7 = 13.
    figures[kTextSize] = 1;
    std::int64_t longest = -1;
    for (int line = 0; line < m_lines.GetSize(); ++line) {
        const std::string_view whole = m_lines.GetAt(line);
        // The first byte of a stored line holds its attributes, not text. The test for empty is
        // needed because substr(1) throws on an empty view.
        const std::string_view text = whole.empty() ? whole : whole.substr(1);
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t size = text.size();
        for (std::size_t i = 0; i < size;) {
            const unsigned lead = bytes[i];
            if (lead < 0x80) {
                ++single[lead];
                ++i;
            } else if (i + 1 < size) {
                ++units[classes[lead << 8 | bytes[i + 1]]];
                i += 2;
            } else {
                // A lead byte at the very end has no partner to index the table with. It enters no
                // character count, yet still counts in the line's size.
                break;
            }
        }
        figures[kTextSize] += static_cast<std::int64_t>(size) + 2;
        // Strictly greater, so the first of several equally long lines is the one reported.
        // Starting from -1 lets even an empty first line register.
        if (static_cast<std::int64_t>(size) > longest) {
            longest = static_cast<std::int64_t>(size);
            figures[kLongestLength] = longest;
            figures[kLongestLine] = line + 1;
        }
        // Only the low four bits tell the kind of line end; the high bits are masked off.
        figures[kSoftReturns] += (!whole.empty() && (static_cast<unsigned char>(whole[0]) & 0x0F) == LINE_SOFT) ? 1 : 0;
    }
    std::int64_t singles = 0;
    for (const std::int64_t n : single) {
        singles += n;
    }
    // SOFT_SPACE indexes the single-byte tally, so it has to be below 0x80. Blanks are taken out
    // of kSingleBytes below and therefore not counted twice.
    figures[kBlanks] = single[' '] + single[SOFT_SPACE];
    figures[kSoftSpaces] = single[SOFT_SPACE];
    figures[kSingleBytes] = singles - figures[kBlanks];
    figures[kCodes] = units[kUnitCode];
    // User-defined units are part of the GB2312 figure and, through it, of the hanzi total: one
    // unit 0xF8 0xA1 adds 1 to all three.
    figures[kGb2312Hanzi] = units[kUnitGb2312] + units[kUnitUserDefined];
    figures[kUserDefined] = units[kUnitUserDefined];
    figures[kBoxChars] = units[kUnitBox];
    figures[kGbkExtension] = units[kUnitGbk] + units[kUnitGbkHanzi];
    // kUnitGbk is left out here, since those pairs are not hanzi, though they do count in the GBK
    // figure.
    figures[kHanzi] = figures[kGb2312Hanzi] + units[kUnitGbkHanzi];
    if (figures[kLongestLength] == 0) {
        figures[kLongestLine] = 0;
    }
    return figures;
}

void CZOLTDoc::ShowStatistics() {
    const std::array<std::int64_t, kFigureCount> figures = CountStatistics();
    RecordFormRequest request;
    request.caption = kCaption;
    // Relies on names and figures sharing the index order of Figure.
    for (std::size_t i = 0; i < kFigureCount; ++i) {
        request.record.AddIntField(kFieldNames[i], kNumberWidth, kDbfNumeric, 0, static_cast<long>(figures[i]));
    }
    const std::string path = FileNameToGbk(GetPathName());
    request.record.AddTextField(kPathFieldName, static_cast<int>(path.size()) + 2, kDbfCharacter, 0, path);
    request.currentRecord = m_lines.GetSize();
    request.firstButtonCaption = kOkCaption;
    request.nameColumnWidth = kNameColumnWidth;
    // With no form service installed nothing is shown and the record is dropped.
    if (theTableServices().showRecordForm) {
        theTableServices().showRecordForm(*this, request);
    }
}
