// Index building and seeking on a register of 1,000,000 records.
//
// The register table (the layout of `divavo`, 459-byte records) is written
// once into a temporary directory; its 12-character receipt number gets
// random values with some repeats, as AVBIZSZAM has after corrections.
//   BuildIndex      Table::create_index on AVBIZSZAM (reads every record,
//                   computes the keys, sorts, writes the NTX file)
//   ReadAndSortKeys the baseline: read the same keys and std::sort them
//   RandomSeeks     1,000,000 Table::seek of existing keys, record loaded,
//                   in exclusive (/0) and shared (/1) use
//   RandomLowerBound the same keys straight on the NTX tree
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/unique_directory.h"
#include "xbase/ntx_index.h"
#include "xbase/table.h"

namespace {

using namespace dz::xbase;
namespace fs = std::filesystem;

constexpr std::uint32_t kRecords = 1'000'000;

Structure register_structure() {
  // Field list of the register, "NAME:type:width:decimals".
  const char* fields =
      "AVBIZSZAM:C:12:0 AVDATUM:D:8:0 SZARMIG:C:12:0 SZARMDAT:D:8:0 NY:C:1:0 SZAMSZAM:C:6:0 "
      "VSZKOD:C:8:0 CEFREP1:C:14:0 CEFL1:N:4:0 FKEZD1:D:8:0 FKORA1:C:4:0 FVEGD1:D:8:0 "
      "FVORA1:C:4:0 UST1:C:1:0 MERO1:C:5:0 MKEZD1:N:6:0 MZARO1:N:6:0 FSZ1:N:4:1 FLIT1:N:3:0 "
      "FHLF1:N:5:1 SEMMI1:N:5:1 VASAR1:N:5:1 K_SZ1:N:4:1 VIZ1:N:5:2 L_SZ1:N:4:1 L_C1:N:4:1 "
      "V_SZ1:N:5:2 KI_L1:N:5:1 KI_HLF1:N:5:1 CEFREP2:C:14:0 CEFL2:N:4:0 FKEZD2:D:8:0 "
      "FKORA2:C:4:0 FVEGD2:D:8:0 FVORA2:C:4:0 UST2:C:1:0 MERO2:C:5:0 MKEZD2:N:6:0 "
      "MZARO2:N:6:0 FSZ2:N:4:1 FLIT2:N:3:0 FHLF2:N:5:1 SEMMI2:N:5:1 VASAR2:N:5:1 K_SZ2:N:4:1 "
      "VIZ2:N:5:2 L_SZ2:N:4:1 L_C2:N:4:1 V_SZ2:N:5:2 KI_L2:N:5:1 KI_HLF2:N:5:1 ERTK:N:4:1 "
      "KIGHLF:N:5:1 NIGHLF:N:5:1 KDVHLF:N:5:1 NRMHLF:N:5:1 SZESZADO:N:7:0 BFOZDIJ:N:7:0 "
      "SZARVDAT:D:8:0 ESZARMI:C:12:0 MEGBIZOTT:C:30:0 TNMEGJ:C:67:0 UR:C:2:0 VRZ:C:8:0 "
      "MEGJEGYZ:M:10:0";
  Structure s;
  std::istringstream in(fields);
  for (std::string f; in >> f;) {
    std::istringstream parts(f);
    std::string name, type, width, decimals;
    std::getline(parts, name, ':');
    std::getline(parts, type, ':');
    std::getline(parts, width, ':');
    std::getline(parts, decimals, ':');
    s.push_back({name, static_cast<FieldType>(type[0]), std::stoi(width), std::stoi(decimals)});
  }
  return s;
}

// The table and the keys it holds, made once for all benchmarks.
struct Register {
  fs::path dir;
  fs::path dbf;
  std::vector<std::string> keys;  // by record number - 1

