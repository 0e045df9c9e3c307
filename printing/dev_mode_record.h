#pragma once
// The device-mode block of the print settings: the program's own record of what a job asks of one printer.
// Stored form, little-endian, read and written field by field:
//   0  4  magic "ZDM1"
//   4  2  version (1)
//   6  2  size of the whole record
//   8  2  N, the length of the printer's device name
//  10  N  the device name (UTF-8, no terminator)
//  then paper code (4), paper width and height in 0.1 mm (4 + 4), orientation (2), duplex (2), colour (2),
//  resolution in dots per inch (4).
// A block that is not such a record for the printer (a block written by another system, a record of another
// printer or version) is never interpreted.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/printer_settings.h"

inline constexpr std::uint16_t kDevModeVersion = 1;

std::vector<std::uint8_t> WriteDevModeRecord(std::string_view device, const PrinterSettings& settings);
// The settings of a record for the printer; nothing for any other block.
std::optional<PrinterSettings> ReadDevModeRecord(std::span<const std::uint8_t> block, std::string_view device);
