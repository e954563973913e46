#include <string>
#include <string_view>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "master/field_checks.h"
#include "master/record_form.h"

namespace dz::master {

namespace {

// "Fizetési mód: P készpénz, A átutalás, V bankkártya": the list as the
// user picks from it with F1.
std::string modes_message(const std::vector<std::string>& KFIZMOD) {
  std::string text("Fizetési mód:"_cp);
  std::string_view separator = " ";
  for (const std::string& entry : KFIZMOD) {
    if (entry.empty()) continue;
    text += std::string(separator) + entry.front() + " " + std::string(trim(entry.substr(1)));
    separator = ", ";
  }
  return text;
}

}  // namespace

bool payment_mode_check(session::Session& s, std::string_view mode, bool blank_allowed) {
  const std::string_view letter = trim(mode);
  if (letter.empty() ? blank_allowed : s.lists.FIZMODOK.find(letter) != std::string::npos)
    return true;
  return refuse(s, modes_message(s.lists.KFIZMOD));
}

}  // namespace dz::master
