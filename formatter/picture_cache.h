// The pictures a document names in its text (picture fills, inline pictures, the background), each read
// and decoded once and kept by name, so that painting never reads picture files again. A name that could not
// be loaded is remembered as such and not tried again until the cache is cleared.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "formatter/picture.h"

class PictureCache {
public:
    // The decoded picture of the name (GBK bytes, looked up as FindDocumentPicture does); null when it could
    // not be loaded.
    const CPic* Get(std::string_view gbkName);
    void Clear() { m_pictures.clear(); }
    std::size_t Count() const { return m_pictures.size(); }

private:
    std::map<std::string, std::unique_ptr<CPic>, std::less<>> m_pictures;
};
