#include "data/hungord.h"

#include <array>

#include "xbase/key_expr.h"

namespace dz::data {
namespace {

struct KeyOf {
  unsigned char byte;
  char key;
};

// Key character of every byte that is not a blank in the key. Upper and lower
// case share a key; 0x8F is keyed as an Á, as the index files of existing
// installations were built that way.
constexpr KeyOf kKeys[] = {
    {'A', '='},  {'a', '='},  {0xB5, '>'}, {0xA0, '>'}, {0x8F, '>'}, {'B', '?'},  {'b', '?'},
    {'C', 'A'},  {'c', 'A'},  {'D', 'B'},  {'d', 'B'},  {'E', 'C'},  {'e', 'C'},  {0x90, 'D'},
    {0x82, 'D'}, {'F', 'E'},  {'f', 'E'},  {'G', 'F'},  {'g', 'F'},  {'H', 'G'},  {'h', 'G'},
    {'I', 'H'},  {'i', 'H'},  {0xD6, 'I'}, {0xA1, 'I'}, {'J', 'J'},  {'j', 'J'},  {'K', 'K'},
    {'k', 'K'},  {'L', 'L'},  {'l', 'L'},  {'M', 'M'},  {'m', 'M'},  {'N', 'N'},  {'n', 'N'},
    {'O', 'O'},  {'o', 'O'},  {0xE0, 'P'}, {0xA2, 'P'}, {0x99, 'Q'}, {0x94, 'Q'}, {0x8A, 'R'},
    {0x8B, 'R'}, {'P', 'S'},  {'p', 'S'},  {'Q', 'T'},  {'q', 'T'},  {'R', 'U'},  {'r', 'U'},
    {'S', 'V'},  {'s', 'V'},  {'T', 'W'},  {'t', 'W'},  {'U', 'X'},  {'u', 'X'},  {0xE9, 'Y'},
    {0xA3, 'Y'}, {0x9A, 'Z'}, {0x81, 'Z'}, {0xEB, '['}, {0xFB, '['}, {'V', '\\'}, {'v', '\\'},
    {'W', ']'},  {'w', ']'},  {'X', '^'},  {'x', '^'},  {'Y', '_'},  {'y', '_'},  {'Z', '`'},
    {'z', '`'},
};

constexpr std::array<char, 256> make_table() {
  std::array<char, 256> table{};
  for (auto& c : table) c = ' ';
  for (int d = '0'; d <= '9'; ++d) table[d] = static_cast<char>(d);
  for (const auto& k : kKeys) table[k.byte] = k.key;
  return table;
}

constexpr std::array<char, 256> kTable = make_table();

}  // namespace

std::string HUNGORD(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  std::string key(text);
  for (std::size_t i = 0; i < end; ++i) key[i] = kTable[static_cast<unsigned char>(text[i])];
  return key;
}

void register_key_functions() {
  xbase::register_key_function("HUNGORD", [](std::string_view s) { return HUNGORD(s); });
}

}  // namespace dz::data
