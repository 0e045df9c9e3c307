/*
 * Decides from a file's first 1024 bytes whether it may open, and records what it learned in
 * thePreOpenFindings. PreOpenCheck reads the head, resets the findings and tests the forms in a
 * fixed order; the two protected forms store their key byte and go on to CheckPassword. That tries
 * the default password, the open documents' passwords and then the user's answers, and Accept
 * writes the one that fits into the findings. The findings are shared state that each check
 * overwrites, so they have to be used before the next file is checked.
 */
#include "shell/pre_open_check.h"


#include <algorithm>
#include <array>
#include <span>

#include "controls/input_dlg.h"
#include "document/pre_open_findings.h"
#include "document/zolt_doc.h"
#include "platform/api/file.h"
#include "platform/api/file_operations.h"
#include "platform/api/message_box.h"
#include "textlib/scrambler.h"

const char* const kEncryptedWpsMessage =
    "WPS\xBC\xD3\xC3\xDC\xCE\xC4\xBC\xFE\xD4\xDD\xB2\xBB\xC4\xDC\xB6\xC1!";
const char* const kPasswordPrompt = "\xC7\xEB\xCA\xE4\xC8\xEB\xCE\xC4\xBC\xFE\xC3\xDC\xC2\xEB:";
const char* const kWrongPasswordRetry =
    "\xC3\xDC\xC2\xEB\xCA\xE4\xC8\xEB\xB4\xED,\xC7\xEB\xD6\xD8\xD0\xC2\xCA\xE4\xC8\xEB!";
const char* const kWrongPasswordFinal =
    "\xC3\xDC\xC2\xEB\xCA\xE4\xC8\xEB\xB4\xED,\xB2\xBB\xC4\xDC\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE!";

namespace {

constexpr std::size_t kWpsEncryptionByte = 733;
// In both protected headers the password field follows its key byte directly: key at 34 and field
// from 35, or key at 15 and field from 16.
constexpr std::size_t kWarnKeyOffset = 34;
constexpr std::size_t kPackedKeyOffset = 15;
constexpr std::size_t kMaxStoredPassword = 11;
constexpr std::string_view kWarnMarker = "\x07\x07WARN";
constexpr std::string_view kPackedMarker = "\x07\x07ZOLT";
// 不是普通文件, the reason after the read-failure message (UTF-8, as the system's reasons are).
constexpr const char* kNotRegularFileReason =
    "\xE4\xB8\x8D\xE6\x98\xAF\xE6\x99\xAE\xE9\x80\x9A\xE6\x96\x87\xE4\xBB\xB6";

// The password field from offset: up to the first CR, at most 11 bytes, never past the bytes read, cut at its
// first zero.
std::string PasswordField(std::string_view head, std::size_t offset) {
    if (offset >= head.size()) {
        return {};
    }
    std::string_view field = head.substr(offset, kMaxStoredPassword);
    // A find without a hit gives npos, the largest value, so min picks the nearer terminator, and
    // substr keeps the whole field when there is none.
    field = field.substr(0, std::min(field.find('\r'), field.find('\0')));
    return std::string(field);
}

std::string Trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) {
        return {};
    }
    const std::size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(begin, end - begin + 1));
}

// Applied to typed answers only; the open documents' passwords are compared as they were kept.
std::string AsciiUpper(std::string text) {
    for (char& ch : text) {
        if (ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - 'a' + 'A');
        }
    }
    return text;
}

// The key comes from the candidate itself. For "A" the checksum is 0xA5 ^ 0x41 = 0xE4; a packed
// file with key byte 0x0F turns that into 0xEB, while a WARN file uses 0xE4 unchanged.
std::uint8_t FieldKey(std::string_view candidate, std::uint8_t keyByte, bool packed) {
    const std::uint8_t checksum = PasswordChecksum(candidate);
    return packed ? static_cast<std::uint8_t>(checksum ^ keyByte) : checksum;
}

// Runs the field through the scrambling with the candidate's key and expects the candidate back.
// MakeStoredPasswordField uses the same call and key, so this relies on a second pass undoing the
// first. The length never changes, so a candidate of another length cannot match.
bool Matches(std::string_view field, std::string_view candidate, std::uint8_t keyByte, bool packed) {
    std::string copy(field);
    ScrambleLine(std::span<char>(copy.data(), copy.size()), FieldKey(candidate, keyByte, packed));
    return copy == candidate;
}

void Accept(std::string_view candidate, bool packed) {
    thePreOpenFindings.SetPassword(candidate);
    if (packed) {
        // For packed files the findings end up with the combined key, 0x0F ^ 0xE4 = 0xEB for "A".
        // This must happen once per file, since a second XOR would bring the raw byte back.
        thePreOpenFindings.keyByte =
            static_cast<std::uint8_t>(thePreOpenFindings.keyByte ^ PasswordChecksum(candidate));
    }
}

