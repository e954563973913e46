#include "online/unfinished_reports.h"

#include <filesystem>
#include <system_error>

#include "core/cp852.h"
#include "core/text.h"
#include "online/log_rules.h"
#include "online/stored_document.h"
#include "session/year_tables.h"

namespace dz::online {

namespace {

// The invoice numbers of the invoice table in its number order; the table
// keeps its order and position.
std::vector<std::string> invoice_numbers(xbase::Table& invoices) {
  const int order = invoices.order();
  const std::uint32_t here = invoices.recno();
  const int number = invoices.field_index("SZAMSZAM");
  if (invoices.index_count() > 0) invoices.set_order(1);
  std::vector<std::string> numbers;
  for (invoices.go_top(); !invoices.eof(); invoices.skip())
    if (!invoices.deleted()) numbers.push_back(pad_right(invoices.raw(number), 6));
  invoices.set_order(order);
  invoices.go_to(here);
  return numbers;
}

bool has_stored_document(const session::Session& s, const std::string& SZAMSZAM) {
  std::error_code ec;
  return std::filesystem::is_regular_file(stored_document_file(XMLKNYV(s.paths), SZAMSZAM), ec);
}

}  // namespace

std::vector<std::string> not_done(const std::vector<std::string>& invoices,
                                  const std::map<std::string, std::string>& last_status) {
  std::vector<std::string> found;
  for (const std::string& number : invoices) {
    const auto last = last_status.find(number);
    if (last == last_status.end() || last->second != "DONE") found.push_back(number);
  }
  return found;
}

std::string not_done_message(const std::vector<std::string>& numbers, std::size_t width) {
  constexpr std::string_view kMore = "...";
  std::string text(std::string_view("Nem DONE-s számlák: "_cp));
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::string item = std::string(trim(numbers[i])) + ",";
    const std::size_t more = i + 1 < numbers.size() ? kMore.size() : 0;
    if (text.size() + item.size() + more > width) return text + std::string(kMore);
    text += item;
  }
  return text;
}

std::vector<std::string> unfinished_invoices(session::Session& s) {
  xbase::Table* log = session::year_table(s.data, "osalog");
  xbase::Table* invoices = session::year_table(s.data, "szamla");
  if (log == nullptr || invoices == nullptr) return {};
  const int order = log->order();
  std::vector<std::string> found = not_done(invoice_numbers(*invoices), last_statuses(*log));
  log->set_order(order);
  log->go_top();
  if (s.identity.OSAT)
    std::erase_if(found, [&s](const std::string& n) { return !has_stored_document(s, n); });
  return found;
}

void remind_unfinished(session::Session& s) {
  const std::vector<std::string> numbers = unfinished_invoices(s);
  if (numbers.empty()) return;
  s.kit.console().flush_keys();
  s.kit.ALU(not_done_message(numbers, static_cast<std::size_t>(s.screen().MXO) + 1));
}

}  // namespace dz::online
