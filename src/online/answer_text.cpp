#include "online/answer_text.h"

namespace dz::online {

bool no_connection(std::string_view answer) {
  return answer.starts_with("HIBA");
}

std::string without_prefixes(std::string_view answer) {
  std::string text;
  text.reserve(answer.size());
  for (std::size_t at = 0; at < answer.size();) {
    const std::string_view rest = answer.substr(at);
    if (rest.starts_with("ns2:") || rest.starts_with("ns3:") || rest.starts_with("ns4:")) {
      at += 4;
      continue;
    }
    text += answer[at++];
  }
  return text;
}

std::string tag_value(std::string_view text, std::string_view tag) {
  const std::string open = "<" + std::string(tag) + ">";
  const std::string close = "</" + std::string(tag) + ">";
  const std::size_t start = text.find(open);
  const std::size_t end = text.find(close);
  if (start == std::string_view::npos || end == std::string_view::npos) return {};
  const std::size_t from = start + open.size();
  return end > from ? std::string(text.substr(from, end - from)) : std::string();
}

std::string timestamp_of(std::string_view text) {
  constexpr std::string_view kOpen = "<timestamp>";
  const std::size_t start = text.find(kOpen);
  if (start == std::string_view::npos) return {};
  return std::string(text.substr(start + kOpen.size(), 24));
}

std::string without_token(std::string_view answer) {
  std::string text(answer);
  for (std::string_view tag : {"encodedExchangeToken", "ns2:encodedExchangeToken"}) {
    const std::string open = "<" + std::string(tag) + ">";
    const std::string close = "</" + std::string(tag) + ">";
    const std::size_t start = text.find(open);
    const std::size_t end = text.find(close);
    if (start != std::string::npos && end != std::string::npos && end > start)
      text.erase(start + open.size(), end - start - open.size());
  }
  return text;
}

}  // namespace dz::online
