#include "register/job_documents.h"

#include <algorithm>

#include "core/text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "master/table_place.h"
#include "session/address.h"

namespace dz::reg {

using data::cefre;
using data::vevo;

Distillery distillery_of(const session::Company& company) {
  if (!company.TH.empty()) return {company.TH, company.TH + " " + company.TU};
  return {company.CEGHELY, company.CEGHELY + " " + company.CEGUT};
}

JobCustomer job_customer(const data::DataSession& data, std::string_view code) {
  const data::TypedTable<vevo> customers = data::area_table<vevo>(data);
  const int order = customers->order();
  customers->set_order(1);
  const std::string key = pad_right(trim(code), static_cast<std::size_t>(vevo::VSZKOD.width));
  const bool found = !trim(code).empty() && customers->seek(key);
  customers->set_order(order);
  if (!found) return {};
  return {customers[vevo::VSZNEV], customers[vevo::ADOSZAM],
          std::string(trim(customers[vevo::HELYSEG])), session::KOZUTCA(customers.table())};
}

std::string tariff_of(const data::DataSession& data, std::string_view kind) {
  const std::size_t width = static_cast<std::size_t>(cefre::VTSZ.width);
  if (trim(kind).empty()) return std::string(width, ' ');
  const data::TypedTable<cefre> kinds = data::area_table<cefre>(data);
  const master::TablePlace kept(kinds.table());
  kinds->set_order(1);
  const std::string key = pad_right(trim(kind), static_cast<std::size_t>(cefre::CEFREP.width));
  return kinds->seek(key) ? kinds[cefre::VTSZ] : std::string(width, ' ');
}

int copies(std::string_view count) {
  const std::string_view digits = trim(count);
  const int n = digits.size() == 1 && digits[0] >= '0' && digits[0] <= '9' ? digits[0] - '0' : 0;
  return std::clamp(n, 1, 3);
}

std::string time_text(std::string_view hhmm) {
  const std::string time = pad_right(hhmm, 4);
  return time.substr(0, 2) + ":" + time.substr(time.size() - 2);
}

std::string fit(std::string_view text, std::size_t room) {
  return std::string(text.substr(0, room));
}

FormLines& FormLines::next() {
  return row(out_.row() + 1);
}

FormLines& FormLines::row(int row) {
  row_ = row;
  out_.move_to(row_, 0);
  return *this;
}

FormLines& FormLines::at(int col, std::string_view text) {
  out_.say(row_, col, text);
  return *this;
}

FormLines& FormLines::bar(int col, std::string_view text) {
  return at(col, bar_ + std::string(text));
}

std::string FormLines::rule(int width) const {
  std::string line;
  for (int i = 0; i < width; ++i) line += rule_char_;
  return line;
}

std::string FormLines::centred(std::string_view text, int width) {
  const int left = std::max(0, (width - static_cast<int>(text.size())) / 2);
  return pad_right(std::string(static_cast<std::size_t>(left), ' ') + std::string(text),
                   static_cast<std::size_t>(width));
}

}  // namespace dz::reg
