// The table engine on a register-sized table: the register's 65 fields
// (memo included) and a million records.
//
//   FullScanEveryField     every record in natural order, every field read
//                          as its value (memo text included) one by one with
//                          Table::get; opened exclusively (shared:0) or
//                          shared (shared:1)
//   FullScanDecoded        the same walk, every record decoded whole into one
//                          reused RecordValues (Table::decode), every value
//                          then read from it (memo text included)
//   FullScanRawBytes       the same walk, every field read as its stored bytes
//                          (Table::raw, no decoding)
//   PlainBufferedRead      the baseline: the same file's bytes through a
//                          64 KiB buffered read loop, touching each byte
//   AppendWithTwoIndexes   a million records appended one by one into a new
//                          table, two indexes kept up to date
//   WriteOneRecord         one record of a small table opened exclusively
//                          changed and written back, as a form saves it;
//                          locked:1 takes the record's lock before and lets
//                          it go after, as every write of the program does,
//                          locked:0 (the baseline) writes without it
//
// The scanned table is generated once per run into a temporary directory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/c_file.h"
#include "core/cp852.h"
#include "core/text.h"
#include "core/unique_directory.h"
#include "xbase/dbf_file.h"
#include "xbase/dbt_file.h"
#include "xbase/table.h"

namespace {

using namespace dz;
using namespace dz::xbase;
namespace fs = std::filesystem;

constexpr std::uint32_t kRecords = 1000000;

// The register (divavo) as the catalogue defines it.
Structure register_structure() {
  Structure s;
  auto c = [&](std::string name, int w) { s.push_back({name, FieldType::kCharacter, w}); };
  auto n = [&](std::string name, int w, int d = 0) {
    s.push_back({name, FieldType::kNumeric, w, d});
  };
  auto d = [&](std::string name) { s.push_back({name, FieldType::kDate, 8}); };
  c("AVBIZSZAM", 12), d("AVDATUM"), c("SZARMIG", 12), d("SZARMDAT"), c("NY", 1);
  c("SZAMSZAM", 6), c("VSZKOD", 8);
  for (const std::string k : {"1", "2"}) {
    c("CEFREP" + k, 14), n("CEFL" + k, 4), d("FKEZD" + k), c("FKORA" + k, 4);
    d("FVEGD" + k), c("FVORA" + k, 4), c("UST" + k, 1), c("MERO" + k, 5);
    n("MKEZD" + k, 6), n("MZARO" + k, 6), n("FSZ" + k, 4, 1), n("FLIT" + k, 3);
    n("FHLF" + k, 5, 1), n("SEMMI" + k, 5, 1), n("VASAR" + k, 5, 1), n("K_SZ" + k, 4, 1);
    n("VIZ" + k, 5, 2), n("L_SZ" + k, 4, 1), n("L_C" + k, 4, 1), n("V_SZ" + k, 5, 2);
    n("KI_L" + k, 5, 1), n("KI_HLF" + k, 5, 1);
  }
  n("ERTK", 4, 1), n("KIGHLF", 5, 1), n("NIGHLF", 5, 1), n("KDVHLF", 5, 1), n("NRMHLF", 5, 1);
  n("SZESZADO", 7), n("BFOZDIJ", 7), d("SZARVDAT"), c("ESZARMI", 12), c("MEGBIZOTT", 30);
  c("TNMEGJ", 67), c("UR", 2), c("VRZ", 8);
  s.push_back({"MEGJEGYZ", FieldType::kMemo, 10});
  return s;
}

// Field text for record `r`: dates, numbers and names that vary.
std::string sample_field(const FieldDef& f, std::uint32_t r, int i) {
  switch (f.type) {
    case FieldType::kDate: {
      char b[9];
      std::snprintf(b, sizeof b, "2024%02u%02u", 1 + (r + i) % 12, 1 + (r * 7 + i) % 28);
      return b;
    }
    case FieldType::kNumeric: {
      std::string digits = std::to_string((r * 31 + static_cast<unsigned>(i) * 17) % 997);
      if (f.decimals > 0) {
        digits += '.';
        digits.append(static_cast<std::size_t>(f.decimals), static_cast<char>('0' + r % 10));
      }
      return pad_left(digits, f.width);
    }
    case FieldType::kMemo:
      return std::string(10, ' ');
    default:
      std::string text(1, 'N');
      text += std::to_string(r * 2654435761u % 100000000);
      return pad_right(text, f.width);
  }
}

class ScanTable {
 public:
  ScanTable() {
    dir_ = dz::make_unique_directory(fs::temp_directory_path(), "dz-bench");
    const Structure s = register_structure();
    dbf_ = dir_ / "divavo.dbf";
    // Written directly, byte for byte as the engine would, to keep set-up
    // short; every 50th record has a memo.
    DbtFile::create(dir_ / "divavo.dbt");
    auto dbt = DbtFile::open(dir_ / "divavo.dbt", false);
    std::FILE* out = dz::open_c_file(dbf_, "wb");
    const std::string header = make_dbf_header(s, kRecords, Date::today());
    std::fwrite(header.data(), 1, header.size(), out);
    std::string record;
    for (std::uint32_t r = 1; r <= kRecords; ++r) {
      record.assign(1, ' ');
      for (int i = 0; i < static_cast<int>(s.size()); ++i) record += sample_field(s[i], r, i);
      if (r % 50 == 0)
        record.replace(
            record.size() - 10, 10,
            format_memo_pointer(dbt->append(std::string("Megjegyzés "_cp) + std::to_string(r))));
      std::fwrite(record.data(), 1, record.size(), out);
    }
    std::fputc(0x1A, out);
    std::fclose(out);
  }
  ~ScanTable() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dbf() const { return dbf_; }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
  fs::path dbf_;
};

const ScanTable& scan_table() {
  static const ScanTable table;
  return table;
}

// Walks the whole table once per iteration, handing every record to `read`.
template <typename ReadRecord>
void full_scan(benchmark::State& state, ReadRecord read) {
  const fs::path dbf = scan_table().dbf();
  for (auto _ : state) {
    auto opened = Table::open(dbf, state.range(0) == 0 ? Access::kExclusive : Access::kShared);
    Table& t = *opened.table;
    std::size_t records = 0;
    for (t.go_top(); !t.eof(); t.skip()) {
      read(t);
      ++records;
    }
    if (records != kRecords) state.SkipWithError("wrong record count");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(dbf)));
}

