/*
 * Holds the shared findings and their result; the password buffer is zeroed before each store, so
 * nothing of a longer one stays behind a shorter.
 */
#include "document/pre_open_findings.h"

#include <algorithm>

PreOpenFindings thePreOpenFindings;
int thePreOpenResult = 0;

std::string_view PreOpenFindings::Password() const {
    const auto end = std::find(password.begin(), password.end(), '\0');
    return {password.data(), static_cast<std::size_t>(end - password.begin())};
}

void PreOpenFindings::SetPassword(std::string_view text) {
    password.fill('\0');
    const std::size_t n = std::min(text.size(), kMaxAcceptedPassword);
    std::copy_n(text.begin(), n, password.begin());
}
