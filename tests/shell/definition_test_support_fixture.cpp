/*
 * Writes a definition text to disk, loads it into lists of its own and turns the results into
 * UTF-8 text a test can compare. LoadText converts to GBK and passes on to LoadBytes, which writes
 * the file and passes on to LoadFile; that one runs the loader and gathers announcements and error
 * lines. The dump methods read the filled lists afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/api/gbk_codec.h"
#include "tests/shell/definition_test_support.h"

namespace definition_test {

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

namespace {

std::string Visible(const std::string& gbk) {
    std::string text = GbkToUtf8(gbk);
    // The search goes on two characters further, past the backslash and t just put in: a TAB at 1
    // becomes characters 1 and 2, and the next search starts at 3.
    for (std::size_t at = text.find('\t'); at != std::string::npos; at = text.find('\t', at + 2)) {
        text.replace(at, 1, "\\t");
    }
    return text;
}

}  // namespace

std::string DumpSequence(const CodeSequence* sequence) {
    if (sequence == nullptr) {
        return "-";
    }
    std::string text;
    for (const SequenceElement& element : sequence->Decode()) {
        text += text.empty() ? "" : " ";
        text += element.code == kStringCode ? "'" + Visible(std::string(element.text)) + "'"
                                            : CommandCodeText(element.code);
    }
    return text;
}

std::string LoadedDefinition::DumpItems() const {
    std::string dump;
    for (int i = 0; i < items.GetCount(); ++i) {
        const MenuItem& item = *items.GetAt(i);
        dump += std::to_string(item.level) + " " + std::to_string(item.flags);
        dump += " " + (item.text ? Visible(*item.text) : "(separator)");
        if (item.help) {
            dump += " #" + Visible(*item.help);
        }
        if (item.codes != nullptr) {
            dump += " =" + DumpSequence(item.codes);
        }
        dump += "\n";
    }
    return dump;
}

std::string LoadedDefinition::DumpBindings() const {
    std::string dump;
    for (int i = 0; i < bindings.GetCount(); ++i) {
        const KeyBinding& binding = *bindings.GetAt(i);
        // A zero ends the keys of a binding that does not fill the array; a full one has no zero,
        // so the size is checked first.
        for (std::size_t k = 0; k < binding.keys.size() && binding.keys[k] != 0; ++k) {
            dump += (k > 0 ? "," : "") + KeyValueToName(binding.keys[k]);
        }
        dump += " =" + DumpSequence(binding.sequence) + "\n";
    }
    return dump;
}

void LoadFile(LoadedDefinition& loaded, const std::string& path, const std::string& fallbackFolder) {
    DefinitionErrorFile errors(path, fallbackFolder, [&loaded](const std::string& text) {
        loaded.announcements.push_back(GbkToUtf8(text));
    });
    LoadMenuDefinition(path, loaded.Targets(), errors);
    // Closed before its bytes are read back from disk below.
    errors.Close();
    if (errors.ErrorFilePath().empty()) {
        return;
    }
    const std::string bytes = ReadFileBytes(errors.ErrorFilePath());
    // The first CR LF ends the path line. The pair that closes one error line opens the next, and
    // text after the last pair is not taken.
    std::size_t start = bytes.find("\r\n");
    while (start != std::string::npos) {
        const std::size_t end = bytes.find("\r\n", start + 2);
        if (end == std::string::npos) {
            break;
        }
        loaded.errors.push_back(GbkToUtf8(bytes.substr(start + 2, end - start - 2)));
        start = end;
    }
}

void LoadBytes(LoadedDefinition& loaded, const std::string& bytes) {
    ScratchFolder folder;
    const std::string path = folder.Write("ZOLT98.PRO", bytes);
    LoadFile(loaded, path, (folder.Path() / "config").string());
}

void LoadText(LoadedDefinition& loaded, const std::string& utf8Text) {
    std::string bytes;
    std::istringstream lines(utf8Text);
    for (std::string line; std::getline(lines, line);) {
        // getline drops the LF, so a last line without one gets CR LF too.
        bytes += Utf8ToGbk(line) + "\r\n";
    }
    LoadBytes(loaded, bytes);
}

}  // namespace definition_test
