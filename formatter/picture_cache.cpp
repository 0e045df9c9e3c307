/*
 * Finds or loads a picture by name; each sits behind its own pointer, so a returned one stays
 * valid until Clear.
 */
#include "formatter/picture_cache.h"

const CPic* PictureCache::Get(std::string_view gbkName) {
    auto it = m_pictures.find(gbkName);
    if (it == m_pictures.end()) {
        auto picture = std::make_unique<CPic>();
        if (!picture->LoadDocumentPicture(gbkName)) {
            picture.reset();
        }
        it = m_pictures.emplace(std::string(gbkName), std::move(picture)).first;
    }
    return it->second.get();
}
