#include "invoice/unfinished_save.h"

#include "core/cp852.h"
#include "data/catalogue.h"
#include "invoice/invoice_store.h"
#include "invoice/save_journal.h"

namespace dz::invoice {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<xbase::Table> open_alone(const session::Session& s, std::string_view name) {
  return xbase::Table::open(s.data.dirs.table_file(data::table_spec(name)),
                            xbase::Access::kExclusive)
      .table;
}

// The records were written without their indexes: the opening builds them.
void drop_indexes(const session::Session& s, std::string_view name) {
  const data::TableSpec& def = data::table_spec(name);
  std::error_code ec;
  for (const data::IndexSpec& index : def.indexes)
    fs::remove(xbase::resolve_file_name(s.data.dirs.index_file(def, index)), ec);
}

}  // namespace

void roll_back_unfinished_save(session::Session& s) {
  std::error_code ec;
  if (!fs::exists(journal_file(s.paths.year), ec)) return;
  bool rolled_back = false;
  {
    // Held by another workstation, they stay as they are for whoever opens
    // them next; the opening of the year tells the user.
    const std::unique_ptr<xbase::Table> invoices = open_alone(s, "szamla");
    const std::unique_ptr<xbase::Table> lines = open_alone(s, "tetel");
    if (!invoices || !lines) return;
    rolled_back = roll_back_unfinished_store(*invoices, *lines, s.paths.year);
  }
  if (!rolled_back) return;
  drop_indexes(s, "szamla");
  drop_indexes(s, "tetel");
  s.kit.ALU("Félbeszakadt számlamentés visszavonva: a számla nem került tárolásra!"_cp);
}

}  // namespace dz::invoice
