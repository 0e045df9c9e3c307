// The reasons after a file's name in the messages of the editor and the installer: the common ones in
// Chinese, English only for a reason without a Chinese text.

#include <gtest/gtest.h>

#include <locale.h>

#include <cerrno>
#include <cstring>

#include "platform/api/gbk_codec.h"
#include "platform/api/error_text.h"

namespace {

bool HasLatinLetter(const std::string& text) {
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            return true;
        }
    }
    return false;
}

TEST(SystemReason, CommonReasonsAreChineseAndAnUnknownOneIsEnglish) {
    for (const int error : {ENOENT, EACCES, EPERM, ENOSPC, EDQUOT, EMFILE, ENFILE, ENOTDIR, EISDIR, EEXIST, EROFS,
                            EIO, ENOMEM, EBUSY, EFBIG, ENAMETOOLONG, ELOOP, EXDEV, ETXTBSY}) {
        const std::string reason = SystemReason(error);
        EXPECT_NE(TableReason(error), nullptr) << error;
        EXPECT_FALSE(reason.empty()) << error;
        EXPECT_FALSE(HasLatinLetter(reason)) << error << " " << GbkToUtf8(reason);
        EXPECT_EQ(Utf8ToGbk(GbkToUtf8(reason)), reason) << "sound GBK";
    }
    EXPECT_EQ(SystemReason(0), "");
    const locale_t chinese = ::newlocale(LC_ALL_MASK, "zh_CN.UTF-8", static_cast<locale_t>(nullptr));
    if (chinese != static_cast<locale_t>(nullptr)) {
        ::freelocale(chinese);
        GTEST_SKIP() << "the C library's own Chinese texts are installed";
    }
    EXPECT_EQ(SystemReason(ENOENT), TableReason(ENOENT));
    EXPECT_EQ(TableReason(EDOM), nullptr);
    EXPECT_EQ(SystemReason(EDOM), Utf8ToGbk(std::strerror(EDOM)));
}

}  // namespace
