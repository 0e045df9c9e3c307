#pragma once
// Which pairs of the catalogue-order range ([0x81-0x9F][0x80-0xFF]) this system writes as code characters,
// and whether a text file holds any other: a text file without the special-text header line is this system's
// own only when every such pair in it is a code its writer produces; in any other file every pair of that
// range is the GBK character it is. The document readers and the document writer decide by these two
// functions alone.

#include <cstddef>
#include <string_view>

// Whether the catalogue-order pair [lead][param] is a code character this system's writer puts into a text
// file: a code of one of the catalogue's code ranges, or a half-width pair of a byte 0x1B-0x7E (lead 0x89,
// parameter 0x9B-0xFE). Any other pair (lead outside 0x81-0x9F, a parameter below 0x80) is not.
bool IsWrittenCodePair(unsigned char lead, unsigned char param);

// The offset of the first unit of text that is a pair of the catalogue-order range and no code that
// IsWrittenCodePair accepts, or npos when there is none. The walk starts at a unit start (a byte of 0x80 or
// above opens a unit with the byte after it, whatever that is) and ends at the first end byte 0x1A, which
// ends a document's text wherever it stands; endMark, where given, tells whether one was met.
std::size_t FindForeignPair(std::string_view text, bool* endMark = nullptr);
