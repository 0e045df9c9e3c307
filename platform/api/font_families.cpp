/*
 * Turns the engine's installed families into list entries, using ListableName to convert and vet
 * each candidate name.
 */
#include "platform/api/font_families.h"

#include <algorithm>

#include "platform/api/gbk_codec.h"

namespace {

bool ListableName(const std::string& utf8, std::string& gbk) {
    // The length test must come last, because it measures the bytes that Utf8ToGbkExact has just
    // written.
    return !utf8.empty() && utf8.front() != '@' && Utf8ToGbkExact(utf8, gbk) && gbk.size() <= kMaxListedFontName;
}

}  // namespace

std::vector<std::string> FontFamilyNames(FontEngine& engine, FontListMode mode) {
    std::vector<std::string> names;
    for (const FontFamily& family : engine.InstalledFamilies()) {
        if (mode == FontListMode::kChinese && !family.simplifiedChinese) {
            continue;
        }
        for (const std::string* shown : {&family.chineseName, &family.name}) {
            std::string gbk;
            if (!ListableName(*shown, gbk)) {
                continue;
            }
            if (std::find(names.begin(), names.end(), gbk) == names.end()) {
                names.push_back(std::move(gbk));
            }
            // The first listable name settles the family, even when it was a duplicate and added
            // nothing.
            break;
        }
    }
    return names;
}
