#pragma once
// Document lines written readably for the editing-command tests: UTF-8 text converted to GBK, with "~" for a
// soft space 0x7F, "{A}" for the half-width pair of an ASCII character and "{#}" for a code character
// (0x81 0x21); a leading "S:" marks a soft return. Dumps use the same notation, lines joined by "|".

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "doc_test_support.h"
#include "platform/api/gbk_codec.h"

namespace notation {

inline std::string Gbk(std::string_view readable) {
    std::string out;
    std::string plain;
    auto flush = [&] {
        out += Utf8ToGbk(plain);
        plain.clear();
    };
    for (std::size_t i = 0; i < readable.size(); ++i) {
        const char c = readable[i];
        if (c == '~') {
            flush();
            out.push_back('\x7F');
        } else if (c == '{' && i + 2 < readable.size() && readable[i + 2] == '}') {
            flush();
            if (readable[i + 1] == '#') {
                out += "\x81\x21";
            } else {
                out.push_back(static_cast<char>(readable[i + 1] | 0x80));
                out.push_back('\x29');
            }
            i += 2;
        } else {
            plain.push_back(c);
        }
    }
    flush();
    return out;
}

inline std::string Readable(std::string_view gbk) {
    std::string out;
    for (std::size_t i = 0; i < gbk.size();) {
        const auto c = static_cast<unsigned char>(gbk[i]);
        if (c == 0x7F) {
            out += '~';
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (i + 1 < gbk.size()) {
            const auto t = static_cast<unsigned char>(gbk[i + 1]);
            if (t == 0x29) {
                out += '{';
                out += static_cast<char>(c & 0x7F);
                out += '}';
            } else if (t >= 0x21 && t <= 0x3F) {
                out += "{#}";
            } else {
                out += GbkToUtf8(gbk.substr(i, 2));
            }
            i += 2;
        } else {
            out += "<lone>";
            ++i;
        }
    }
    return out;
}

inline void SetLines(CZOLTDoc& doc, const std::vector<std::string>& lines) {
    std::vector<std::string> converted;
    for (const std::string& line : lines) {
        converted.push_back(line.rfind("S:", 0) == 0 ? "S:" + Gbk(line.substr(2)) : Gbk(line));
    }
    doctest::SetLines(doc, converted);
}

inline std::string Dump(const CZOLTDoc& doc) {
    std::string out;
    for (int i = 0; i < doc.Lines().GetSize(); ++i) {
        const std::string line(doc.Lines().GetAt(i));
        out += i > 0 ? "|" : "";
        out += (!line.empty() && (line[0] & 0x0F) == 0x0D) ? "S:" : "";
        out += Readable(std::string_view(line).substr(1));
    }
    return out;
}

inline std::vector<std::string> Lines(const CZOLTDoc& doc) {
    std::vector<std::string> lines;
    for (int i = 0; i < doc.Lines().GetSize(); ++i) {
        lines.emplace_back(doc.Lines().GetAt(i));
    }
    return lines;
}

// Runs the edit as one undo group, then checks that Undo gives back the lines before it and Redo those after
// it, byte for byte; the document is left as after the edit.
inline void EditAndCheckUndo(CZOLTDoc& doc, const std::function<void()>& edit) {
    const std::vector<std::string> before = Lines(doc);
    doc.BeginUndoGroup(0, 0);
    edit();
    doc.EndUndoGroup(0, 0);
    const std::vector<std::string> after = Lines(doc);
    const BlockState block = doc.Block();
    int line = 0;
    int caret = 0;
    if (after != before) {
        doc.Undo(line, caret);
        EXPECT_EQ(Lines(doc), before) << "undo";
        doc.Redo(line, caret);
        EXPECT_EQ(Lines(doc), after) << "redo";
    }
    doc.SetBlock(block);
}

}  // namespace notation
