// Code page 852 text literals converted at compile time.
//
// Every text inside the program is a byte string in code page 852, one byte
// per character, as the tables store it. Source files are UTF-8, so a literal
// is written as the user sees it and converted here:
//
//   std::string_view title = "Bérfőzető"_cp;
//
// A character that code page 852 cannot hold stops the compilation.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace dz {
namespace cp852_detail {

// Unicode code points of bytes 0x80..0xFF.
inline constexpr char32_t kHighHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150,
    0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106, 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D,
    0x013E, 0x015A, 0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E, 0x0118, 0x0119, 0x00AC, 0x017A,
    0x010C, 0x015F, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2,
    0x011A, 0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x00A4, 0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580, 0x00D3, 0x00DF, 0x00D4,
    0x0143, 0x0144, 0x0148, 0x0160, 0x0161, 0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD,
    0x0163, 0x00B4, 0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8, 0x00B0,
    0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0};

// The console shows these control bytes as glyphs (menus mark a sub-level
// with 0x10, key panels use the arrows).
inline constexpr struct {
  char32_t code_point;
  unsigned char byte;
} kLowGlyphs[] = {{0x25BA, 0x10}, {0x25C4, 0x11}, {0x2195, 0x12}, {0x2191, 0x18},
                  {0x2193, 0x19}, {0x2192, 0x1A}, {0x2190, 0x1B}, {0x25B2, 0x1E},
                  {0x25BC, 0x1F}};

// Returns the byte for a code point, or -1 when code page 852 has none.
constexpr int byte_of(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i)
    if (kHighHalf[i] == cp) return 0x80 + i;
  for (const auto& g : kLowGlyphs)
    if (g.code_point == cp) return g.byte;
  return -1;
}

// Decodes one UTF-8 sequence at s[i], advancing i.
constexpr char32_t decode_utf8(const char* s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : 1;
  char32_t cp = b0 & (0x3F >> extra);
  ++i;
  for (int k = 0; k < extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
  constexpr std::size_t cp852_length() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < N; ++n) decode_utf8(bytes, i);
    return n;
  }
};

template <Utf8Literal S>
constexpr auto encode() {
  std::array<char, S.cp852_length() + 1> out{};
  std::size_t o = 0;
  for (std::size_t i = 0; i + 1 < sizeof(S.bytes);) {
    const int b = byte_of(decode_utf8(S.bytes, i));
    if (b < 0) throw "character not in code page 852";
    out[o++] = static_cast<char>(b);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kEncoded = encode<S>();

}  // namespace cp852_detail

template <cp852_detail::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  const auto& a = cp852_detail::kEncoded<S>;
  return std::string_view(a.data(), a.size() - 1);
}

}  // namespace dz
