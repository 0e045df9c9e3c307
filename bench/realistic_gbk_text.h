// Large GBK documents that look like what users keep: poems, prose paragraphs of every length up to the
// stored limit (hard lines, and paragraphs wrapped into lines), box-drawn tables with text in their
// cells, blank lines and lines of blanks, ASCII words and numbers, a print-control code here and there. The
// characters come from both halves of the code table: GB2312 (leads 0xA1-0xF7) and, in the extended
// document, the GBK characters of leads 0x81-0xA0 and 0xAA-0xFE, whose catalogue-looking pairs make this
// system save the document behind its special-text header line. The files are written the way this system
// saves them: behind the header line in text order, or without it in catalogue order.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "document/text_body.h"
#include "platform/api/file.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/utf8_text.h"
#include "textlib/char_class.h"
#include "textlib/line_limit.h"

namespace realistic {

class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t Next(std::uint32_t bound) {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<std::uint32_t>((m_state >> 16) % bound);
    }

private:
    std::uint64_t m_state;
};

enum class Characters {
    // GB2312 only, paragraphs wrapped into soft lines: this system's own document, saved in catalogue order
    // without the header line.
    Gb2312,
    // With GBK characters of every lead 0x81-0xFE, every line ended CR LF as in a text from elsewhere:
    // saved behind the header line.
    Extended,
    // Another program's text: the characters of Extended that have a UTF-8 form (no print-control code),
    // every line ended LF, no header line and no end mark; written in GBK and, with a second path, in UTF-8.
    OtherProgram,
};

// Writes a document file of at least totalBytes bytes (then the end mark) line by line as it generates it.
class DocumentWriter {
public:
    DocumentWriter(const std::string& path, Characters characters, std::uint64_t seed,
                   const std::string& utf8Path = {})
        : m_file(path, FileMode::Create),
          m_random(seed),
          m_extended(characters != Characters::Gb2312),
          m_other(characters == Characters::OtherProgram) {
        if (m_other && !utf8Path.empty()) {
            m_utf8File = std::make_unique<DiskFile>(utf8Path, FileMode::Create);
        }
        if (m_extended && !m_other) {
            m_out += kSpecialTextHeader;
            m_out += "\r\n";
        }
    }

    // Returns the bytes written.
    std::size_t Write(std::size_t totalBytes) {
        while (m_written + m_out.size() < totalBytes) {
            switch (m_random.Next(10)) {
                case 0:
                    Poem();
                    break;
                case 1:
                case 2:
                    Table();
                    break;
                case 3:
                    LongParagraph();
                    break;
                default:
                    WrappedParagraph();
                    break;
            }
            switch (m_random.Next(6)) {
                case 0:
                    Line("", false);
                    break;
                case 1:
                    Line(std::string(1 + m_random.Next(70), ' '), false);  // a line of blanks
                    break;
                default:
                    break;
            }
        }
        if (!m_other) {
            m_out.push_back('\x1A');
        }
        Flush(true);
        m_file.Close();
        if (m_utf8File) {
            m_utf8File->Close();
        }
        return m_written;
    }

    // The bytes of the UTF-8 file.
    std::size_t Utf8Written() const { return m_utf8Written; }

private:
    void Line(std::string text, bool soft) {
        if (!m_extended) {
            LineToCatalogOrder(std::span<char>(text.data(), text.size()));
        }
        if (m_other) {
            // Every pair that has no UTF-8 form of its own (an unassigned one) becomes 啊.
            std::string utf8;
            for (std::size_t at = 0; !GbkToUtf8Exact(text, utf8, at);) {
                text.replace(at, 2, "\xB0\xA1");
            }
        }
        m_out += text;
        m_out += m_other ? "\n" : soft ? "\r\r" : "\r\n";
        if (m_utf8File) {
            m_utf8Out += GbkToUtf8(text);
            m_utf8Out += "\n";
        }
        Flush(false);
    }

