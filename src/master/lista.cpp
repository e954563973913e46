#include "master/lista.h"

#include <string>

#include "core/cp852.h"
#include "core/decimal.h"
#include "core/picture.h"
#include "core/text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "session/report_output.h"
#include "session/session_error.h"

namespace dz::master {
namespace {

using data::cefre;
using data::vevo;

constexpr int kLineWidth = 78;

// The customers' indexes in the order the catalogue opens them.
constexpr int kCodeOrder = 1;
constexpr int kNameOrder = 2;  // HUNGORD(vsznev)

bool name_order_asked(ui::Kit& kit) {
  kit.state().MFEL = 1;
  kit.ALKERD(0, "Sorrend:", {"Kód"_cp, "Név"_cp});
  return kit.state().MFEL == 2;
}

// The customers are listed in the order asked for; every other operation
// finds them in code order again, also when the list stops half way.
class ListedOrder {
 public:
  ListedOrder(xbase::Table& table, int order) : table_(table) { table_.set_order(order); }
  ~ListedOrder() { table_.set_order(kCodeOrder); }
  ListedOrder(const ListedOrder&) = delete;
  ListedOrder& operator=(const ListedOrder&) = delete;

 private:
  xbase::Table& table_;
};

// The parts of the address that are filled in, one blank between them.
std::string address_line(const data::TypedTable<vevo>& t) {
  std::string line;
  for (const auto field : {vevo::IRSZAM, vevo::HELYSEG, vevo::KERUL, vevo::UTCA, vevo::KOZTERJ,
                           vevo::HAZSZAM, vevo::EPUL, vevo::LEP, vevo::EM, vevo::AJTO}) {
    const std::string value = t[field];
    const std::string_view part = trim(value);
    if (part.empty()) continue;
    if (!line.empty()) line += ' ';
    line += part;
  }
  return line;
}

void write_customer(ListFile& out, const data::TypedTable<vevo>& t) {
  const std::string phone = t[vevo::TELEFON];
  out.say(out.row() + 1, 0,
          t[vevo::VSZKOD] + "  " + t[vevo::HTART] + "  " + t[vevo::VSZNEV] + "  " +
              format(t[vevo::ADOSZAM], "9999999999") + "  " + std::string(trim(phone)));
  out.say(out.row() + 1, 2, address_line(t));
}

void write_mash_kind(ListFile& out, const data::TypedTable<cefre>& t) {
  out.say(out.row() + 1, 2, t[cefre::CEFREP] + "  " + t[cefre::VTSZ] + "   " + t[cefre::CK]);
}

// One entry per record in the table's current order, a page heading before
// the first and whenever the page is full; returns the number of entries.
template <typename Table, typename WriteEntry>
long write_entries(session::Session& s, report::ListPage& page, const data::TypedTable<Table>& t,
                   WriteEntry write_entry) {
  long count = 0;
  for (t->go_top(); !t->eof(); t->skip()) {
    if (page.LAP == 0 || page.out.row() >= s.printer.LSOR) session::FEJ(s, page);
    write_entry(page.out, t);
    ++count;
  }
  return count;
}

long write_customers(session::Session& s, report::ListPage& page, bool by_name) {
  const data::TypedTable<vevo> t = data::area_table<vevo>(s.data);
  const ListedOrder order(t.table(), by_name ? kNameOrder : kCodeOrder);
  return write_entries(s, page, t, write_customer);
}

}  // namespace

void LISTA(session::Session& s) {
  session::CallLevel level("LISTA");
  const bool customers = s.menu.AKTALL == vevo::kName;
  const session::Destination to = session::ANYOMKER(s.kit);
  const bool by_name = customers && name_order_asked(s.kit);

  report::ListPage page;
  session::open_list(s, page, "torzsl", kLineWidth);
  const long count = customers
                         ? write_customers(s, page, by_name)
                         : write_entries(s, page, data::area_table<cefre>(s.data), write_mash_kind);
  // An empty table still gets a heading that says what the list is.
  if (page.LAP == 0) session::FEJ(s, page);
  ListFile& out = page.out;
  out.say(out.row() + 1, 0, session::VONAL(page));
  out.say(out.row() + 1, 0, Decimal::from_int(count).to_field(5, 0) + "  rekord");
  session::KINYOM(s, session::close_list(page), to);
}

}  // namespace dz::master
