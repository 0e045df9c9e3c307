#pragma once

// Reading numbers from text in the C locale, whatever locale the process runs in. The number syntax is that
// of the formulas: an optional sign, digits with an optional point (at least one digit), and an optional
// exponent written with "E" or "D" (either case), an optional sign and digits.

#include <cstddef>
#include <string_view>

// End of the number that starts at `position`, or `position` itself when none starts there.
std::size_t ScanNumber(std::string_view text, std::size_t position);

// True and the value when the whole text is one number; a value out of the double range is no number.
bool ParseNumber(std::string_view text, double& value);

// The value of the number at the start of the text after leading blanks, 0 when there is none (the reading
// of the standard C conversion, without its locale).
double ReadLeadingNumber(std::string_view text);
