// The messages libxml2 raises, collected instead of written over the screen:
// while an XmlMessages lives, every message of the library becomes one line
// of it.
#pragma once

#include <string>
#include <vector>

namespace dz::report {

class XmlMessages {
 public:
  XmlMessages();
  ~XmlMessages();
  XmlMessages(const XmlMessages&) = delete;
  XmlMessages& operator=(const XmlMessages&) = delete;

  // UTF-8, each "file line. sor: message", the namespaces left out of the
  // names the message quotes ("{http://...}lineNetAmount" becomes
  // "lineNetAmount"), so that what matters fits on the screen.
  const std::vector<std::string>& lines() const { return lines_; }
  void add(std::string line) { lines_.push_back(std::move(line)); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace dz::report
