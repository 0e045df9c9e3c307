#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "controls/command_table.h"

// Code sequences: what a key binding or a menu item runs.
//
// Stored form, as 16-bit little-endian words: command codes one after the other, then a zero word. The code
// "9I" is followed by a word n and n bytes of text, then one pad byte when n is odd, so that the next code
// starts on an even offset. The elements of a sequence take at most kMaxSequenceBytes bytes.
inline constexpr std::size_t kMaxSequenceBytes = 1998;

// One element of a sequence: a command code, or kStringCode with the text to type (exactly its stored count).
struct SequenceElement {
    CommandCode code = 0;
    std::string_view text;
};

// A stored sequence. Owned by CCodeSequenceArray; bindings and menu items point to it.
class CodeSequence {
public:
    // elements: the stored elements without the terminator (an even number of bytes).
    explicit CodeSequence(std::span<const std::uint8_t> elements);

    // The stored elements without the terminating zero word.
    std::span<const std::uint8_t> Elements() const { return {m_bytes.data(), m_bytes.size() - 2}; }
    // The elements decoded in order. A text element's count that runs past the stored bytes ends the list.
    std::vector<SequenceElement> Decode() const;

private:
    std::vector<std::uint8_t> m_bytes;  // elements, then the zero word
};

// Collects the elements of one sequence while keeping the size limit.
class CodeSequenceBuilder {
public:
    // Whether another element may be collected: fewer than kMaxSequenceBytes bytes so far.
    bool HasRoom() const { return m_bytes.size() < kMaxSequenceBytes; }
    // Appends a code; false (nothing appended) when the sequence is full.
    bool AppendCommand(CommandCode code);
    // Appends "9I", the count and the text, then padByte when the count is odd; false (nothing appended) when
    // the element would take the sequence past kMaxSequenceBytes. The text must not be empty.
    bool AppendText(std::string_view text, char padByte);

    std::size_t Size() const { return m_bytes.size(); }
    bool IsEmpty() const { return m_bytes.empty(); }
    std::span<const std::uint8_t> Bytes() const { return m_bytes; }

private:
    void AppendWord(std::uint16_t word);

    std::vector<std::uint8_t> m_bytes;
};

// The characters of a "9I" text as they are typed one by one: a byte of 0x80 or above together with the next
// byte of the text, any other byte alone. A lead byte that ends the text has no partner inside it and is
// dropped, never paired with whatever follows the text in the stored sequence.
std::vector<std::string_view> SplitTypedCharacters(std::string_view text);

// The owner of every code sequence of the bindings and menu items (theCodeSequences). Sequences keep their
// address until RemoveAll or destruction, which free them last to first.
class CCodeSequenceArray {
public:
    CCodeSequenceArray() = default;
    CCodeSequenceArray(const CCodeSequenceArray&) = delete;
    CCodeSequenceArray& operator=(const CCodeSequenceArray&) = delete;
    ~CCodeSequenceArray() { RemoveAll(); }

    // Stores a copy of the elements with the terminating zero word and returns it.
    const CodeSequence* AddCopy(std::span<const std::uint8_t> elements);
    int GetCount() const { return static_cast<int>(m_sequences.size()); }
    const CodeSequence* GetAt(int index) const;
    void RemoveAll();

private:
    std::vector<std::unique_ptr<CodeSequence>> m_sequences;
};

// The process-wide owner, built on first use.
CCodeSequenceArray& theCodeSequences();
