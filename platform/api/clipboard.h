// The system clipboard as the program uses it: plain text, which the program gives and takes as GBK bytes
// with CR LF line ends and other programs see as UTF-8 text with LF line ends, and private formats by
// registered name. Private data carries a token of the process that put it there, and only that process gets
// it back: what another running copy of the program left (a marker that points into its own block buffer)
// reads as absent, never as this process's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using ClipboardFormat = std::uint32_t;

// Formats share the id space of registered message names, as on the system the program comes from: the same
// name always gives the same id; 0 for an empty name.
ClipboardFormat RegisterClipboardFormat(std::string_view name);

struct ClipboardContents {
    std::optional<std::string> text;  // GBK, without an ending NUL
    std::vector<std::pair<ClipboardFormat, std::string>> privateData;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Empties the clipboard and puts all the contents on it at once. False when the clipboard cannot be
    // taken; it then keeps its former contents.
    virtual bool Set(const ClipboardContents& contents) = 0;
    virtual bool HasText() = 0;
    // The text as GBK bytes, up to a NUL; characters without a GBK form become '?'.
    virtual std::optional<std::string> Text() = 0;
    // Present only when this process put the format there.
    virtual bool HasPrivate(ClipboardFormat format) = 0;
    virtual std::optional<std::string> Private(ClipboardFormat format) = 0;
};

Clipboard* CurrentClipboard();
void SetCurrentClipboard(Clipboard* clipboard);

// The conversions every clipboard uses. To other programs: the GBK text up to a NUL, decoded, with CR LF as
// LF. From them: the UTF-8 text up to a NUL, encoded, with each LF not after a CR written as CR LF.
std::string ClipboardTextToUtf8(std::string_view gbk);
std::string ClipboardTextFromUtf8(std::string_view utf8);

// Private data as stored on the clipboard: this process's token, then the payload. Unwrap gives the payload
// back only for data wrapped by this process.
std::string WrapPrivateData(std::string_view payload);
std::optional<std::string> UnwrapPrivateData(std::string_view stored);
// The token length and the wrapping of a payload under another token (for tests that play another process).
inline constexpr std::size_t kProcessTokenSize = 16;
std::string WrapPrivateDataWithToken(std::string_view token, std::string_view payload);
