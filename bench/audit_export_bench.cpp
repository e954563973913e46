// The tax-audit export of 50,000 invoices (three lines each): written as a
// stream into a file and checked as a stream against the authority's schema,
// beside the baseline of the same document built in memory and checked as a
// whole tree. Each reports its time and, as the counter peak_MB, the most
// memory held at once by the program and libxml2 together, counted by the
// allocator of the benchmarks. The invoices are made here, not read from tables: the
// memory of the export is the document's, the tables are read one invoice
// at a time either way.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/cp852.h"
#include "core/process.h"
#include "counting_allocator.h"
#include "excise/aea_document.h"
#include "report/xml_schema.h"

namespace {

using namespace dz;
using namespace dz::excise;
namespace fs = std::filesystem;

constexpr long kInvoices = 50000;

AeaAddress address(std::string street) {
  AeaAddress a;
  a.IRSZAM = "3900";
  a.HELYSEG = std::string("Szerencs"_cp);
  a.UTCA = std::move(street);
  a.KOZTERJ = "utca";
  a.HAZSZAM = "12";
  return a;
}

AeaInvoice invoice(long n) {
  AeaInvoice inv;
  char number[8];
  std::snprintf(number, sizeof number, "A%05ld", n % 100000);
  inv.SZAMSZAM = number;
  inv.TIPUS = "V ";
  inv.KIBDAT = *Date::from_ymd(2024, 1 + static_cast<int>(n % 12), 15);
  inv.TELJDAT = inv.KIBDAT;
  inv.customer.found = true;
  inv.customer.name = std::string("Kovács Bérfőzető János"_cp);
  inv.customer.address = address(std::string("Petőfi Sándor"_cp));
  for (int i = 0; i < 3; ++i) {
    AeaLine line;
    line.item_found = true;
    line.name = std::string("Bérfőzési díj"_cp);
    line.MENNYI = Decimal(3 + i);
    line.AR = Decimal(1200);
    line.ME = "l";
    line.AFAKULCS = "27";
    inv.rate_columns[27] += Decimal(3600 + 1200 * i);
    inv.lines.push_back(std::move(line));
  }
  return inv;
}

AeaIssuer distillery() {
  AeaIssuer c;
  c.CEGADO = "12345676213";
  c.CEGN = std::string("Gönci Pálinkafőző Kft."_cp);
  c.address = address("Kossuth");
  return c;
}

AeaVatCodes codes() {
  return AeaVatCodes({"27", "5 ", "MN"}, ",5 ,18,27,");
}

void write_document(std::ostream& out) {
  const AeaHead head{*Date::from_ymd(2025, 1, 7), *Date::from_ymd(2024, 1, 1),
                     *Date::from_ymd(2024, 12, 31), "", ""};
  AeaDocument document(head, kInvoices, distillery(), codes(), out);
  for (long n = 1; n <= kInvoices; ++n) document.add(invoice(n));
  document.finish();
}

fs::path schema_file() {
  return own_program_directory() / "schemas" / "aea2013" / "szamla.xsd";
}

void BM_AuditExportStreamed(benchmark::State& state) {
  const fs::path file = fs::temp_directory_path() / "audit_export_bench.xml";
  for (auto _ : state) {
    bench::reset_peak();
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      write_document(out);
    }
    const report::XmlVerdict verdict = report::check_file_against(schema_file(), file);
    if (!verdict.valid) state.SkipWithError("the document did not pass the schema");
  }
  state.counters["peak_MB"] = bench::peak_mb();
  fs::remove(file);
}

// The baseline: the same document as one string, parsed into a tree and
// checked whole.
void BM_AuditExportInMemory(benchmark::State& state) {
  for (auto _ : state) {
    bench::reset_peak();
    std::ostringstream out;
    write_document(out);
    const report::XmlVerdict verdict = report::check_against(schema_file(), out.str());
    if (!verdict.valid) state.SkipWithError("the document did not pass the schema");
  }
  state.counters["peak_MB"] = bench::peak_mb();
}

BENCHMARK(BM_AuditExportStreamed)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AuditExportInMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
