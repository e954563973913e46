// Code page 852 strings and their conversions at the program's boundaries.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace dz {

// Raised when a byte string cannot be converted between encodings.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Encoding { kCp852, kUtf8, kCp1250 };

// Converts with iconv; characters the target lacks raise ConversionError
// unless `lossy`, which puts '?' in their place.
std::string convert(std::string_view text, Encoding from, Encoding to, bool lossy = false);

inline std::string cp852_to_utf8(std::string_view text) {
  return convert(text, Encoding::kCp852, Encoding::kUtf8);
}
inline std::string utf8_to_cp852(std::string_view text, bool lossy = false) {
  return convert(text, Encoding::kUtf8, Encoding::kCp852, lossy);
}

// Upper and lower case of one code page 852 byte (accented letters included).
char upper_cp852(char c);
char lower_cp852(char c);
std::string upper(std::string_view text);
std::string lower(std::string_view text);

std::string_view trim_right(std::string_view text);
std::string_view trim_left(std::string_view text);
std::string_view trim(std::string_view text);

// Blank-pads or cuts to exactly `width` bytes.
std::string pad_right(std::string_view text, std::size_t width);
std::string pad_left(std::string_view text, std::size_t width);
// The text in the middle of `width` columns; an odd blank goes to the right.
std::string pad_center(std::string_view text, std::size_t width);

// The xBase "=" on strings: true when `left` begins with `right`
// (an empty right side always matches). "==" is plain equality.
inline bool xbase_equals(std::string_view left, std::string_view right) {
  return left.substr(0, right.size()) == right;
}

}  // namespace dz
