#pragma once
// Text put into markup (the desktop's XML menus, the help pages' HTML).

#include <string>
#include <string_view>

// The text with "&", "<", ">" and '"' written as entities, for markup content and attribute values. GBK and
// UTF-8 text pass through unchanged otherwise: neither uses those bytes inside a character.
std::string MarkupEscaped(std::string_view text);
