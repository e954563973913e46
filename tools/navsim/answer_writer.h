// The simulator's answers, written with their namespaces bound in any of
// the ways the published schemas allow, so a client is tried against each:
// a reader that goes by prefixes instead of namespaces fails on some.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/xml_writer.h"

namespace dz::navsim {

// How an answer binds the namespaces to prefixes.
enum class Prefixes {
  kNs2,      // the api namespace as the default, common as "ns2:", base as "ns3:"
  kCommon,   // the api namespace as the default, "common:" and "base:"
  kOther,    // every namespace under a prefix of its own: "a:", "c:", "b:"
  kDefault,  // no prefix: an element whose namespace differs from its parent's declares it
};

// The namespaces of the answers.
enum class Space { kApi, kCommon, kBase };

class AnswerWriter {
 public:
  explicit AnswerWriter(Prefixes prefixes) : prefixes_(prefixes) {}

  void start(Space space, std::string_view local);
  // An element holding `value` (code page 852, as the writer takes texts).
  void element(Space space, std::string_view local, std::string_view value);
  void end();
  // The answer's bytes (UTF-8).
  std::string finish() { return w_.finish(); }

 private:
  std::string prefix(Space space) const;

  report::XmlWriter w_;
  Prefixes prefixes_;
  std::vector<Space> open_;
};

}  // namespace dz::navsim
