/*
 * Writes the simulator's answer elements through the XML writer, naming each element with the
 * prefix that the chosen Prefixes binding gives its namespace, and declaring namespaces where that
 * binding needs them. open_ mirrors the stack of open elements: start pushes the element's space
 * and end pops it, so every start must be paired with an end.
 */
#include "answer_writer.h"

#include "online/invoice_document.h"

namespace dz::navsim {

namespace {

constexpr Space kSpaces[] = {Space::kApi, Space::kCommon, Space::kBase};

const char* uri(Space space) {
  switch (space) {
    case Space::kApi:
      return online::kApiNamespace;
    case Space::kCommon:
      return online::kCommonNamespace;
    case Space::kBase:
      break;
  }
  return online::kBaseNamespace;
}

}  // namespace

// The row is the binding and the column the namespace, in Space's order api, common, base. Under
// kNs2 a common element is written "ns2:local", while an api element gets no prefix at all.
std::string AnswerWriter::prefix(Space space) const {
  static constexpr const char* kNames[][3] = {
      {"", "ns2", "ns3"},      // kNs2
      {"", "common", "base"},  // kCommon
      {"a", "c", "b"},         // kOther
      {"", "", ""},            // kDefault
  };
  return kNames[static_cast<int>(prefixes_)][static_cast<int>(space)];
}

void AnswerWriter::start(Space space, std::string_view local) {
  const std::string p = prefix(space);
  w_.start(p.empty() ? std::string(local) : p + ":" + std::string(local));
  // Under kDefault each element declares its namespace as the default unless its parent is in the
  // same one. In the other bindings only the root declares, and it declares all three; an empty
  // prefix becomes a plain xmlns.
  if (prefixes_ == Prefixes::kDefault) {
    if (open_.empty() || open_.back() != space) w_.attribute("xmlns", uri(space));
  } else if (open_.empty()) {
    for (const Space s : kSpaces) {
      const std::string name = prefix(s);
      w_.attribute(name.empty() ? "xmlns" : "xmlns:" + name, uri(s));
    }
  }
  open_.push_back(space);
}

void AnswerWriter::element(Space space, std::string_view local, std::string_view value) {
  start(space, local);
  w_.text(value);
  end();
}

void AnswerWriter::end() {
  w_.end();
  open_.pop_back();
}

}  // namespace dz::navsim
