// How an answer of the service is read, whoever fetched it: a text that
// begins with "HIBA" means the service was not reached; otherwise the
// namespace prefixes "ns2:", "ns3:" and "ns4:" are dropped and a tag's value
// is the text between its first start tag and its first end tag.
#pragma once

#include <string>
#include <string_view>

namespace dz::online {

bool no_connection(std::string_view answer);

// The answer without the prefixes "ns2:", "ns3:", "ns4:".
std::string without_prefixes(std::string_view answer);

// The value of `tag` in a text without prefixes; empty when it is missing.
std::string tag_value(std::string_view text, std::string_view tag);

// The 24 characters after the first "<timestamp>"; empty when it is missing.
std::string timestamp_of(std::string_view text);

// The answer with the encrypted exchange token left out, as it is kept on
// disk: a token is never stored.
std::string without_token(std::string_view answer);

}  // namespace dz::online
