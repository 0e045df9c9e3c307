#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class DiskFile;
class TextFileStream;

// The messages of the definition loader (GBK).
inline constexpr char kErrFileMissing[] = "\xce\xc4\xbc\xfe\xb2\xbb\xb4\xe6\xd4\xda";  // 文件不存在
inline constexpr char kErrNoMenuName[] =
    "\xb2\xcb\xb5\xa5\xb6\xa8\xd2\xe5\xd6\xd0\xc3\xbb\xd3\xd0\xb2\xcb\xb5\xa5\xc3\xfb";  // 菜单定义中没有菜单名
inline constexpr char kErrHotLetterUsed[] =
    "\xb2\xcb\xb5\xa5\xc6\xf4\xb6\xaf\xbc\xfc\xd2\xd1\xb1\xbb\xca\xb9\xd3\xc3";  // 菜单启动键已被使用
inline constexpr char kErrSubMenuOutsideMenu[] = "SubMenu\xb2\xbb\xd4\xdaMenu\xd6\xd0";  // SubMenu不在Menu中
inline constexpr char kErrUnknownKeyName[] =
    "\xb2\xbb\xc4\xdc\xca\xb6\xb1\xf0\xb5\xc4\xbc\xfc\xc3\xfb";  // 不能识别的键名
inline constexpr char kErrKeyUsedByMenu[] =
    "\xcb\xf9\xb6\xa8\xd2\xe5\xb5\xc4\xbc\xfc\xb1\xbb\xbc\xa4\xbb\xee\xb2\xcb\xb5\xa5\xca\xb9\xd3"
    "\xc3";  // 所定义的键被激活菜单使用
inline constexpr char kErrNoEqualSign[] = "\xc3\xbb\xd3\xd0\xb5\xc8\xba\xc5";  // 没有等号
inline constexpr char kErrUnknownCommand[] =
    "\xb2\xbb\xc4\xdc\xca\xb6\xb1\xf0\xb5\xc4\xb9\xa6\xc4\xdc\xc3\xfb";  // 不能识别的功能名
inline constexpr char kErrUnmatchedQuote[] = "\xd2\xfd\xba\xc5\xb2\xbb\xc6\xa5\xc5\xe4";  // 引号不匹配
inline constexpr char kErrDuplicateKey[] = "\xbc\xfc\xb6\xa8\xd2\xe5\xd6\xd8\xb8\xb4";    // 键定义重复
inline constexpr char kErrTooFewBindings[] =
    "\xbc\xfc\xb5\xda\xd2\xe5\xd0\xd0\xcc\xab\xc9\xd9";  // 键第义行太少
inline constexpr char kErrBindingOrder[] =
    "\xbc\xfc\xd6\xb5\xc5\xc5\xd0\xf2\xb4\xed\xce\xf3";  // 键值排序错误

// Reports the errors of one load of a definition file: the first error is announced (a message box with a
// stop icon, through the caller's callback) and opens the error file; every error becomes one line of it.
//
// The error file has the definition file's name with the extension "ERR". It is written beside the
// definition file when that folder takes it, else in the fallback folder (the user's config folder, created
// when missing). Its first line is the definition file's path, then one line per error, "第%d行:%s" with the
// statement's first line number, or the bare message for errors of the whole file; lines end CR LF and
// Close writes the end byte 0x1A. The file is written aside and renamed over an earlier one by Close.
class DefinitionErrorFile {
public:
    // The announcement's text is GBK: the definition path followed by " 有错,详见(同名).ERR" when the error
    // file lies beside it, by " 有错,详见" and the error file's path when it lies elsewhere, by " 有错" alone
    // when no error file could be written.
    using Announce = std::function<void(const std::string& text)>;
    // The program's announcement: a message box with the stop icon.
    static void ShowErrorBox(const std::string& text);

    // definitionPath and fallbackFolder are file-system paths (UTF-8 on this system).
    DefinitionErrorFile(std::string definitionPath, std::string fallbackFolder, Announce announce);
    DefinitionErrorFile(const DefinitionErrorFile&) = delete;
    DefinitionErrorFile& operator=(const DefinitionErrorFile&) = delete;
    ~DefinitionErrorFile();

    // One error; lineNumber 0 or less for an error of the whole file. message is GBK.
    void WriteDefinitionError(int lineNumber, std::string_view message);
    // Ends an open error file with the end byte and puts it in place. Later errors are dropped.
    void Close();

    // -1 before the first error, 1 while the error file is open, 0 when it could not be written or is closed.
    int State() const { return m_state; }
    int ErrorCount() const { return m_errorCount; }
    // The error file written, empty when none.
    const std::string& ErrorFilePath() const { return m_errorPath; }

private:
    bool Open();
    bool TryOpen(const std::string& path);
    void Fail();

    std::string m_definitionPath;
    std::string m_fallbackFolder;
    Announce m_announce;
    std::unique_ptr<DiskFile> m_file;
    std::unique_ptr<TextFileStream> m_stream;
    std::string m_errorPath;
    int m_state = -1;
    int m_errorCount = 0;
};
