#include "invoice/invoice_tables.h"

#include "invoice/invoice_numbers.h"

namespace dz::invoice {

namespace {

// The field's stored text in the current record.
std::string_view raw(const xbase::Table& table, std::string_view field) {
  return table.raw(table.field_index(field));
}

// Walks the records whose key begins with `key`, in index order, until
// `visit` returns true for one; true when it did.
template <typename Visit>
bool any_with_key(xbase::Table& table, std::string_view key, Visit visit) {
  table.set_order(1);
  if (!table.seek(key)) return false;
  for (; !table.eof(); table.skip()) {
    const std::string number(raw(table, "SZAMSZAM"));
    const std::string type(raw(table, "TIPUS"));
    if ((number + type).compare(0, key.size(), key) != 0) return false;
    if (!table.deleted() && visit(number, type)) return true;
  }
  return false;
}

}  // namespace

bool find_invoice(xbase::Table& invoices, std::string_view number, std::string_view type) {
  const std::string key = std::string(number) + std::string(type);
  return any_with_key(invoices, key, [](const std::string&, const std::string&) { return true; });
}

std::string last_in_series(xbase::Table& invoices, char series) {
  invoices.set_order(1);
  for (invoices.go_bottom(); !invoices.eof() && !invoices.bof(); invoices.skip(-1)) {
    const std::string_view type = raw(invoices, "TIPUS");
    if (!invoices.deleted() && !type.empty() && type.front() == series)
      return std::string(raw(invoices, "SZAMSZAM"));
  }
  return std::string(kNumberWidth, ' ');
}

bool number_taken(xbase::Table& invoices, std::string_view number, char series) {
  return any_with_key(invoices, number, [series](const std::string&, const std::string& type) {
    return type.front() == series;
  });
}

std::optional<std::string> storno_of(xbase::Table& invoices, std::string_view original) {
  const int type = invoices.field_index("TIPUS");
  const int cancelled = invoices.field_index("HSBSZAM");
  for (std::uint32_t r = 1; r <= invoices.record_count(); ++r) {
    invoices.go_to(r);
    if (!invoices.deleted() && USTORNO(invoices.raw(type)) && invoices.raw(cancelled) == original)
      return std::string(raw(invoices, "SZAMSZAM"));
  }
  return std::nullopt;
}

std::vector<std::uint32_t> line_records(xbase::Table& lines, std::string_view number,
                                        std::string_view type) {
  std::vector<std::uint32_t> records;
  const std::string key = std::string(number) + std::string(type);
  any_with_key(lines, key, [&](const std::string&, const std::string&) {
    records.push_back(lines.recno());
    return false;
  });
  return records;
}

}  // namespace dz::invoice
