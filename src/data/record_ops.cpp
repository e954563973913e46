#include "data/record_ops.h"

#include <stdexcept>

namespace dz::data {
namespace {

using xbase::FieldType;

template <typename F>
void for_each_buffered(const xbase::Table& table, F f) {
  const auto& structure = table.structure();
  for (int i = 0; i < static_cast<int>(structure.size()); ++i)
    if (structure[i].type != FieldType::kMemo) f(i, structure[i]);
}

bool holds_kind_of(const Value& value, FieldType type) {
  switch (type) {
    case FieldType::kCharacter:
    case FieldType::kMemo:
      return std::holds_alternative<std::string>(value);
    case FieldType::kNumeric:
      return std::holds_alternative<Decimal>(value);
    case FieldType::kDate:
      return std::holds_alternative<Date>(value);
    case FieldType::kLogical:
      return std::holds_alternative<bool>(value);
  }
  return false;
}

}  // namespace

void PUBI(DataSession& session) {
  for_each_buffered(current_table(session), [&](int, const xbase::FieldDef& f) {
    session.buffer.declare(buffer_name(f.name), empty_value(f));
  });
}

void BEOLV(DataSession& session) {
  const xbase::Table& table = current_table(session);
  for_each_buffered(table, [&](int i, const xbase::FieldDef& f) {
    session.buffer.set(buffer_name(f.name), table.get(i));
  });
}

void INI(DataSession& session) {
  for_each_buffered(current_table(session), [&](int, const xbase::FieldDef& f) {
    session.buffer.set(buffer_name(f.name), empty_value(f));
  });
}

void TINI(DataSession& session) {
  for_each_buffered(current_table(session), [&](int, const xbase::FieldDef& f) {
    if (f.name != "SZAMSZAM" && f.name != "TIPUS")
      session.buffer.set(buffer_name(f.name), empty_value(f));
  });
}

void INISZ(DataSession& session) {
  INI(session);
  InvoiceLines& l = session.lines;
  for (int i = 0; i < MBT; ++i) {
    l.CIKKSZ[i] = std::string(11, ' ');
    l.CIKKN[i] = l.CIKKN2[i] = l.CIKKN3[i] = std::string(30, ' ');
    l.SZAF[i].clear();
    l.MEG[i].clear();
    l.EAR[i] = l.MENNY[i] = l.ERT[i] = Decimal();
  }
  session.buffer.set("XSZMEGJ", std::string());
}

void CSERE(DataSession& session) {
  xbase::Table& table = current_table(session);
  // Check every variable first, so that a fault leaves the record as it was.
  for_each_buffered(table, [&](int, const xbase::FieldDef& f) {
    const std::string name = buffer_name(f.name);
    if (!session.buffer.has(name))
      throw std::logic_error("buffer variable " + name + " is not declared");
    if (!holds_kind_of(session.buffer.get(name), f.type))
      throw std::logic_error("buffer variable " + name + " holds a value of another kind");
  });
  for_each_buffered(table, [&](int i, const xbase::FieldDef& f) {
    table.put(i, session.buffer.get(buffer_name(f.name)));
  });
  table.commit();
  const int area = session.areas.current();
  // One digit per table; the session's tables live in areas 1 to 9.
  if (area >= 1 && area <= 9) {
    const char digit = static_cast<char>('0' + area);
    if (session.MUPD.find(digit) == std::string::npos) session.MUPD.push_back(digit);
  }
}

}  // namespace dz::data
