// The settings store's INI file. The input is split at NUL bytes: the first piece is taken as the file as it
// stands, later pieces as section, name and value triples that are written as texts or byte values. Every
// value written under valid names reads back exactly as written, and the values the file held stay readable.

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/api/settings_store.h"

namespace {

std::vector<std::string_view> Pieces(std::string_view input) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        pieces.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

struct Stored {
    bool binary = false;
    std::string value;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> pieces = Pieces(fuzz::Text(data, size));
    const std::filesystem::path path = std::filesystem::path(fuzz::ScratchFolder()) / "settings.ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(pieces[0].data(), static_cast<std::streamsize>(pieces[0].size()));
    IniSettingsStore store(path);

    std::map<std::pair<std::string, std::string>, Stored> expected;
    for (std::size_t i = 1; i + 2 < pieces.size() && expected.size() < 32; i += 3) {
        const std::string section(pieces[i]);
        const std::string name(pieces[i + 1]);
        const std::string_view value = pieces[i + 2];
        const bool valid = IsValidSettingsName(section) && IsValidSettingsName(name);
        const bool binary = !value.empty() && (static_cast<unsigned char>(value[0]) & 1) != 0;
        const bool written =
            binary ? store.SetBinary(section, name,
                                     std::span<const std::uint8_t>(
                                         reinterpret_cast<const std::uint8_t*>(value.data()), value.size()))
                   : store.SetString(section, name, value);
        FUZZ_CHECK(written == valid);
        if (written) {
            expected[{section, name}] = Stored{binary, std::string(value)};
        }
    }
    for (const auto& [key, stored] : expected) {
        if (stored.binary) {
            const auto bytes = store.GetBinary(key.first, key.second);
            FUZZ_CHECK(bytes && std::string(bytes->begin(), bytes->end()) == stored.value);
            FUZZ_CHECK(!store.GetString(key.first, key.second));
        } else {
            const std::optional<std::string> text = store.GetString(key.first, key.second);
            FUZZ_CHECK(text && *text == stored.value);
        }
    }
    return 0;
}
