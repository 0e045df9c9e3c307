#pragma once
// Plain text that other programs write on this system, in the locale's UTF-8, and its GBK form in the
// document. Every character is checked both ways: a character has a GBK form only when its GBK bytes decode
// back to the same character, so that a text converted in and out again comes back byte for byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// True when the bytes are valid UTF-8 (no broken, overlong or surrogate sequence, nothing above U+10FFFF) and
// hold at least one multi-byte sequence. Text in GBK fails at its first double-byte character in nearly every
// case, so the check mostly ends within the first bytes; ASCII runs are passed 16 bytes at a time.
bool IsMultiByteUtf8(std::string_view bytes);

// Whether a file's text (all of its bytes from the start) is another program's UTF-8 text: IsMultiByteUtf8,
// and no byte 0x1A, which ends the text of this system's own files (and of DOS texts).
bool IsUtf8PlainText(std::string_view bytes);

// What the checks above find in a part of a text, on the calling thread, for a caller that goes through a
// long text in parts of its own: bytes are valid UTF-8 exactly when every part is, when each part begins
// where a character begins (a byte below 0x80, or 0xC0 and above). endMark: the part holds 0x1A (looked for
// only while the part is valid).
struct Utf8PartFindings {
    bool valid = true;
    bool multiByte = false;
    bool endMark = false;
};
Utf8PartFindings ScanUtf8Part(std::string_view bytes);

// Converts valid UTF-8 to GBK by the codec's table of exact forms (GbkRoundTrip), a run of ASCII copied as
// it is, a run of three-byte forms (nearly every Chinese character) two characters at a time.
class Utf8ToGbkConverter {
public:
    Utf8ToGbkConverter();

    // Appends the GBK form of utf8 to gbk and returns how many characters have none (each written as
    // kGbkDefaultChar). A broken sequence counts as one such character per byte.
    std::size_t Append(std::string_view utf8, std::string& gbk);

    // What Convert found: the characters without a GBK form, and the bytes of broken sequences (each written
    // as kGbkDefaultChar too).
    struct Findings {
        std::size_t missing = 0;
        std::size_t broken = 0;
    };
    // Writes the GBK form of utf8 to out, which has room for utf8.size() bytes (no character's GBK form is
    // longer than its UTF-8 one; all of that room may be written), adds to findings what it found and
    // returns the bytes of the form.
    std::size_t Convert(std::string_view utf8, char* out, Findings& findings);

    // What ConvertLine read and wrote.
    struct Line {
        std::size_t read = 0;     // the bytes of utf8 converted
        std::size_t written = 0;  // the bytes of their GBK form
        bool holdsNul = false;    // the bytes read hold a NUL
        bool holdsAt = false;     // they hold an '@'
    };
    // Convert up to the first CR, LF, TAB or 0x1A of utf8 (the byte at read, not converted), or all of it:
    // a line of a text and what reading it looks for besides its end, in one pass over its bytes.
    Line ConvertLine(std::string_view utf8, char* out, Findings& findings);

private:
    // GbkRoundTripTables::exactPair: per code point of the basic plane its exact pair, or 0.
    const std::uint16_t* m_forms;
    // GbkRoundTripTables::threeByteForm.
    const std::uint16_t* m_threeByteForms;
};

// The UTF-8 form of a GBK text when every character of it has one that converts back to the same bytes;
// false when a unit has none (a print-control code, a broken pair), with `at` its byte offset.
bool GbkToUtf8Exact(std::string_view gbk, std::string& utf8, std::size_t& at);
