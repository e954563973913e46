// The invoice data document of a 20-line invoice: building it alone (the
// baseline), and building it and checking it against the authority's
// schemas, which a run reads once (before the loop here; reading them is
// measured on its own). The schemas are the ones the build put beside the
// programs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/cp852.h"
#include "core/process.h"
#include "core/text.h"
#include "online/crypto.h"
#include "online/exchange.h"
#include "online/invoice_document.h"
#include "online/schema_check.h"
#include "online/service_request.h"
#include "server.h"

namespace {

using namespace dz;
using namespace dz::online;

session::VatKey key(std::string_view code, std::string_view description, std::string_view vatcase) {
  return {std::string(code) + " " + pad_right(description, 30), true, std::string(vatcase)};
}

session::ValueLists year_lists() {
  session::ValueLists lists;
  lists.vat_keys = {key("27", "27%-os általános adókulcs"_cp, ""),
                    key("5 ", "5%-os kedvezményes adókulcs"_cp, ""),
                    key("MN", "Tárgyi adómentes"_cp, "TAM"),
                    key("AK", "Áfa tárgyi hatályán kívüli"_cp, "ATK")};
  return lists;
}

session::Company distillery() {
  session::Company c;
  c.CEGN = "Kökényesi Szeszfőzde Kft."_cp;
  c.CEGADO = "13579241205";
  c.CEGIRSZAM = "3895";
  c.CEGHELY = "Gönc"_cp;
  c.CEGKOZTERJ = "utca";
  c.CEGHAZSZ = "86";
  c.CEGUT = "Kossuth Lajos utca 86.";
  c.CBANKSZLA = "1170501520012340";
  c.GCBANKSZLA = "11705015-20012340";
  return c;
}

// Twenty lines: the fee in litres at 27%, the spirit tax outside the scope
// of VAT, bottles at 5%, in turn.
InvoiceData twenty_lines() {
  InvoiceData invoice;
  invoice.SZAMSZAM = "A00001";
  invoice.TIPUS = "V ";
  invoice.KIBDAT = invoice.ESEDAT = *Date::from_ymd(2024, 3, 15);
  invoice.TELJDAT = *Date::from_ymd(2024, 3, 14);
  invoice.FIZMOD = "P";
  invoice.HIVBIZ = pad_right("SZ000123", 20);
  invoice.AFAKODO.assign(4, Decimal());
  const struct {
    std::string_view name;
    const char* unit;
    const char* key;
    int at;
  } kinds[] = {{"Bérfőzési díj"_cp, "l", "27", 0},
               {"Szeszadó"_cp, "db", "AK", 3},
               {"Üvegpalack 0,5 l"_cp, "db", "5 ", 1}};
  for (int i = 0; i < 20; ++i) {
    const auto& kind = kinds[i % 3];
    InvoiceDataLine line;
    line.CIKKN = pad_right(kind.name, 30);
    line.CIKKN2 = pad_right("", 30);
    line.MEG = pad_right(kind.unit, 3);
    line.MENNY = *Decimal::parse("12.5");
    line.EAR = *Decimal::parse("1181.1024");
    line.ERT = (line.MENNY * line.EAR).round(2);
    line.SZAF = kind.key;
    line.KSH = "SZJ  ";
    line.KSHKOD = pad_right("11.01.10", 10);
    invoice.AFAKODO[kind.at] += line.ERT;
    invoice.lines.push_back(line);
  }
  return invoice;
}

std::filesystem::path schema_dir() {
  return own_program_directory() / "schemas";
}

void BM_BuildDocument(benchmark::State& state) {
  const InvoiceData invoice = twenty_lines();
  const session::Company company = distillery();
  const session::ValueLists lists = year_lists();
  for (auto _ : state) benchmark::DoNotOptimize(invoice_data_document(invoice, company, lists));
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMicrosecond);

void BM_BuildAndCheckDocument(benchmark::State& state) {
  const InvoiceData invoice = twenty_lines();
  const session::Company company = distillery();
  const session::ValueLists lists = year_lists();
  const InvoiceSchemas schemas(schema_dir());
  for (auto _ : state) {
    const SchemaVerdict verdict = schemas.check(invoice_data_document(invoice, company, lists));
    if (!verdict.valid) state.SkipWithError("the document is not valid");
  }
}
BENCHMARK(BM_BuildAndCheckDocument)->Unit(benchmark::kMicrosecond);

void BM_ReadSchemas(benchmark::State& state) {
  for (auto _ : state) InvoiceSchemas schemas(schema_dir());
}
BENCHMARK(BM_ReadSchemas)->Unit(benchmark::kMillisecond);

// The submission of the same invoice, no network: the request signed, the
// document in base64 and the envelope written (against BM_BuildDocument).
const Credentials kUser{"durezezitest01", sha512_hex("Titok-2026"), "12345676",
                        "ab-cdef-0123456789abcdefTESTSIGN", "TESTEXCHANGEKEY1"};
const SoftwareData kSoftware{"HU24681353PR100101", "Durezezi", "V02.", "VELORIN Kft",
                             "durezezi@velorin.example"};

void BM_SignAndEncodeSubmission(benchmark::State& state) {
  const std::string document = invoice_data_document(twenty_lines(), distillery(), year_lists());
  const RequestHeader header = new_header(std::chrono::system_clock::now());
  for (auto _ : state)
    benchmark::DoNotOptimize(
        manage_invoice_request(kUser, kSoftware, header, "token", "CREATE", document));
}
BENCHMARK(BM_SignAndEncodeSubmission)->Unit(benchmark::kMicrosecond);

// A whole submission against the simulator on this machine (plain HTTP to
// 127.0.0.1): token exchange, its decryption, the signed invoice, both
// requests checked against the API schema on each side.
void BM_SubmissionRoundTrip(benchmark::State& state) {
  navsim::User user;
  navsim::Simulator simulator(user, schema_dir());
  navsim::Server server(simulator, 0);
  std::thread serving([&server] { server.run(); });
  server.wait_until_running();
  Service service{{server.base_url(), {}, true, 10}, kUser, kSoftware, schema_dir()};
  const std::string document = invoice_data_document(twenty_lines(), distillery(), year_lists());
  for (auto _ : state) {
    const SubmissionReplies replies = submit_invoice(service, document, "CREATE");
    if (replies.invoice.text.find("transactionId") == std::string::npos)
      state.SkipWithError("the submission was not taken");
  }
  server.stop();
  serving.join();
}
BENCHMARK(BM_SubmissionRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
