#pragma once

#include <string>
#include <string_view>

namespace Platform {

// The shortest decimal text that reads back as the same number, written the way
// std::to_chars writes it with no format given: plain digits where that is not longer than
// the d.ddde+XX form, whole numbers in full, "inf", "-inf", "nan" as they are. Written here
// because not every standard library ships floating-point to_chars.
std::string ShortestDecimal(double value);
std::string ShortestDecimal(float value);

// Reads a whole text as a number the way std::from_chars does: an optional '-', digits with
// an optional point, an optional exponent; no spaces, no '+' in front, no hexadecimal.
// False, leaving out untouched, when the text is anything else or the value overflows or
// underflows to zero.
bool ParseDecimal(std::string_view text, double& out);

}  // namespace Platform