// Returns 1 once a password is accepted and 0 when none is. The user is asked only after the
// silent tries have failed.
int CheckPassword(const std::string& field, bool packed, const PreOpenContext& context) {
    // Taken before Accept can change the stored byte; the matches need the raw one.
    const std::uint8_t keyByte = thePreOpenFindings.keyByte;
    if (packed && field.size() <= 1 && IsDefaultPasswordField(field, keyByte)) {
        // The default form depends on the key byte alone and does not hold the password, so the
        // character comes from the context.
        Accept(std::string(1, context.defaultPassword), packed);
        return 1;
    }
    for (const std::string& password : context.openPasswords) {
        // An empty password would match an empty field, so it is passed over.
        if (!password.empty() && Matches(field, password, keyByte, packed)) {
            Accept(password, packed);
            return 1;
        }
    }
    for (int attempt = 1; attempt <= kPasswordAttempts; ++attempt) {
        std::string answer;
        const bool given = context.askPassword ? context.askPassword(kPasswordPrompt, answer)
                                               : CInputDlg().Ask(kPasswordPrompt, &answer, 1);
        // Cancel or a blank answer refuses the file at once, without a message and whatever
        // attempts are left.
        if (!given || Trimmed(answer).empty()) {
            return 0;
        }
        // The cut comes before the trimming, so leading spaces count towards the 20 bytes.
        answer.resize(std::min(answer.size(), kMaxTypedPassword));
        const std::string candidate = AsciiUpper(Trimmed(answer));
        if (Matches(field, candidate, keyByte, packed)) {
            Accept(candidate, packed);
            return 1;
        }
        if (attempt < kPasswordAttempts) {
            ShowMessageBox(kWrongPasswordRetry, MessageBoxIcon::kExclamation);
        } else {
            ShowMessageBox(kWrongPasswordFinal, MessageBoxIcon::kStop);
        }
    }
    return 0;
}

}  // namespace

// An empty password gives the seed 0xA5 itself; "AB" gives 0xA5 ^ 0x41 ^ 0x42 = 0xA6.
std::uint8_t PasswordChecksum(std::string_view password) {
    std::uint8_t checksum = kPasswordChecksumSeed;
    for (const char ch : password) {
        checksum = static_cast<std::uint8_t>(checksum ^ static_cast<std::uint8_t>(ch));
    }
    return checksum;
}

std::string MakeStoredPasswordField(std::string_view password, std::uint8_t keyByte, bool packed) {
    std::string field(password);
    ScrambleLine(std::span<char>(field.data(), field.size()), FieldKey(password, keyByte, packed));
    return field;
}

// Key byte 0x3C gives 0x1C. The result lies in 0x10 to 0x1F, clear of CR and zero, so
// PasswordField does not cut it off.
std::string MakeDefaultPasswordField(std::uint8_t keyByte) {
    return std::string(1, static_cast<char>(0x10 | (keyByte & 0x0F)));
}

bool IsDefaultPasswordField(std::string_view field, std::uint8_t keyByte) {
    return field == MakeDefaultPasswordField(keyByte);
}

int PreOpenCheck(const std::string& path, const PreOpenContext& context) {
    std::array<std::uint8_t, kPreOpenReadSize> buffer{};
    std::size_t n = 0;
    // Only a regular file is a document: opening a FIFO would wait for a writer without end, and a device or
    // a folder holds no document.
    if (const PathKind kind = KindOfPath(path); kind != PathKind::kNothing && kind != PathKind::kRegularFile) {
        thePreOpenFindings = PreOpenFindings();
        ReportFileFailure(path, kNotRegularFileReason);
        return 0;
    }
    // A path with nothing at it gets this far too, so that the failed open supplies the reason
    // shown to the user.
    try {
        DiskFile file(path, FileMode::Read);
        // One read may bring less than was asked for, so reading goes on until the buffer is full
        // or a read gives nothing.
        while (n < buffer.size()) {
            const std::size_t got = file.Read(std::span<std::uint8_t>(buffer).subspan(n));
            if (got == 0) {
                break;
            }
            n += got;
        }
    } catch (const FileError& error) {
        thePreOpenFindings = PreOpenFindings();
        ReportFileFailure(path, error.Reason());
        return 0;
    }
    // Has to come before the form tests, which fill in single fields and would otherwise leave
    // values of the file checked before.
    thePreOpenFindings = PreOpenFindings();
    const std::string_view head(reinterpret_cast<const char*>(buffer.data()), n);
    // Positions past the bytes read count as 0, so an old binary file too short to reach byte 733
    // passes as not encrypted.
    const auto byteAt = [&](std::size_t i) { return i < n ? buffer[i] : std::uint8_t{0}; };

    if (n >= 2 && buffer[0] >= 1 && buffer[0] <= 4 && buffer[1] == 0xFF) {
        thePreOpenFindings.fileForm = kPreOpenOldBinaryHeader;
        if (byteAt(kWpsEncryptionByte) != 0) {
            thePreOpenFindings.protectedKind = kProtectedEncryptedWps;
            ShowMessageBox(kEncryptedWpsMessage, MessageBoxIcon::kNone);
            return 0;
        }
        return 1;
    }
    // More than 36 bytes means the key byte at 34 and at least two bytes of the field are there. A
    // shorter file with this marker falls through to the tests below and opens as plain text.
    if (n > 36 && head.starts_with(kWarnMarker)) {
        thePreOpenFindings.protectedKind = kProtectedWarnHeader;
        thePreOpenFindings.keyByte = byteAt(kWarnKeyOffset);
        return CheckPassword(PasswordField(head, kWarnKeyOffset + 1), false, context);
    }
    // Tested before the packed marker, so a file under 18 bytes, an empty one included, is plain
    // text whatever it starts with. From 18 on, the key byte at 15 and the field's first two bytes
    // exist.
    if (n < 18) {
        thePreOpenFindings.fileForm = kPreOpenPlainText;
        return 1;
    }
    if (head.starts_with(kPackedMarker)) {
        thePreOpenFindings.protectedKind = kProtectedPacked;
        thePreOpenFindings.keyByte = byteAt(kPackedKeyOffset);
        return CheckPassword(PasswordField(head, kPackedKeyOffset + 1), true, context);
    }
    thePreOpenFindings.fileForm = kPreOpenPlainText;
    return 1;
}
