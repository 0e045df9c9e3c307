#pragma once
// What the application's pre-open check found out about the file that opens next: its form, its protected
// kind, its key byte and the password it accepted. The check fills it and sets thePreOpenResult to 1 when the
// file may open; a document that opens while the result is 1 takes the findings whole.

#include <array>
#include <cstdint>
#include <string_view>

// File forms.
inline constexpr std::uint32_t kPreOpenPlainText = 1;
inline constexpr std::uint32_t kPreOpenOldBinaryHeader = 2;
// Protected kinds.
inline constexpr std::uint32_t kProtectedNone = 0;
inline constexpr std::uint32_t kProtectedEncryptedWps = 3;
inline constexpr std::uint32_t kProtectedWarnHeader = 5;
inline constexpr std::uint32_t kProtectedPacked = 6;

// The longest accepted password; the field keeps one more byte for its terminator.
inline constexpr std::size_t kMaxAcceptedPassword = 22;

struct PreOpenFindings {
    std::uint32_t fileForm = 0;
    std::uint32_t protectedKind = kProtectedNone;
    std::uint8_t keyByte = 0;
    std::array<char, kMaxAcceptedPassword + 1> password{};

    // The accepted password up to its terminator.
    std::string_view Password() const;
    // Stores at most kMaxAcceptedPassword bytes of the text, zero-terminated.
    void SetPassword(std::string_view text);
};

extern PreOpenFindings thePreOpenFindings;
// 1 when the last check allowed the open; cleared before every open.
extern int thePreOpenResult;
