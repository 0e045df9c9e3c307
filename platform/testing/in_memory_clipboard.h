// A clipboard for tests. It stores what a real clipboard would hold (UTF-8 text for other programs, wrapped
// private data), so tests see the conversions and the process check; it installs itself as the current
// clipboard while it lives. Other programs and other running copies are played by the Other... calls.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/api/clipboard.h"

class InMemoryClipboard : public Clipboard {
public:
    InMemoryClipboard();
    ~InMemoryClipboard() override;
    InMemoryClipboard(const InMemoryClipboard&) = delete;
    InMemoryClipboard& operator=(const InMemoryClipboard&) = delete;

    bool Set(const ClipboardContents& contents) override;
    bool HasText() override { return m_utf8Text.has_value(); }
    std::optional<std::string> Text() override;
    bool HasPrivate(ClipboardFormat format) override { return Private(format).has_value(); }
    std::optional<std::string> Private(ClipboardFormat format) override;

    // While failing, Set fails and changes nothing (a clipboard another program keeps open).
    void SetFailing(bool failing) { m_failing = failing; }
    // Another program copies UTF-8 text: the clipboard then holds only that.
    void OtherProgramCopies(std::string utf8);
    // Another running copy of the program puts private data (under its own token) and GBK text.
    void OtherInstanceCopies(ClipboardFormat format, std::string payload, std::optional<std::string> gbkText);
    // The text as another program reads it.
    const std::optional<std::string>& OtherProgramText() const { return m_utf8Text; }
    int SetCount() const { return m_setCount; }

private:
    Clipboard* m_previous;
    std::optional<std::string> m_utf8Text;
    std::map<ClipboardFormat, std::string> m_stored;  // wrapped, as on a real clipboard
    bool m_failing = false;
    int m_setCount = 0;
};