    void Flush(bool all) {
        if (all || m_out.size() >= (1u << 20)) {
            m_file.Write(m_out);
            m_written += m_out.size();
            m_out.clear();
            if (m_utf8File) {
                m_utf8File->Write(m_utf8Out);
                m_utf8Written += m_utf8Out.size();
                m_utf8Out.clear();
            }
        }
    }

    void Pair(std::string& out, std::uint32_t lead, std::uint32_t second) {
        out += static_cast<char>(lead);
        out += static_cast<char>(second);
    }

    // One character of running text.
    void Character(std::string& out) {
        const std::uint32_t what = m_random.Next(100);
        if (m_extended && what < 6) {
            // The extension: leads 0x81-0xA0 with second bytes 0x40-0xFE, leads 0xAA-0xFE with 0x40-0xA0.
            const bool low = m_random.Next(2) == 0;
            const std::uint32_t lead = low ? 0x81 + m_random.Next(0x20) : 0xAA + m_random.Next(0x55);
            const std::uint32_t second = low ? 0x40 + m_random.Next(0xBF) : 0x40 + m_random.Next(0x61);
            Pair(out, lead, second == 0x7F ? 0x80 : second);
        } else if (what < 70) {
            // Level 1, the first rows more often.
            Pair(out, 0xB0 + (m_random.Next(4) == 0 ? m_random.Next(0x28) : m_random.Next(8)),
                 0xA1 + m_random.Next(0x5E));
        } else if (what < 82) {
            Pair(out, 0xD8 + m_random.Next(0x20), 0xA1 + m_random.Next(0x5E));  // level 2
        } else if (what < 94) {
            static const char* const kPunctuation[] = {"\xA3\xAC", "\xA1\xA3", "\xA1\xA2", "\xA3\xBA",
                                                       "\xA3\xBB", "\xA3\xBF", "\xA3\xA1", "\xA1\xB0",
                                                       "\xA1\xB1", "\xA1\xB6", "\xA1\xB7", "\xA3\xA8"};
            out += kPunctuation[m_random.Next(12)];
        } else if (what < 98) {
            out += std::to_string(m_random.Next(3000));
        } else {
            static const char* const kWords[] = {" ZOLT ", " PC ", " OK ", " GB ", " Windows ", " A4 "};
            out += kWords[m_random.Next(6)];
        }
    }

