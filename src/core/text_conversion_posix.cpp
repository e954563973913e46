// Text conversion on POSIX systems: the C library's iconv.
#include <iconv.h>

#include <array>
#include <cerrno>

#include "core/encoding_name.h"
#include "core/text.h"
#include "core/utf8_sequence.h"

namespace dz {
namespace {

class Iconv {
 public:
  Iconv(Encoding from, Encoding to) : handle_(iconv_open(encoding_name(to), encoding_name(from))) {
    if (handle_ == reinterpret_cast<iconv_t>(-1))
      throw ConversionError(std::string("iconv cannot convert from ") + encoding_name(from) +
                            " to " + encoding_name(to));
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
  return from == Encoding::kUtf8 ? utf8_char_length(p, left) : 1;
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
      throw ConversionError(std::string("text cannot be converted from ") + encoding_name(from) +
                            " to " + encoding_name(to));
    const std::size_t skip = char_length(in, in_left, from);
    in += skip;
    in_left -= skip;
    out.push_back('?');
  }
  return out;
}

}  // namespace dz
