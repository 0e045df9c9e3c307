#pragma once
// Helpers of the definition loader tests: a private folder, definition texts written as GBK files, and dumps
// of what a load produced in UTF-8.

#include <filesystem>
#include <string>
#include <vector>

#include "shell/definition_loader.h"
#include "tests/scratch_folder.h"

namespace definition_test {

using ::ScratchFolder;

std::string ReadFileBytes(const std::filesystem::path& path);

// The lists of one load, apart from the process-wide ones.
struct LoadedDefinition {
    CMenuItemArray items;
    CCodeSequenceArray sequences;
    KeyBindingTable bindings;
    std::vector<std::string> errors;  // the error file's lines after the path line, UTF-8
    std::vector<std::string> announcements;

    DefinitionTargets Targets() { return {items, sequences, bindings}; }
    // One line per item: level, flags, text (TAB as "\t"), "#" help, "=" codes.
    std::string DumpItems() const;
    // One line per binding: its keys and its codes.
    std::string DumpBindings() const;
};

// The codes of a sequence: code texts and quoted texts, separated by blanks (UTF-8).
std::string DumpSequence(const CodeSequence* sequence);

// Loads a definition text given in UTF-8 (written to a file as GBK with CR LF line ends) into `loaded`.
void LoadText(LoadedDefinition& loaded, const std::string& utf8Text);
// Loads GBK bytes written to a file as they are.
void LoadBytes(LoadedDefinition& loaded, const std::string& bytes);
// Loads a file as it is.
void LoadFile(LoadedDefinition& loaded, const std::string& path, const std::string& fallbackFolder);

}  // namespace definition_test
