#include "platform/api/font_substitution.h"

#include <algorithm>
#include <cctype>

#include "platform/api/gbk_codec.h"

namespace {

constexpr const char* kMing = "AR PL UMing CN";
constexpr const char* kKai = "AR PL UKai CN";
constexpr const char* kHei = "WenQuanYi Zen Hei";

struct Entry {
    const char* key;  // UTF-8
    const char* family;
};

// Chinese style words, looked for anywhere in the decoded name.
constexpr Entry kChineseWords[] = {
    {"\xe4\xbb\xbf\xe5\xae\x8b", kMing},                         // 仿宋
    {"\xe5\xae\x8b\xe4\xbd\x93", kMing},                         // 宋体
    {"\xe6\xa5\xb7\xe4\xbd\x93", kKai},                          // 楷体
    {"\xe9\xbb\x91\xe4\xbd\x93", kHei},                          // 黑体
    {"\xe5\xbe\xae\xe8\xbd\xaf\xe9\x9b\x85\xe9\xbb\x91", kHei},  // 微软雅黑
    {"\xe5\xb9\xbc\xe5\x9c\x86", kHei},                          // 幼圆
};

// Latin names, matched whole without regard to case.
constexpr Entry kLatinNames[] = {
    {"courier", "DejaVu Sans Mono"},
    {"courier new", "DejaVu Sans Mono"},
    {"times new roman", "Liberation Serif"},
    {"arial", "Liberation Sans"},
    {"verdana", kHei},
    {"tahoma", kHei},
    {"comic sans ms", kHei},
    {"ms sans serif", kHei},
    {"microsoft sans serif", kHei},
    {"microsoft yahei", kHei},
    // The stock fonts of the text window's font kind 1 and the rulers' face.
    {"fixedsys", "DejaVu Sans Mono"},
    {"terminal", "DejaVu Sans Mono"},
    {"roman", "Liberation Serif"},
};

}  // namespace

std::string SubstituteFaceName(std::string_view gbkFaceName) {
    if (gbkFaceName.empty()) {
        return kDefaultFaceFamily;
    }
    const std::string utf8 = GbkToUtf8(gbkFaceName);
    for (const Entry& e : kChineseWords) {
        if (utf8.find(e.key) != std::string::npos) {
            return e.family;
        }
    }
    std::string lower = utf8;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Entry& e : kLatinNames) {
        if (lower == e.key) {
            return e.family;
        }
    }
    return {};
}
