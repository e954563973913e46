#include "data/journal.h"

#include <array>

#include "core/text.h"
#include "data/access.h"
#include "xbase/table.h"

namespace dz::data {
namespace {

// The fields whose change is journalled.
constexpr std::array<std::string_view, 5> kWatched = {"VSZNEV", "HTART", "HELYSEG", "IRSZAM",
                                                      "UTCA"};

bool changed(const xbase::Table& table, const RecordBuffer& buffer) {
  for (std::string_view name : kWatched) {
    const int i = table.field_index(name);
    const std::string var = buffer_name(name);
    if (i < 0 || !buffer.has(var)) continue;
    const Value& value = buffer.get(var);
    const auto* text = std::get_if<std::string>(&value);
    const std::string stored(table.raw(i));
    // Both sides in the field's width: the buffer may hold a shorter text.
    if (text == nullptr || pad_right(*text, stored.size()) != stored) return true;
  }
  return false;
}

// The current record as stored, alone in a new table `zsurnal`.
void write_zsurnal(const xbase::Table& customer, const std::filesystem::path& file) {
  xbase::Table::create(file, customer.structure());
  auto opened = xbase::Table::open(file, xbase::Access::kExclusive);
  if (!opened.table) throw xbase::XbaseError(file, opened.message);
  xbase::Table& z = *opened.table;
  z.append_blank();
  const auto& structure = customer.structure();
  for (int i = 0; i < static_cast<int>(structure.size()); ++i) {
    if (structure[i].type == xbase::FieldType::kMemo)
      z.set_memo(i, customer.memo(i));
    else
      z.put(i, customer.get(i));
  }
  z.commit();
}

}  // namespace

void ZSURBA(DataSession& session) {
  const int area = session.areas.current();
  xbase::Table* customer = session.areas.current_table();
  const std::string table_name = lower(session.areas.alias(area));
  if (customer == nullptr || table_name != "vevo") return;

  session.buffer.set("XUR", session.workstation);
  session.buffer.set("XMODDAT", session.KDATE);
  if (!changed(*customer, session.buffer)) return;

  const std::filesystem::path zsurnal = session.dirs.year / "zsurnal.dbf";
  write_zsurnal(*customer, zsurnal);

  const std::string journal = session.HKOZ + "z" + table_name;
  const int journal_area = session.areas.free_area();
  bool open = false;
  if (journal_area != 0) {
    session.areas.select(journal_area);
    open = NETUSE(session, session.dirs.year / journal, journal, false, 5);
  }
  if (!open) {
    session.areas.select(area);
    session.message(std::string(MATAT) + journal);
    return;
  }
  // Whatever happens from here, the journal is closed and the customer
  // table current again.
  struct Restore {
    DataSession& session;
    int journal_area, area;
    ~Restore() {
      session.areas.close(journal_area);
      session.areas.select(area);
    }
  } restore{session, journal_area, area};
  xbase::Table& z = *session.areas.current_table();
  if (!FILLOCK(session, 10)) {
    session.message(std::string(MATAT) + journal + std::string(kNotJournalled));
  } else {
    auto source = xbase::Table::open(zsurnal, xbase::Access::kExclusive);
    if (!source.table) throw xbase::XbaseError(zsurnal, source.message);
    z.append_from(*source.table);
    z.commit();
    z.unlock();
  }
}

}  // namespace dz::data
