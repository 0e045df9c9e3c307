/*
 * Creates the folder on the first call, then keeps returning its path.
 */
#include "fuzz/fuzz_check.h"

#include <unistd.h>

#include <filesystem>

namespace fuzz {

std::string ScratchFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zolt-fuzz-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so pattern becomes the real path.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern;
    }();
    return folder;
}

}  // namespace fuzz
