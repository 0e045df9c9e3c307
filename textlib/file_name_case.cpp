/*
 * Looks for the path as written first, then lists its folder and compares each entry's name with
 * the last component; a folder that cannot be listed gives the path back unchanged.
 */
#include "textlib/file_name_case.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string FindFileIgnoringCase(std::string_view path) {
    namespace fs = std::filesystem;
    const std::string original(path);
    std::error_code error;
    if (original.empty() || fs::exists(original, error)) {
        return original;
    }
    const std::size_t slash = original.rfind('/');
    // For "/A.DBF" the slash is at 0, and cutting there would leave an empty folder name, so the
    // root "/" is kept.
    const std::string folder = slash == std::string::npos ? "." : original.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? original : original.substr(slash + 1);
    std::string best;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        // Directory entries come in no particular order; keeping the smallest match makes the
        // answer repeatable.
        if (EqualIgnoringAsciiCase(candidate, name) && (best.empty() || candidate < best)) {
            best = candidate;
        }
    }
    if (best.empty()) {
        return original;
    }
    return slash == std::string::npos ? best : original.substr(0, slash + 1) + best;
}
