/*
 * Turns an errno value into a reason in GBK. SystemReason tries three sources in turn: the C
 * library's Chinese message, the built-in table, then plain strerror. The Chinese lookup uses its
 * own locale objects, so the program's global locale is never switched.
 */
#include "platform/api/error_text.h"

#include <locale.h>

#include <cerrno>
#include <cstring>

#include "platform/api/gbk_codec.h"

namespace {

struct Reason {
    int error;
    const char* text;
};

// These texts are already GBK and are returned as they stand, while the C library's texts go
// through Utf8ToGbk first.
const Reason kReasons[] = {
        {EPERM, "\xb2\xbb\xd4\xca\xd0\xed\xb5\xc4\xb2\xd9\xd7\xf7"},  // 不允许的操作
        {ENOENT, "\xc3\xbb\xd3\xd0\xc4\xc7\xb8\xf6\xce\xc4\xbc\xfe\xbb\xf2\xc4\xbf\xc2\xbc"},  // 没有那个文件或目录
        {EIO, "\xca\xe4\xc8\xeb/\xca\xe4\xb3\xf6\xb4\xed\xce\xf3"},  // 输入/输出错误
        {EBADF, "\xb4\xed\xce\xf3\xb5\xc4\xce\xc4\xbc\xfe\xc3\xe8\xca\xf6\xb7\xfb"},  // 错误的文件描述符
        {ENOMEM, "\xce\xde\xb7\xa8\xb7\xd6\xc5\xe4\xc4\xda\xb4\xe6"},  // 无法分配内存
        {EACCES, "\xc8\xa8\xcf\xde\xb2\xbb\xb9\xbb"},  // 权限不够
        {EBUSY, "\xc9\xe8\xb1\xb8\xbb\xf2\xd7\xca\xd4\xb4\xc3\xa6"},  // 设备或资源忙
        {EEXIST, "\xce\xc4\xbc\xfe\xd2\xd1\xb4\xe6\xd4\xda"},  // 文件已存在
        {EXDEV, "\xce\xde\xd0\xa7\xb5\xc4\xbf\xe7\xc9\xe8\xb1\xb8\xc1\xac\xbd\xd3"},  // 无效的跨设备连接
        {ENOTDIR, "\xb2\xbb\xca\xc7\xc4\xbf\xc2\xbc"},  // 不是目录
        {EISDIR, "\xca\xc7\xd2\xbb\xb8\xf6\xc4\xbf\xc2\xbc"},  // 是一个目录
        {EINVAL, "\xce\xde\xd0\xa7\xb5\xc4\xb2\xce\xca\xfd"},  // 无效的参数
        {ENFILE, "\xcf\xb5\xcd\xb3\xd6\xd0\xb4\xf2\xbf\xaa\xb5\xc4\xce\xc4\xbc\xfe\xb9\xfd\xb6\xe0"},  // 系统中打开的文件过多
        {EMFILE, "\xb4\xf2\xbf\xaa\xb5\xc4\xce\xc4\xbc\xfe\xb9\xfd\xb6\xe0"},  // 打开的文件过多
        {ETXTBSY, "\xce\xc4\xb1\xbe\xce\xc4\xbc\xfe\xc3\xa6"},  // 文本文件忙
        {EFBIG, "\xce\xc4\xbc\xfe\xb9\xfd\xb4\xf3"},  // 文件过大
        {ENOSPC, "\xc9\xe8\xb1\xb8\xc9\xcf\xc3\xbb\xd3\xd0\xbf\xd5\xbc\xe4"},  // 设备上没有空间
        {EROFS, "\xd6\xbb\xb6\xc1\xce\xc4\xbc\xfe\xcf\xb5\xcd\xb3"},  // 只读文件系统
        {EMLINK, "\xb9\xfd\xb6\xe0\xb5\xc4\xc1\xac\xbd\xd3"},  // 过多的连接
        {ENAMETOOLONG, "\xce\xc4\xbc\xfe\xc3\xfb\xb9\xfd\xb3\xa4"},  // 文件名过长
        {ENOTEMPTY, "\xc4\xbf\xc2\xbc\xb7\xc7\xbf\xd5"},  // 目录非空
        {ELOOP, "\xb7\xfb\xba\xc5\xc1\xac\xbd\xd3\xb5\xc4\xb2\xe3\xca\xfd\xb9\xfd\xb6\xe0"},  // 符号连接的层数过多
        {EDQUOT, "\xb3\xac\xb3\xf6\xb4\xc5\xc5\xcc\xcf\xde\xb6\xee"},  // 超出磁盘限额
        {ENOTSUP, "\xb2\xbb\xd6\xa7\xb3\xd6\xb5\xc4\xb2\xd9\xd7\xf7"},  // 不支持的操作
        {ESTALE, "\xb9\xfd\xbe\xc9\xb5\xc4\xce\xc4\xbc\xfe\xbe\xe4\xb1\xfa"},  // 过旧的文件句柄
        {EINTR, "\xb1\xbb\xd6\xd0\xb6\xcf\xb5\xc4\xcf\xb5\xcd\xb3\xb5\xf7\xd3\xc3"},  // 被中断的系统调用
};

}  // namespace

std::string ChineseErrorText(int error) {
    // Both locales are created on the first call and kept for the rest of the run. newlocale
    // returns null for a locale that is not installed, so a second spelling of the name is tried
    // before giving up.
    static const locale_t chinese = [] {
        locale_t made = ::newlocale(LC_ALL_MASK, "zh_CN.UTF-8", static_cast<locale_t>(nullptr));
        return made != static_cast<locale_t>(nullptr)
                   ? made
                   : ::newlocale(LC_ALL_MASK, "zh_CN.utf8", static_cast<locale_t>(nullptr));
    }();
    static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (chinese == static_cast<locale_t>(nullptr) || plain == static_cast<locale_t>(nullptr)) {
        return {};
    }
    const std::string translated = ::strerror_l(error, chinese);
    // The Chinese locale may exist without translated messages, and strerror_l then gives the same
    // text as the C locale. Equal texts therefore count as no translation, and the empty result
    // sends SystemReason on to its table. The first text is copied into a string beforehand
    // because a later strerror_l call may overwrite its buffer.
    return translated != ::strerror_l(error, plain) ? translated : std::string();
}

// Returns a pointer to a string literal, valid for the whole run, or null when the error is not
// listed.
const char* TableReason(int error) {
    for (const Reason& reason : kReasons) {
        if (reason.error == error) {
            return reason.text;
        }
    }
    return nullptr;
}

std::string SystemReason(int error) {
    // Zero means no error; without this exit the lookups below would yield a success message as
    // the reason.
    if (error == 0) {
        return {};
    }
    // The C library's translation, when the system has one.
    if (const std::string library = ChineseErrorText(error); !library.empty()) {
        return Utf8ToGbk(library);
    }
    if (const char* own = TableReason(error)) {
        return own;
    }
    // Last resort for errors with neither a translation nor a table entry; the text follows the
    // program's current locale.
    return Utf8ToGbk(std::strerror(error));
}
