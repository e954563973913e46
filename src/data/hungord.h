// The Hungarian collation key of the name indexes and look-ups.
#pragma once

#include <string>
#include <string_view>

namespace dz::data {

// Maps a code page 852 text to a key of the same length whose plain byte
// order is the Hungarian alphabetical order of the texts: blanks and other
// characters first, then digits, then the letters with each accented vowel
// right after its plain one, case ignored. Two-letter letters (cs, gy, sz)
// order letter by letter. The text's trailing blanks are kept as they are, so
// a key of a field is as wide as the field.
std::string HUNGORD(std::string_view text);

// Makes HUNGORD() usable in index key expressions. Idempotent; call it once
// before any table with a name index is opened.
void register_key_functions();

}  // namespace dz::data
