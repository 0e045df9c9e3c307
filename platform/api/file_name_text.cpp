#include "platform/api/file_name_text.h"

#include "platform/api/gbk_codec.h"

namespace {

bool IsValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const Utf8Char c = Utf8Decode(bytes);
        // Utf8Decode reads a broken sequence as U+FFFD of one byte; a real U+FFFD takes three.
        if (c.codePoint == kReplacementChar && c.byteCount == 1) {
            return false;
        }
        bytes.remove_prefix(c.byteCount);
    }
    return true;
}

}  // namespace

std::string FileNameToGbk(std::string_view name) {
    return IsValidUtf8(name) ? Utf8ToGbk(name) : std::string(name);
}

std::string FileNameToUtf8(std::string_view name) {
    return IsValidUtf8(name) ? std::string(name) : GbkToUtf8(name);
}

std::string GbkToFileName(std::string_view gbk) {
    return GbkToUtf8(gbk);
}
