// Storing invoices all or nothing, on the invoice tables as workstations
// open them: two workstations storing the same proposed number at once get
// two numbers, and a store killed at any of its writes leaves, after the next
// start, the invoice as it was or as it was to be, never in between.
#include "invoice/invoice_store.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "app/modules.h"
#include "app/startup.h"
#include "data/catalogue.h"
#include "data/field_text.h"
#include "data/indexes.h"
#include "data/tables.h"
#include "invoice_test.h"
#include "setup/setup.h"
#include "support/child_holder.h"
#include "support/temp_dir.h"
#include "xbase/faulty_file_system.h"

namespace dz::invoice {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kInvoiceTables[] = {"szamla", "tetel"};

// The invoice tables of the year open in their work areas, with their indexes.
struct InvoiceTables {
  InvoiceTables(const fs::path& year, xbase::Access access,
                xbase::FileSystem& files = xbase::default_file_system()) {
    d.dirs.year = year;
    for (std::string_view name : kInvoiceTables) {
      const data::TableSpec& def = data::table_spec(name);
      auto opened = xbase::Table::open(year / (def.name + ".dbf"), access, files);
      if (!opened.table) throw std::runtime_error(opened.message);
      for (const data::IndexSpec& index : def.indexes)
        opened.table->open_index(year / (index.file + ".ntx"));
      opened.table->set_order(1);
      d.areas.use(def.work_area, std::move(opened.table), def.name);
    }
  }
  data::DataSession d;
};

// A demo installation of 2024 whose invoice tables have their indexes.
class Installation {
 public:
  explicit Installation(const fs::path& root) {
    setup::Options o;
    o.root = root;
    o.year = 2024;
    inst_ = setup::create_installation(o);
    for (std::string_view name : kInvoiceTables) {
      auto opened =
          xbase::Table::open(inst_.year / (std::string(name) + ".dbf"), xbase::Access::kExclusive);
      data::open_indexes(*opened.table, data::table_spec(name));
    }
  }
  const setup::Installation& operator*() const { return inst_; }
  const setup::Installation* operator->() const { return &inst_; }

 private:
  setup::Installation inst_;
};

FieldValues invoice_line(std::string_view code, std::string_view quantity) {
  return {{"CIKKSZAM", text(pad_right(code, 11))},
          {"MENNYI", number(quantity)},
          {"AR", number("100")},
          {"CIKKNEV", text("tétel"_cp)}};
}

InvoiceRecord invoice(std::vector<FieldValues> lines, std::string_view remark = "") {
  InvoiceRecord r;
  r.number = "A00001";
  r.type = "V ";
  r.header = {{"VSZKOD", text("1001")}, {"VEGOSSZ", number("127")}, {"KIBDAT", date("2024.03.15")}};
  r.remark = remark;
  r.lines = std::move(lines);
  return r;
}

const NumberRange kRange{"A00001", "A99999"};

std::uint32_t open_table_records(InvoiceTables& tables, std::string_view name) {
  return data::table_in_area(tables.d, data::table_spec(name).work_area).record_count();
}

// The program started on the installation, as the next start after a crash;
// its keys answer the date question and a message at start.
class Started {
 public:
  explicit Started(const setup::Installation& inst) {
    app::register_modules(session_.registry, app::program_modules());
    // The date, and a key for each message the start may show: an
    // interrupted store rolled back, the invoices not reported (a stored
    // invoice has no report here).
    term_.type({key::kEnter, key::kEnter, key::kEnter});
    app::StartOptions o;
    o.working_dir = inst.year;
    o.today = [] { return *Date::from_ymd(2024, 3, 15); };
    o.time_of_day = [] { return std::string("10:11:12"); };
    EXPECT_EQ(app::start_up(session_, {inst.where, inst.year_text}, o), app::StartResult::kReady);
  }
  session::Session& session() { return session_; }