  Register() {
    dir = dz::make_unique_directory(fs::temp_directory_path(), "dz-bench");
    dbf = dir / "divavo.dbf";
    const Structure s = register_structure();
    Table::create(dbf, s);

    int length = 1;
    for (const auto& f : s) length += f.width;
    std::mt19937 rng(42);
    std::uniform_int_distribution<std::uint32_t> number(0, kRecords * 9 / 10);
    keys.reserve(kRecords);
    std::string records;
    records.reserve(static_cast<std::size_t>(length) * kRecords + 1);
    for (std::uint32_t r = 0; r < kRecords; ++r) {
      char key[16];
      std::snprintf(key, sizeof key, "A%07u/%04u", number(rng), r % 9973);
      keys.emplace_back(key, 12);
      std::string record(static_cast<std::size_t>(length), ' ');
      record.replace(1, 12, keys.back());
      record.replace(13, 8, "20240315");
      records += record;
    }
    records += '\x1A';

    // Records go straight after the header the engine wrote; then the count.
    std::fstream f(dbf, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char header[12];
    f.read(reinterpret_cast<char*>(header), sizeof header);
    const int header_length = header[8] | (header[9] << 8);
    f.seekp(header_length);
    f.write(records.data(), static_cast<std::streamsize>(records.size()));
    const unsigned char count[4] = {
        static_cast<unsigned char>(kRecords), static_cast<unsigned char>(kRecords >> 8),
        static_cast<unsigned char>(kRecords >> 16), static_cast<unsigned char>(kRecords >> 24)};
    f.seekp(4);
    f.write(reinterpret_cast<const char*>(count), 4);
  }
  ~Register() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Register& the_register() {
  static Register r;
  return r;
}

std::unique_ptr<Table> open_register(Access access) {
  auto opened = Table::open(the_register().dbf, access);
  if (opened.status != OpenStatus::kOk) std::abort();
  return std::move(opened.table);
}

void BuildIndex(benchmark::State& state) {
  auto table = open_register(Access::kExclusive);
  for (auto _ : state) {
    table->close_indexes();
    table->create_index(the_register().dir / "bfozav.ntx", "avbizszam");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

void ReadAndSortKeys(benchmark::State& state) {
  auto table = open_register(Access::kExclusive);
  for (auto _ : state) {
    std::vector<IndexEntry> entries;
    entries.reserve(kRecords);
    for (table->go_top(); !table->eof(); table->skip())
      entries.push_back({std::string(table->raw(0)), table->recno()});
    std::sort(entries.begin(), entries.end(), [](const IndexEntry& a, const IndexEntry& b) {
      return a.key != b.key ? a.key < b.key : a.recno < b.recno;
    });
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(ReadAndSortKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

std::vector<std::string> seek_keys() {
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::uint32_t> pick(0, kRecords - 1);
  std::vector<std::string> out;
  out.reserve(kRecords);
  for (std::uint32_t i = 0; i < kRecords; ++i) out.push_back(the_register().keys[pick(rng)]);
  return out;
}

// Argument 0: exclusive use; 1: shared use, where every seek takes the
// index's read lock and looks whether another process changed the file.
void RandomSeeks(benchmark::State& state) {
  const fs::path ntx = the_register().dir / "bfozav.ntx";
  {
    auto builder = open_register(Access::kExclusive);
    if (!fs::exists(ntx)) builder->create_index(ntx, "avbizszam");
  }
  auto table = open_register(state.range(0) ? Access::kShared : Access::kExclusive);
  table->open_index(ntx);
  table->set_order(1);
  const auto keys = seek_keys();
  for (auto _ : state) {
    std::size_t found = 0;
    for (const auto& k : keys) found += table->seek(k);
    if (found != keys.size()) state.SkipWithError("a key was not found");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(RandomSeeks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void RandomLowerBound(benchmark::State& state) {
  const fs::path ntx = the_register().dir / "bfozav.ntx";
  {
    auto builder = open_register(Access::kExclusive);
    if (!fs::exists(ntx)) builder->create_index(ntx, "avbizszam");
  }
  auto index = NtxIndex::open(ntx, false);
  const auto keys = seek_keys();
  for (auto _ : state) {
    std::size_t found = 0;
    for (const auto& k : keys) found += index->lower_bound(k)->key == k;
    if (found != keys.size()) state.SkipWithError("a key was not found");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(RandomLowerBound)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
