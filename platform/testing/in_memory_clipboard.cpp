/*
 * Holds one copied state at a time, text as UTF-8 and private data in its wrapped form, and
 * converts on the way in and out. Set and the two calls that play other programs each replace the
 * whole state, so nothing from an earlier copy lingers.
 */
#include "platform/testing/in_memory_clipboard.h"

#include <utility>

InMemoryClipboard::InMemoryClipboard() : m_previous(CurrentClipboard()) {
    SetCurrentClipboard(this);
}

InMemoryClipboard::~InMemoryClipboard() {
    SetCurrentClipboard(m_previous);
}

bool InMemoryClipboard::Set(const ClipboardContents& contents) {
    // Checked first, so a failed Set keeps the old contents and is not counted.
    if (m_failing) {
        return false;
    }
    ++m_setCount;
    m_utf8Text.reset();
    m_stored.clear();
    if (contents.text) {
        m_utf8Text = ClipboardTextToUtf8(*contents.text);
    }
    for (const auto& [format, payload] : contents.privateData) {
        m_stored[format] = WrapPrivateData(payload);
    }
    return true;
}

std::optional<std::string> InMemoryClipboard::Text() {
    if (!m_utf8Text) {
        return std::nullopt;
    }
    return ClipboardTextFromUtf8(*m_utf8Text);
}

std::optional<std::string> InMemoryClipboard::Private(ClipboardFormat format) {
    auto found = m_stored.find(format);
    if (found == m_stored.end()) {
        return std::nullopt;
    }
    return UnwrapPrivateData(found->second);
}

void InMemoryClipboard::OtherProgramCopies(std::string utf8) {
    m_stored.clear();
    m_utf8Text = std::move(utf8);
}

void InMemoryClipboard::OtherInstanceCopies(ClipboardFormat format, std::string payload,
                                            std::optional<std::string> gbkText) {
    m_stored.clear();
    m_utf8Text.reset();
    if (gbkText) {
        m_utf8Text = ClipboardTextToUtf8(*gbkText);
    }
    // Wrapped under a fixed token instead of through WrapPrivateData, so that the data carries
    // another process's mark.
    m_stored[format] = WrapPrivateDataWithToken(std::string(kProcessTokenSize, '\x5A'), payload);
}