    // Running text up to length bytes, ending on a whole character.
    std::string Text(std::size_t length) {
        std::string out;
        while (out.size() + 8 < length) {
            if (m_random.Next(60) == 0 && !m_other) {
                // A print-control code in text order (a size, a font, a colour, a spacing), of the kinds
                // whose parameters 0x80-0x9F are all codes this system writes, so that the file saved in
                // catalogue order reads as this system's own.
                static constexpr std::uint32_t kCommands[] = {0x21, 0x23, 0x24, 0x28, 0x32, 0x33, 0x37,
                                                              0x38, 0x39, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
                const std::uint32_t parameter = 0x80 + m_random.Next(0x20);
                const auto kinds = static_cast<std::uint32_t>(std::size(kCommands));
                Pair(out, parameter, kCommands[m_random.Next(kinds)]);
            } else {
                Character(out);
            }
        }
        while (out.size() + 2 <= length) {
            Pair(out, 0xB0 + m_random.Next(8), 0xA1 + m_random.Next(0x5E));
        }
        return out;
    }

    // A centred title, then lines of two five- or seven-character halves.
    void Poem() {
        std::string title(20 + m_random.Next(10), ' ');
        title += Text(4 + 2 * m_random.Next(6));
        Line(title, false);
        const std::uint32_t per = m_random.Next(2) == 0 ? 5 : 7;
        for (std::uint32_t line = 0, count = 4 + 4 * m_random.Next(3); line < count; ++line) {
            std::string text;
            for (int half = 0; half < 2; ++half) {
                for (std::uint32_t i = 0; i < per; ++i) {
                    Pair(text, 0xB0 + m_random.Next(0x28), 0xA1 + m_random.Next(0x5E));
                }
                text += half == 0 ? "\xA3\xAC" : "\xA1\xA3";
            }
            Line(text, false);
        }
    }

    // A paragraph on one hard line of any length up to the stored limit, long ones rarer.
    void LongParagraph() {
        const std::uint32_t u = m_random.Next(1001);
        const std::size_t length =
            2 + static_cast<std::size_t>(u) * u / 1000 * u / 1000 * (kMaxLineText - 2) / 1000;
        Line("    " + Text(length - std::min<std::size_t>(length, 4)), false);
    }

    // A paragraph wrapped at a right bound: soft lines (hard ones in the extended text), then a shorter hard
    // one.
    void WrappedParagraph() {
        const std::size_t bound = 60 + m_random.Next(20);
        for (std::uint32_t line = 0, lines = m_random.Next(8); line < lines; ++line) {
            Line((line == 0 ? "    " : "") + Text(bound - (line == 0 ? 4 : 0)), !m_extended);
        }
        Line(Text(2 + m_random.Next(static_cast<std::uint32_t>(bound))), false);
    }

    // A box-drawn table: a top rule, rows of cells between rules, a bottom rule.
    void Table() {
        const std::uint32_t columns = 2 + m_random.Next(6);
        const std::uint32_t width = 2 * (2 + m_random.Next(6));  // bytes of a cell
        auto rule = [&](const char* left, const char* middle, const char* right) {
            std::string text = left;
            for (std::uint32_t c = 0; c < columns; ++c) {
                for (std::uint32_t i = 0; i < width; i += 2) {
                    text += "\xA9\xA4";  // horizontal rule
                }
                text += c + 1 < columns ? middle : right;
            }
            Line(text, false);
        };
        rule("\xA9\xB0", "\xA9\xD0", "\xA9\xB4");
        for (std::uint32_t row = 0, rows = 2 + m_random.Next(12); row < rows; ++row) {
            if (row > 0) {
                rule("\xA9\xC0", "\xA9\xE0", "\xA9\xC8");
            }
            std::string text = "\xA9\xA6";
            for (std::uint32_t c = 0; c < columns; ++c) {
                std::string cell = m_random.Next(3) == 0 ? std::to_string(m_random.Next(100000))
                                                         : Text(width - 2 * m_random.Next(width / 2));
                cell.resize(width, ' ');
                text += cell + "\xA9\xA6";
            }
            Line(text, false);
        }
        rule("\xA9\xB8", "\xA9\xD8", "\xA9\xBC");
    }

    DiskFile m_file;
    Random m_random;
    bool m_extended;
    bool m_other;
    std::string m_out;
    std::size_t m_written = 0;
    std::unique_ptr<DiskFile> m_utf8File;
    std::string m_utf8Out;
    std::size_t m_utf8Written = 0;
};

// Writes the document file; returns its size.
inline std::size_t WriteDocumentFile(const std::string& path, std::size_t totalBytes, Characters characters,
                                     std::uint64_t seed = 1) {
    DocumentWriter writer(path, characters, seed);
    return writer.Write(totalBytes);
}

// Writes another program's text (Characters::OtherProgram) of at least totalBytes bytes in GBK to gbkPath
// and the same text in UTF-8 to utf8Path; returns the sizes of the two files.
inline std::pair<std::size_t, std::size_t> WriteOtherProgramsText(const std::string& gbkPath,
                                                                  const std::string& utf8Path,
                                                                  std::size_t totalBytes, std::uint64_t seed = 1) {
    DocumentWriter writer(gbkPath, Characters::OtherProgram, seed, utf8Path);
    const std::size_t gbk = writer.Write(totalBytes);
    return {gbk, writer.Utf8Written()};
}

}  // namespace realistic
