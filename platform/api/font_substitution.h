// The one table that maps the face names of documents and settings to the faces installed with the program:
// the Chinese Song and Fangsong faces to AR PL UMing CN, Kai to AR PL UKai CN, Hei and the other sans faces
// to WenQuanYi Zen Hei, Courier (and the fixed stock faces Fixedsys and Terminal) to DejaVu Sans Mono, Times New
// Roman and Roman to Liberation Serif, Arial to Liberation Sans.
#pragma once

#include <string>
#include <string_view>

// The face used for an empty face name and the one layout tests pin.
inline constexpr const char* kDefaultFaceFamily = "AR PL UMing CN";

// The installed family (UTF-8) that stands for a face name given as GBK bytes, or an empty string when the
// table has no entry for it (the font engine then looks for an installed face of that very name). Chinese
// names match by their style word anywhere in the name, so "仿宋_GB2312" and "金山简黑体" find their faces;
// Latin names match whole, ignoring case.
std::string SubstituteFaceName(std::string_view gbkFaceName);
