// The line functions of the text library on one line of up to 2010 bytes: code-order conversion, cleaning,
// tab expansion, trimming and fitting, line breaking, justification and the column helpers. Each keeps the
// contract its header states.

#include <algorithm>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"
#include "textlib/line_limit.h"
#include "textlib/string_transforms.h"

namespace {

std::span<char> Span(std::string& text) {
    return {text.data(), text.size()};
}

// Whether the last character is a blank or a filler (a pair may end in 0x20 as its second byte).
bool EndsWithBlank(std::string_view text) {
    return !text.empty() && IsBlank(static_cast<unsigned char>(text.back())) &&
           IsCharStart(text, static_cast<std::ptrdiff_t>(text.size() - 1)) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::Text(data, size);
    const std::uint8_t choice = fuzz::TakeByte(input);
    // A document line holds no NUL, and these functions take a NUL as the end of the text.
    const std::string line(input.substr(0, std::min(input.find('\0'), kMaxLineText)));
    const int width = 1 + static_cast<int>(choice) * 8;

    // Text order to catalogue order and back restores a line that held no catalogue-order codes.
    if (!HasCatalogOrderCodes(line)) {
        std::string converted = line;
        LineToCatalogOrder(Span(converted));
        LineToTextOrder(Span(converted));
        FUZZ_CHECK(converted == line);
    }
    std::string old = line;
    ConvertOldVersionCodes(Span(old), (choice & 1) != 0 ? OldShapeMode::Set : OldShapeMode::Clear);
    FUZZ_CHECK(old.size() == line.size());

    std::string cleaned = line;
    CleanImportedText(cleaned);
    for (const char c : cleaned) {
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x1B);
    }

    std::string expanded = line;
    ExpandTabs(expanded, static_cast<int>(kMaxLineText), 0);
    FUZZ_CHECK(expanded.size() <= std::max(line.size(), kMaxLineText));

    std::string trimmed = line;
    TrimTrailingBlanks(trimmed);
    FUZZ_CHECK(!EndsWithBlank(trimmed));
    FUZZ_CHECK(line.compare(0, trimmed.size(), trimmed) == 0);

    std::string fitted = line + line;
    const std::string tail = FitLineText(fitted);
    FUZZ_CHECK(fitted.size() <= kMaxLineText && !EndsWithBlank(fitted));
    FUZZ_CHECK((line + line).compare(0, fitted.size(), fitted) == 0);

    std::string broken = line;
    const int at =
        FindLineBreak(broken, width, (choice & 2) != 0 ? HangingPunctuation::On : HangingPunctuation::Off);
    FUZZ_CHECK(at >= 0 && static_cast<std::size_t>(at) <= broken.size());
    FUZZ_CHECK(broken.size() + 1 >= line.size() && broken.size() <= line.size());

    std::string justified = line;
    JustifyLine(justified, static_cast<int>(justified.size()), width);
    FUZZ_CHECK(static_cast<std::size_t>(width) > line.size()
                   ? justified.size() >= static_cast<std::size_t>(width)
                   : justified.size() == line.size());

    int shownWidth = -1;
    const int measured = MeasureTextWidth(line, shownWidth);
    FUZZ_CHECK(measured >= 0 && shownWidth >= 0);
    for (int column = 0; column <= width; column += 7) {
        const int position = ColumnToBytePos(line, column);
        FUZZ_CHECK(position >= 0);
        for (const CodeDisplay codes : {CodeDisplay::Hidden, CodeDisplay::Shown}) {
            FUZZ_CHECK(ColumnToByte(line, column, codes) >= 0);
        }
    }
    int start = 0;
    int length = 0;
    if (GetCellAt(line, width, start, length) > 0) {
        FUZZ_CHECK(start >= 0 && length >= 0);
    }
    return 0;
}