  // The live invoices and lines in key order: number, type, customer and
  // remark; code and quantity.
  std::string contents() {
    std::string out;
    for (std::string_view name : kInvoiceTables) {
      xbase::Table& t = open_table(session_, name);
      for (t.go_top(); !t.eof(); t.skip()) {
        if (t.deleted()) continue;
        for (std::string_view field : {"SZAMSZAM", "TIPUS", "VSZKOD", "CIKKSZAM", "MENNYI"})
          if (t.field_index(field) >= 0) out += data::trimmed_text(t, field) + " ";
        if (name == "szamla") out += std::get<std::string>(t.get("SZMEGJ"));
        out += "\n";
      }
    }
    return out;
  }

 private:
  RecordingTerminal term_{25, 80};
  term::Console console_{term_, 25, 80};
  session::Session session_{console_};
};

TEST(InvoiceStore, TwoWorkstationsStoringTheSameProposalAtOnceGetTwoNumbers) {
  TempDir temp("dz-invoice-store");
  const Installation inst(temp.path() / "root");
  int go[2], results[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(results), 0);
  pid_t children[2];
  for (pid_t& child : children) {
    child = ::fork();
    if (child != 0) continue;
    InvoiceTables tables(inst->year, xbase::Access::kShared);
    char c;
    if (::read(go[0], &c, 1) != 1) ::_exit(3);
    const StoreResult r = store_invoice(
        tables.d, invoice({invoice_line("01", "1"), invoice_line("10", "2")}), kRange);
    if (::write(results[1], r.number.data(), r.number.size()) < 0) ::_exit(4);
    ::_exit(r.outcome == StoreResult::Outcome::kStored ? 0 : 1);
  }
  ASSERT_EQ(::write(go[1], "gg", 2), 2);
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string numbers(12, ' ');
  ASSERT_EQ(::read(results[0], numbers.data(), numbers.size()), 12);
  std::vector<std::string> stored = {numbers.substr(0, 6), numbers.substr(6)};
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, (std::vector<std::string>{"A00001", "A00002"}));

  Started started(*inst);
  EXPECT_EQ(started.contents(),
            "A00001 V 1001 \nA00002 V 1001 \nA00001 V 01 1.000 \nA00001 V 10 2.000 \n"
            "A00002 V 01 1.000 \nA00002 V 10 2.000 \n");
}

TEST(InvoiceStore, ATakenNumberGivesTheNextFreeOneWithinTheRangeAndOneStornoPerInvoice) {
  TempDir temp("dz-invoice-store");
  const Installation inst(temp.path() / "root");
  InvoiceTables tables(inst->year, xbase::Access::kExclusive);
  const NumberRange two{"A00001", "A00002"};
  const InvoiceRecord record = invoice({invoice_line("01", "1")});
  EXPECT_EQ(store_invoice(tables.d, record, two).number, "A00001");
  EXPECT_EQ(store_invoice(tables.d, record, two).number, "A00002");
  const StoreResult beyond = store_invoice(tables.d, record, two);
  EXPECT_EQ(beyond.outcome, StoreResult::Outcome::kRangeEnd);
  EXPECT_EQ(beyond.number, "A00003");

  InvoiceRecord storno = invoice({invoice_line("01", "-1")});
  storno.type = "VU";
  storno.storno_of = "A00001";
  storno.header.emplace_back("HSBSZAM", text("A00001"));
  storno.number = "A00003";
  EXPECT_EQ(store_invoice(tables.d, storno, kRange).outcome, StoreResult::Outcome::kStored);
  storno.number = "A00004";
  const StoreResult second = store_invoice(tables.d, storno, kRange);
  EXPECT_EQ(second.outcome, StoreResult::Outcome::kStornoExists);
  EXPECT_EQ(second.number, "A00003");
  EXPECT_EQ(tables.d.MUPD, "67");
}

