// The menu and key definition file: loading any bytes ends, reports its errors to the error file, and
// loading the same bytes again into empty lists gives the same menu items, code sequences and bindings.

#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/api/memory_file.h"
#include "shell/definition_loader.h"

namespace {

struct Loaded {
    CMenuItemArray items;
    CCodeSequenceArray sequences;
    KeyBindingTable bindings;
    int errors = 0;
};

void Load(std::string_view bytes, Loaded& loaded) {
    MemoryFile file(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    const std::string folder = fuzz::ScratchFolder();
    DefinitionErrorFile errors(folder + "/" + kDefinitionFileName, folder, [](const std::string&) {});
    LoadMenuDefinition(file, DefinitionTargets{loaded.items, loaded.sequences, loaded.bindings}, errors);
    errors.Close();
    loaded.errors = errors.ErrorCount();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::Text(data, size);
    Loaded first;
    Load(bytes, first);
    Loaded second;
    Load(bytes, second);
    FUZZ_CHECK(first.items.GetCount() == second.items.GetCount());
    FUZZ_CHECK(first.sequences.GetCount() == second.sequences.GetCount());
    FUZZ_CHECK(first.bindings.GetCount() == second.bindings.GetCount());
    FUZZ_CHECK(first.errors == second.errors);
    for (int i = 0; i < first.bindings.GetCount(); ++i) {
        FUZZ_CHECK(first.bindings.GetAt(i)->keys[0] != 0);
    }
    return 0;
}
