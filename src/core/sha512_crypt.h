// The SHA-512 crypt hash ("$6$salt$..." or "$6$rounds=N$salt$..."), the
// form the Linux password files use, computed here so that a hash set on one
// system is checked the same way on the other (Windows has no crypt()).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dz::crypto {

// The hash of `key` under `setting`, which is a "$6$" salt, with or without
// a rounds part, or a whole earlier hash (its salt and rounds are taken).
// Nothing for a setting of another form.
std::optional<std::string> sha512_crypt(std::string_view key, std::string_view setting);

// A new setting: "$6$" and sixteen random salt characters.
std::string new_sha512_crypt_setting();

}  // namespace dz::crypto