TEST(InvoiceStore, ATableLockedByAnotherWorkstationStoresNothing) {
  TempDir temp("dz-invoice-store");
  const Installation inst(temp.path() / "root");
  for (std::string_view locked : kInvoiceTables) {
    SCOPED_TRACE(locked);
    ChildHolder other(inst->year / (std::string(locked) + ".dbf"), xbase::Access::kShared,
                      [](xbase::Table& t) { return t.lock_file(); });
    ASSERT_TRUE(other.holding());
    InvoiceTables tables(inst->year, xbase::Access::kShared);
    tables.d.wait = [](std::chrono::milliseconds) {};
    const StoreResult r = store_invoice(tables.d, invoice({invoice_line("01", "1")}), kRange);
    EXPECT_EQ(r.outcome, StoreResult::Outcome::kBusy);
    EXPECT_EQ(open_table_records(tables, "szamla"), 0u);
    EXPECT_FALSE(data::table_in_area(tables.d, data::szamla::kArea).file_locked());
  }
}

// Storing `record` on the installation's tables through `files`: what the
// store answered, none when it threw (a killed program learns nothing).
std::optional<StoreResult> store_through(const setup::Installation& inst,
                                         const InvoiceRecord& record, xbase::FileSystem& files) {
  try {
    InvoiceTables tables(inst.year, xbase::Access::kExclusive, files);
    return store_invoice(tables.d, record, kRange, {}, files);
  } catch (const xbase::XbaseError&) {
    return std::nullopt;
  }
}

// Each write of the store fails in turn, once as if the program died there
// and once with the program going on: a store that says it failed leaves
// the invoice as it was, one that says it stored leaves it as it was to be.
TEST(InvoiceStore, AStoreFailedOrKilledAtAnyWriteLeavesTheInvoiceWhole) {
  using Crash = xbase::FaultyFileSystem::Crash;
  const struct {
    const char* name;
    bool stored_before;
    InvoiceRecord record;
  } cases[] = {
      {"a new invoice", false,
       invoice({invoice_line("01", "1"), invoice_line("10", "2")}, "megjegyzés"_cp)},
      {"a stored invoice changed", true,
       [] {
         InvoiceRecord r = invoice({invoice_line("02", "4")}, "új"_cp);
         r.fresh = false;
         return r;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp("dz-invoice-kill");
    const fs::path original = temp.path() / "original";
    const Installation inst(original / "root");
    if (c.stored_before) {
      InvoiceTables tables(inst->year, xbase::Access::kExclusive);
      store_invoice(
          tables.d,
          invoice({invoice_line("01", "1"), invoice_line("10", "2"), invoice_line("11", "3")},
                  "régi"_cp),
          kRange);
    }
    // Each try works on a copy of the installation as it was, put where the
    // original stood, so that its paths hold.
    const fs::path kept = temp.path() / "kept";
    fs::copy(original, kept, fs::copy_options::recursive);
    auto fresh_copy = [&] {
      fs::remove_all(original);
      fs::copy(kept, original, fs::copy_options::recursive);
    };
    const std::string before = Started(*inst).contents();
    fresh_copy();
    xbase::FaultyFileSystem counting;
    store_through(*inst, c.record, counting);
    const std::string after = Started(*inst).contents();
    ASSERT_NE(before, after);
    ASSERT_GT(counting.steps(), 3u);

    for (std::uint64_t step = 1; step <= counting.steps(); ++step) {
      for (const Crash crash : {Crash::kYes, Crash::kNo}) {
        fresh_copy();
        xbase::FaultyFileSystem failing(step, crash);
        const std::optional<StoreResult> r = store_through(*inst, c.record, failing);
        const std::string found = Started(*inst).contents();
        const bool stored = r && r->outcome == StoreResult::Outcome::kStored;
        if (crash == Crash::kYes)
          EXPECT_TRUE(found == before || found == after) << "killed at " << step << ":\n" << found;
        else
          EXPECT_EQ(found, stored ? after : before) << "failed at " << step;
      }
    }
  }
}

}  // namespace
}  // namespace dz::invoice
