// The indexes another xBase engine wrote read back exactly as it ordered them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "xbase/key_expr.h"
#include "xbase/ntx_index.h"
#include "xbase/ntx_test_support.h"

namespace dz::xbase {
namespace {

using namespace testing;

constexpr FixtureIndex kIndexes[] = {
    {"adoelsz", "ado1"},  {"adoelsz", "amer"},  {"cefre", "cef"},     {"divavo", "bfozav"},
    {"divavo", "bfozbf"}, {"divavo", "bfozsz"}, {"szamla", "szamla"}, {"tetel", "tetel"},
    {"vevo", "vevo"},     {"vevo", "vevo2"},
};

std::vector<std::uint32_t> recnos(const std::vector<IndexEntry>& entries) {
  std::vector<std::uint32_t> out;
  for (const auto& e : entries) out.push_back(e.recno);
  return out;
}

TEST(NtxFixtures, ReadInTheRecordedOrderWithTheirHeaders) {
  for (const auto& f : kIndexes) {
    SCOPED_TRACE(f.index);
    const auto ntx = fixture_dir() / (std::string(f.index) + ".ntx");
    const auto before = read_bytes(ntx);
    const OrderFile order = read_order(f);
    const std::uint32_t count = dbf_record_count(fixture_dir() / (std::string(f.table) + ".dbf"));

    auto index = NtxIndex::open(ntx, false);
    const auto entries = index->entries();
    EXPECT_EQ(index->expression(), order.key);
    EXPECT_EQ(index->for_condition(), order.for_condition);
    EXPECT_EQ(recnos(entries), order.records);
    EXPECT_EQ(index->unique(), std::string_view(f.index) == "amer");
    EXPECT_EQ(index->size(), entries.size());
    EXPECT_EQ(index->check(count), std::vector<std::string>{});

    // Stepping entry by entry gives the same sequence both ways.
    std::vector<IndexEntry> forward, backward;
    for (auto e = index->first(); e; e = index->next(*e)) forward.push_back(*e);
    for (auto e = index->last(); e; e = index->prev(*e)) backward.push_back(*e);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, entries);
    EXPECT_EQ(backward, entries);

    index.reset();
    EXPECT_EQ(read_bytes(ntx), before);
  }
}

// Keys are recomputed from the records with the stored expression: the index
// must hold exactly the qualifying records, with their keys, in (key, record)
// order. HUNGORD's index is covered by the table tool's tests, where the
// data layer's collation is linked.
TEST(NtxFixtures, HoldTheKeysOfTheQualifyingRecords) {
  for (const auto& f : kIndexes) {
    if (std::string_view(f.index) == "vevo2") continue;
    SCOPED_TRACE(f.index);
    const RawTable table = read_raw_table(fixture_dir() / (std::string(f.table) + ".dbf"));
    auto index = NtxIndex::open(fixture_dir() / (std::string(f.index) + ".ntx"), false);
    const auto key = KeyExpression::compile(index->expression(), table.structure);
    EXPECT_EQ(key.key_size(), index->key_size());
    std::optional<KeyExpression> condition;
    if (!index->for_condition().empty())
      condition = KeyExpression::compile_condition(index->for_condition(), table.structure);

    std::vector<IndexEntry> expected;
    for (std::uint32_t r = 1; r <= table.records.size(); ++r) {
      const RawRecord record(table, r);
      if (condition && !condition->test(record)) continue;
      expected.push_back({key.key(record), r});
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; });
    if (index->unique())
      expected.erase(std::unique(expected.begin(), expected.end(),
                                 [](const auto& a, const auto& b) { return a.key == b.key; }),
                     expected.end());
    EXPECT_EQ(index->entries(), expected);
  }
}

TEST(NtxFixtures, RebuiltFromTheirEntriesMatchInOrderAndHeaderLayout) {
  TempDir dir;
  std::mt19937 rng(7);
  for (const auto& f : kIndexes) {
    SCOPED_TRACE(f.index);
    const auto source = fixture_dir() / (std::string(f.index) + ".ntx");
    auto original = NtxIndex::open(source, false);
    auto entries = original->entries();
    auto shuffled = entries;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);

    const auto target = dir / (std::string(f.index) + ".ntx");
    NtxIndex::create(target, original->expression(), original->for_condition(), original->unique(),
                     original->key_decimals(), batch_of(original->key_size(), shuffled));
    auto rebuilt = NtxIndex::open(target, false);
    // A build puts equal keys in record order, where the file kept for years
    // has them in the order they came.
    EXPECT_EQ(rebuilt->entries(), in_build_order(entries));
    EXPECT_EQ(rebuilt->check(static_cast<std::uint32_t>(entries.size() + 1000)),
              std::vector<std::string>{});

    // Signature, item and key size, decimals, page capacity, half page, key
    // expression, unique flag and condition sit where the other engine put them.
    const std::string a = read_bytes(source), b = read_bytes(target);
    EXPECT_EQ(a.substr(0, 2), b.substr(0, 2));
    EXPECT_EQ(a.substr(12, 10), b.substr(12, 10));
    EXPECT_EQ(a.substr(22, 256), b.substr(22, 256));
    EXPECT_EQ(a.substr(278, 4 + 256), b.substr(278, 4 + 256));
  }
}

TEST(NtxFixtures, LowerBoundFindsFirstKeyAtOrAfterAPrefix) {
  for (const auto& f : kIndexes) {
    SCOPED_TRACE(f.index);
    auto index = NtxIndex::open(fixture_dir() / (std::string(f.index) + ".ntx"), false);
    const auto entries = index->entries();
    auto model = [&](std::string_view key) -> std::optional<IndexEntry> {
      for (const auto& e : entries)
        if (std::string_view(e.key).substr(0, key.size()) >= key) return e;
      return std::nullopt;
    };
    for (std::size_t i = 0; i < entries.size(); i += 7) {
      const std::string& k = entries[i].key;
      std::string bumped = k;
      bumped.back() = static_cast<char>(bumped.back() + 1);
      for (const std::string& probe : {k, k.substr(0, k.size() / 2), k.substr(0, 1), bumped}) {
        SCOPED_TRACE(probe);
        EXPECT_EQ(index->lower_bound(probe), model(probe));
      }
    }
    EXPECT_EQ(index->lower_bound(""), entries.front());
    EXPECT_EQ(index->lower_bound("\xff"), std::nullopt);
  }
}

}  // namespace
}  // namespace dz::xbase
