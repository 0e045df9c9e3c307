/*
 * Builds the list of scalable families by joining two sources: Qt's font database decides which
 * families appear and in what order, and fontconfig adds their Chinese names. The names are
 * collected into a map first, then looked up by the exact UTF-8 family name.
 */
#include "platform/qt/qt_font_families.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>

#include <map>
#include <string>

#include "platform/qt/qt_convert.h"

namespace {

// Family name (as fontconfig gives it first, which is the one the font database registers) to its
// Simplified Chinese name.
std::map<std::string, std::string> ChineseFamilyNames() {
    std::map<std::string, std::string> names;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
    // The empty pattern matches every font in fontconfig's current configuration. If an allocation
    // failed, fonts stays null, the loop is skipped and the map comes back empty.
    FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* first = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &first) != FcResultMatch) {
            continue;
        }
        // Name 0 is the map's key, so the search for a Chinese name starts at 1 and ends at the
        // first index without a name.
        for (int k = 1;; ++k) {
            FcChar8* family = nullptr;
            FcChar8* lang = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &family) != FcResultMatch) {
                break;
            }
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILYLANG, k, &lang) == FcResultMatch &&
                FcStrCmpIgnoreCase(lang, reinterpret_cast<const FcChar8*>("zh-cn")) == 0) {
                // The strings belong to the font set, so they are copied into the map before it is
                // destroyed. Several fonts may share a family; the first name found is kept.
                names.emplace(reinterpret_cast<const char*>(first), reinterpret_cast<const char*>(family));
                break;
            }
        }
    }
    if (fonts) {
        FcFontSetDestroy(fonts);
    }
    if (objects) {
        FcObjectSetDestroy(objects);
    }
    if (pattern) {
        FcPatternDestroy(pattern);
    }
    return names;
}

}  // namespace

std::vector<FontFamily> ReadInstalledFamilies() {
    const std::map<std::string, std::string> chinese = ChineseFamilyNames();
    std::vector<FontFamily> families;
    for (const QString& f : QFontDatabase::families()) {
        if (!QFontDatabase::isSmoothlyScalable(f)) {
            continue;
        }
        FontFamily family;
        family.name = QStringToUtf8(f);
        if (auto it = chinese.find(family.name); it != chinese.end() && it->second != family.name) {
            family.chineseName = it->second;
        }
        family.simplifiedChinese = QFontDatabase::writingSystems(f).contains(QFontDatabase::SimplifiedChinese);
        families.push_back(std::move(family));
    }
    return families;
}
