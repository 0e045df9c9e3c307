#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/archive.h"
#include "platform/api/file.h"

// Shared routines of the stored record forms: counted strings in archives and plain files, string arrays,
// deep copies of serializable objects, zero-padded numbers and template file paths.
//
// A counted string is a DWORD byte length L (little-endian) and then L bytes without terminator; it takes
// L + 4 bytes.

// Storing: writes the counted string. Loading: reads one into text, cut at its first zero byte; a length
// beyond the bytes that remain raises ArchiveError (TooLong) before anything is allocated. Returns the stored
// size, length + 4 (the length as stored when loading).
std::uint32_t SerializeString(std::string& text, Archive& archive);

// length + 4
std::uint32_t CountedStringSize(std::string_view text);

// Writes the counted string to the file and returns length + 4; FileError passes to the caller.
std::uint32_t WriteCountedString(File& file, std::string_view text);

// Empties text, then reads a counted string from the file: 0 when fewer than 4 bytes could be read, when the
// length is beyond the bytes that remain, or when the file raised FileError (text is then left empty);
// else 1.
int ReadCountedString(File& file, std::string& text);

// String array: the archive's element count, then each string as a counted string. Loading replaces the
// array's contents; a count beyond what the remaining bytes can hold raises ArchiveError (TooLong) before
// anything is allocated. Returns the count.
std::uint32_t SerializeStringArray(std::vector<std::string>& strings, Archive& archive);

// A new object of the same class with the same serialized content, made through a memory file; null when the
// object has no class record, its class cannot create objects, or storing or loading the copy fails. The
// source is left untouched.
std::unique_ptr<Serializable> CloneObject(Serializable& object);

// The decimal text of the value, left-padded with "0" to width characters when shorter (never cut); it is
// stored into text and returned.
std::string& FormatPaddedNumber(long value, std::string& text, int width);

// The folder under the program folder that holds templates.
inline constexpr std::string_view kTemplateFolderName = "TEMPLATE";

// The template file path of the number: the program folder, "TEMPLATE/", the number padded to 8 digits and
// ".ZTP" (number 12: <program folder>/TEMPLATE/00000012.ZTP). Template numbers stay below 10000.
std::string& MakeTemplatePath(std::string_view programFolder, int number, std::string& path);
