/*
 * Turns a finished dialog result into the bytes to insert; the first matching flag decides, in the
 * order code character, text, page-level command.
 */
#include "document/print_code_result.h"

#include <algorithm>
#include <span>

#include "textlib/char_class.h"
#include "textlib/string_transforms.h"

std::string GetPrintCodeBytes(const PrintCodeResult& result) {
    // Checked before the cast below, which would turn a negative length into a huge one.
    if (result.length <= 0) {
        return {};
    }
    const auto length = std::min<std::size_t>(static_cast<std::size_t>(result.length), result.bytes.size());
    if ((result.flags & kPrintCodeChar) != 0) {
        if (length < 2) {
            return {};
        }
        std::array<char, 2> pair{};
        if (CodeToTextOrder(std::span<char, 2>(pair), std::span<const char, 2>(result.bytes.data(), 2)) ==
            0) {
            return {};
        }
        return std::string(pair.data(), 2);
    }
    if ((result.flags & (kPrintCodeText | kPrintCodeDateText)) != 0) {
        std::string text(result.bytes.data(), length);
        // The text ends at its first zero byte, or at the length where there is none.
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        if (ToHalfWidthPairs(text) <= 0) {
            return {};
        }
        return text;
    }
    if ((result.flags & kPrintCodePageLevel) != 0) {
        return std::string(result.bytes.data(), length);
    }
    return {};
}
