// The system clipboard through Qt: text as text/plain (UTF-8), each private format as its own MIME type
// "application/x-zolt98-" followed by the percent-encoded registered name.
#pragma once

#include <QString>

#include "platform/api/clipboard.h"

class QtClipboard : public Clipboard {
public:
    bool Set(const ClipboardContents& contents) override;
    bool HasText() override;
    std::optional<std::string> Text() override;
    bool HasPrivate(ClipboardFormat format) override { return Private(format).has_value(); }
    std::optional<std::string> Private(ClipboardFormat format) override;

    // The MIME type of a registered format; empty for an unregistered id.
    static QString MimeTypeOf(ClipboardFormat format);
};
