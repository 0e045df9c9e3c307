#pragma once
// The check that runs before a file opens as a document: it reads the file's first bytes, tells its form
// (plain text, the old binary header of another word processor, the protected "WARN" header, the packed
// header), finds the password of a protected file (from the open documents, or by asking up to three times)
// and leaves its findings in thePreOpenFindings for the document reader.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kPreOpenReadSize = 1024;
// The byte every password checksum starts from.
inline constexpr std::uint8_t kPasswordChecksumSeed = 0xA5;
// The one-character password of packed files written without a password of the user's; the settings may
// name another (kDefaultPasswordSetting).
inline constexpr char kDefaultPackedPassword = 'Z';
inline constexpr char kDefaultPasswordSetting[] = "DefaultPackedPassword";
// The longest password a user's answer gives.
inline constexpr std::size_t kMaxTypedPassword = 20;
inline constexpr int kPasswordAttempts = 3;

// "WPS加密文件暂不能读!", "请输入文件密码:", "密码输入错,请重新输入!", "密码输入错,不能打开文件!" (GBK).
extern const char* const kEncryptedWpsMessage;
extern const char* const kPasswordPrompt;
extern const char* const kWrongPasswordRetry;
extern const char* const kWrongPasswordFinal;

struct PreOpenContext {
    // The passwords the open documents were opened with, in the template's order.
    std::vector<std::string> openPasswords;
    // Asks for the password (GBK prompt); false for Cancel. Empty: the program's input dialog.
    std::function<bool(const char* prompt, std::string& answer)> askPassword;
    char defaultPassword = kDefaultPackedPassword;
};

// The one-byte checksum of a password: the seed XOR all its bytes.
std::uint8_t PasswordChecksum(std::string_view password);
// The stored password field of a protected file written with the password and the file's key byte
// (packed: true). The inverse of the match PreOpenCheck makes.
std::string MakeStoredPasswordField(std::string_view password, std::uint8_t keyByte, bool packed);
// The default-password form of a packed file's password field: one byte 0x10 | (key byte & 0x0F). A password
// of the user's scrambles into bytes of 0x20 and above, so a file protected with one never shows this form.
std::string MakeDefaultPasswordField(std::uint8_t keyByte);
bool IsDefaultPasswordField(std::string_view field, std::uint8_t keyByte);

// 1 when the file may open (thePreOpenFindings then describe it), 0 when it is refused. A file that cannot be
// read shows the document's read-failure message.
int PreOpenCheck(const std::string& path, const PreOpenContext& context);
