/*
 * Stores command sequences as bytes, builds them under a size limit and decodes them again.
 * CodeSequenceBuilder collects the elements, CCodeSequenceArray::AddCopy turns its bytes into an
 * owned CodeSequence, and Decode walks that back into codes and texts.
 */
#include "controls/code_sequence.h"

#include <cassert>

namespace {

// The caller must make sure that offset + 1 is inside the span. The bytes 0x31 0x30 give 0x3031.
std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

}  // namespace

CodeSequence::CodeSequence(std::span<const std::uint8_t> elements)
    : m_bytes(elements.begin(), elements.end()) {
    assert(elements.size() % 2 == 0);
    // Elements() subtracts these two bytes from the size, so even an empty sequence must have
    // them.
    m_bytes.push_back(0);
    m_bytes.push_back(0);
}

std::vector<SequenceElement> CodeSequence::Decode() const {
    const std::span<const std::uint8_t> bytes = Elements();
    std::vector<SequenceElement> elements;
    std::size_t offset = 0;
    while (offset + 2 <= bytes.size()) {
        const CommandCode code = ReadWord(bytes, offset);
        offset += 2;
        if (code == 0) {
            break;
        }
        if (code != kStringCode) {
            elements.push_back({code, {}});
            continue;
        }
        if (offset + 2 > bytes.size()) {
            break;
        }
        const std::size_t count = ReadWord(bytes, offset);
        offset += 2;
        if (offset + count > bytes.size()) {
            break;
        }
        // The text is a view into m_bytes, not a copy, so the decoded list must not outlive this
        // sequence.
        elements.push_back({code, {reinterpret_cast<const char*>(bytes.data() + offset), count}});
        // A count of 3 advances by 4, past the pad byte, to the next even offset.
        offset += count + count % 2;
    }
    return elements;
}

void CodeSequenceBuilder::AppendWord(std::uint16_t word) {
    m_bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    m_bytes.push_back(static_cast<std::uint8_t>(word >> 8));
}

bool CodeSequenceBuilder::AppendCommand(CommandCode code) {
    if (m_bytes.size() + 2 > kMaxSequenceBytes) {
        return false;
    }
    AppendWord(code);
    return true;
}

bool CodeSequenceBuilder::AppendText(std::string_view text, char padByte) {
    assert(!text.empty());
    const std::size_t padded = text.size() + text.size() % 2;
    // A text of 5 bytes needs 10: code, count, text and pad. The limit also keeps the count within
    // 16 bits.
    if (m_bytes.size() + 4 + padded > kMaxSequenceBytes) {
        return false;
    }
    AppendWord(kStringCode);
    AppendWord(static_cast<std::uint16_t>(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    if (text.size() % 2 != 0) {
        m_bytes.push_back(static_cast<std::uint8_t>(padByte));
    }
    return true;
}

std::vector<std::string_view> SplitTypedCharacters(std::string_view text) {
    std::vector<std::string_view> characters;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool lead = static_cast<unsigned char>(text[i]) >= 0x80;
        if (!lead) {
            characters.push_back(text.substr(i, 1));
            i += 1;
        } else if (i + 1 < text.size()) {
            // The second byte is taken whatever its value, since a GBK trail byte can lie below
            // 0x80. The views point into the caller's text.
            characters.push_back(text.substr(i, 2));
            i += 2;
        } else {
            break;
        }
    }
    return characters;
}

const CodeSequence* CCodeSequenceArray::AddCopy(std::span<const std::uint8_t> elements) {
    // Each sequence has its own allocation, so growth of the vector moves the pointers and not the
    // sequences.
    m_sequences.push_back(std::make_unique<CodeSequence>(elements));
    return m_sequences.back().get();
}

const CodeSequence* CCodeSequenceArray::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return m_sequences[static_cast<std::size_t>(index)].get();
}

void CCodeSequenceArray::RemoveAll() {
    // Popping one at a time fixes the last-to-first order, which clear() would not promise.
    while (!m_sequences.empty()) {
        m_sequences.pop_back();
    }
}

CCodeSequenceArray& theCodeSequences() {
    static CCodeSequenceArray sequences;
    return sequences;
}
