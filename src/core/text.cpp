#include "core/text.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace dz {
namespace {

const char* iconv_name(Encoding e) {
  switch (e) {
    case Encoding::kCp852:
      return "CP852";
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kCp1250:
      return "CP1250";
  }
  return "UTF-8";
}

class Iconv {
 public:
  Iconv(Encoding from, Encoding to) : handle_(iconv_open(iconv_name(to), iconv_name(from))) {
    if (handle_ == reinterpret_cast<iconv_t>(-1))
      throw ConversionError(std::string("iconv cannot convert from ") + iconv_name(from) + " to " +
                            iconv_name(to));
  }
  ~Iconv() { iconv_close(handle_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

// Length in bytes of the character starting at `p` in `from`, for skipping it.
std::size_t char_length(const char* p, std::size_t left, Encoding from) {
  if (from != Encoding::kUtf8) return 1;
  const auto b = static_cast<unsigned char>(*p);
  std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  return n > left ? left : n;
}

}  // namespace

std::string convert(std::string_view text, Encoding from, Encoding to, bool lossy) {
  if (from == to) return std::string(text);
  Iconv cd(from, to);
  std::string out;
  out.reserve(text.size() * 2);
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  std::array<char, 4096> buf;
  while (in_left > 0) {
    char* o = buf.data();
    std::size_t o_left = buf.size();
    const std::size_t rc = iconv(cd.get(), &in, &in_left, &o, &o_left);
    out.append(buf.data(), buf.size() - o_left);
    if (rc != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    if (!lossy)
      throw ConversionError(std::string("text cannot be converted from ") + iconv_name(from) +
                            " to " + iconv_name(to));
    const std::size_t skip = char_length(in, in_left, from);
    in += skip;
    in_left -= skip;
    out.push_back('?');
  }
  return out;
}

namespace {

// Pairs of (upper, lower) code page 852 letters outside ASCII.
constexpr std::pair<unsigned char, unsigned char> kCasePairs[] = {
    {0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0xB6, 0x83}, {0x8E, 0x84}, {0xDE, 0x85},
    {0x8F, 0x86}, {0x9D, 0x88}, {0xD3, 0x89}, {0x8A, 0x8B}, {0xD7, 0x8C}, {0x8D, 0xAB},
    {0x91, 0x92}, {0xE2, 0x93}, {0x99, 0x94}, {0x95, 0x96}, {0x97, 0x98}, {0x9B, 0x9C},
    {0xAC, 0x9F}, {0xB5, 0xA0}, {0xD6, 0xA1}, {0xE0, 0xA2}, {0xE9, 0xA3}, {0xA4, 0xA5},
    {0xA6, 0xA7}, {0xA8, 0xA9}, {0xB8, 0xAD}, {0xBD, 0xBE}, {0xC6, 0xC7}, {0xD1, 0xD0},
    {0xD2, 0xD4}, {0xD5, 0xE5}, {0xB7, 0xD8}, {0xDD, 0xEE}, {0xE3, 0xE4}, {0xE6, 0xE7},
    {0xE8, 0xEA}, {0xED, 0xEC}, {0xEB, 0xFB}, {0xFC, 0xFD}};

}  // namespace

char upper_cp852(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
  for (const auto& [up, low] : kCasePairs)
    if (b == low) return static_cast<char>(up);
  return c;
}

char lower_cp852(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
  for (const auto& [up, low] : kCasePairs)
    if (b == up) return static_cast<char>(low);
  return c;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_cp852(c);
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower_cp852(c);
  return out;
}

std::string_view trim_right(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view trim_left(std::string_view text) {
  const auto start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

std::string_view trim(std::string_view text) {
  return trim_left(trim_right(text));
}

std::string pad_right(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string pad_left(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string pad_center(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  const std::size_t left = (width - text.size()) / 2;
  return std::string(left, ' ') + std::string(text) + std::string(width - text.size() - left, ' ');
}

}  // namespace dz