// Every field of the current record, one call each.
template <typename ReadField>
void each_field(const Table& t, ReadField read) {
  const int fields = static_cast<int>(t.structure().size());
  for (int i = 0; i < fields; ++i) read(t, i);
}

void FullScanEveryField(benchmark::State& state) {
  full_scan(state, [](const Table& t) {
    each_field(t, [](const Table& t, int i) { benchmark::DoNotOptimize(t.get(i)); });
  });
}
BENCHMARK(FullScanEveryField)
    ->ArgName("shared")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Reads every value of a decoded record, the field types looked up once.
void read_values(const RecordValues& values, const std::vector<FieldType>& types) {
  for (int i = 0; i < static_cast<int>(types.size()); ++i) {
    switch (types[i]) {
      case FieldType::kCharacter:
        benchmark::DoNotOptimize(values.text(i));
        break;
      case FieldType::kNumeric:
        benchmark::DoNotOptimize(values.number(i));
        break;
      case FieldType::kDate:
        benchmark::DoNotOptimize(values.date(i));
        break;
      case FieldType::kLogical:
        benchmark::DoNotOptimize(values.logical(i));
        break;
      case FieldType::kMemo:
        benchmark::DoNotOptimize(values.memo(i));
        break;
    }
  }
}

void FullScanDecoded(benchmark::State& state) {
  RecordValues values;
  std::vector<FieldType> types;
  for (const FieldDef& f : register_structure()) types.push_back(f.type);
  full_scan(state, [&](const Table& t) {
    t.decode(values);
    read_values(values, types);
  });
}
BENCHMARK(FullScanDecoded)
    ->ArgName("shared")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void FullScanRawBytes(benchmark::State& state) {
  full_scan(state, [](const Table& t) {
    each_field(t, [](const Table& t, int i) { benchmark::DoNotOptimize(t.raw(i)); });
  });
}
BENCHMARK(FullScanRawBytes)
    ->ArgName("shared")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void PlainBufferedRead(benchmark::State& state) {
  const fs::path dbf = scan_table().dbf();
  std::string buffer(1 << 16, '\0');
  for (auto _ : state) {
    std::FILE* in = dz::open_c_file(dbf, "rb");
    unsigned sum = 0;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
      for (std::size_t k = 0; k < n; ++k) sum += static_cast<unsigned char>(buffer[k]);
    std::fclose(in);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(dbf)));
}
BENCHMARK(PlainBufferedRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void AppendWithTwoIndexes(benchmark::State& state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  const Structure s = register_structure();
  const fs::path dbf = scan_table().dir() / "appended.dbf";
  for (auto _ : state) {
    state.PauseTiming();
    Table::create(dbf, s);
    auto t = std::move(Table::open(dbf, Access::kExclusive).table);
    t->create_index(scan_table().dir() / "appav", "avbizszam");
    t->create_index(scan_table().dir() / "appbf", "vszkod+DTOS(avdatum)");
    state.ResumeTiming();
    for (std::uint32_t r = 1; r <= count; ++r) {
      t->append_blank();
      // The fields an entry form fills first, the two keys among them.
      for (int i = 0; i < 16; ++i) {
        const std::string text = sample_field(s[i], r, i);
        if (s[i].type == FieldType::kCharacter) t->put(i, text);
        if (s[i].type == FieldType::kDate) t->put(i, *Date::from_dbf(text));
        if (s[i].type == FieldType::kNumeric) t->put(i, *Decimal::parse(text));
      }
    }
    t->commit();
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AppendWithTwoIndexes)
    ->Arg(100000)
    ->Arg(kRecords)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void WriteOneRecord(benchmark::State& state) {
  const bool locked = state.range(0) != 0;
  constexpr std::uint32_t kSmall = 1000;
  const fs::path dir = dz::make_unique_directory(fs::temp_directory_path(), "dz-bench");
  Table::create(dir / "t.dbf", {{"NAME", FieldType::kCharacter, 20}});
  {
    auto t = std::move(Table::open(dir / "t.dbf", Access::kExclusive).table);
    for (std::uint32_t r = 0; r < kSmall; ++r) t->append_blank();
    std::uint32_t r = 0;
    for (auto _ : state) {
      t->go_to(1 + r++ % kSmall);
      if (locked && !t->lock_record()) state.SkipWithError("the record lock was refused");
      t->put(0, std::string("N") + std::to_string(r));
      if (locked)
        t->unlock();
      else
        t->commit();
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(WriteOneRecord)->ArgName("locked")->Arg(0)->Arg(1);

}  // namespace
