/*
 * Converts text between the program's GBK with CR LF and the UTF-8 with LF of other programs, and
 * marks private data with a token of this process. Wrapping puts the token in front of the
 * payload, and unwrapping compares and strips it.
 */
#include "platform/api/clipboard.h"

#include <array>
#include <random>

#include "platform/api/gbk_codec.h"
#include "platform/api/message.h"

namespace {

Clipboard* theClipboard = nullptr;

// Random per process; never written anywhere but into this process's own clipboard data.
const std::string& ProcessToken() {
    // Made once, at the first call, and kept for the life of the process; a new token would make
    // data wrapped earlier unreadable.
    static const std::string token = [] {
        std::random_device source;
        std::string bytes(kProcessTokenSize, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(source() & 0xFF);
        }
        return bytes;
    }();
    return token;
}

std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

}  // namespace

ClipboardFormat RegisterClipboardFormat(std::string_view name) {
    return RegisterMessageName(name);
}

Clipboard* CurrentClipboard() {
    return theClipboard;
}

void SetCurrentClipboard(Clipboard* clipboard) {
    theClipboard = clipboard;
}

std::string ClipboardTextToUtf8(std::string_view gbk) {
    std::string utf8 = GbkToUtf8(UpToNul(gbk));
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays.
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
            continue;
        }
        out.push_back(utf8[i]);
    }
    return out;
}

std::string ClipboardTextFromUtf8(std::string_view utf8) {
    std::string gbk = Utf8ToGbk(UpToNul(utf8));
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 16);
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        // A byte scan is enough because the second byte of a GBK character is never as low as CR
        // or LF. "a\nb\r\nc" becomes "a\r\nb\r\nc".
        if (gbk[i] == '\n' && (i == 0 || gbk[i - 1] != '\r')) {
            out.push_back('\r');
        }
        out.push_back(gbk[i]);
    }
    return out;
}

std::string WrapPrivateDataWithToken(std::string_view token, std::string_view payload) {
    std::string stored(token);
    stored.append(payload);
    return stored;
}

std::string WrapPrivateData(std::string_view payload) {
    return WrapPrivateDataWithToken(ProcessToken(), payload);
}

std::optional<std::string> UnwrapPrivateData(std::string_view stored) {
    // The size check comes first. Data of exactly the token's length unwraps to an empty payload,
    // which differs from nullopt.
    if (stored.size() < kProcessTokenSize || stored.substr(0, kProcessTokenSize) != ProcessToken()) {
        return std::nullopt;
    }
    return std::string(stored.substr(kProcessTokenSize));
}
