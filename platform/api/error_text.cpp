#include "platform/api/error_text.h"

#include <locale.h>

#include <cstring>

std::string ChineseErrorText(int error) {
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
    return translated != ::strerror_l(error, plain) ? translated : std::string();
}
