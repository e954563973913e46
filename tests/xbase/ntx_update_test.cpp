// Inserts, deletes and key changes keep an index sound and in order, both on
// trees another engine wrote and on our own.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "xbase/error.h"
#include "xbase/ntx_index.h"
#include "xbase/ntx_test_support.h"

namespace dz::xbase {
namespace {

using namespace testing;

// The index as a list in index order: a new entry goes after the entries of
// its key, a removal takes the record's entry wherever it stands in its run.
class Model {
 public:
  explicit Model(std::vector<IndexEntry> entries = {}) : entries_(std::move(entries)) {}

  const std::vector<IndexEntry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool has_key(const std::string& key) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const IndexEntry& e) { return e.key == key; });
  }
  bool contains(const IndexEntry& e) const {
    return std::find(entries_.begin(), entries_.end(), e) != entries_.end();
  }
  void insert(const IndexEntry& e) {
    const auto at =
        std::upper_bound(entries_.begin(), entries_.end(), e,
                         [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; });
    entries_.insert(at, e);
  }
  void remove(const IndexEntry& e) {
    entries_.erase(std::find(entries_.begin(), entries_.end(), e));
  }

 private:
  std::vector<IndexEntry> entries_;
};

std::string key_of(std::mt19937& rng, int size, int alphabet) {
  std::string k(static_cast<std::size_t>(size), ' ');
  // Short varied prefix, blanks after: many duplicates and shared prefixes.
  const int used = std::min(size, 3);
  for (int i = 0; i < used; ++i)
    k[static_cast<std::size_t>(i)] =
        static_cast<char>("AaBb0\x8f\xa0z"[std::uniform_int_distribution<>(0, alphabet - 1)(rng)]);
  return k;
}

void expect_sound(const NtxIndex& index, const Model& model, std::uint32_t records) {
  EXPECT_EQ(index.entries(), model.entries());
  EXPECT_EQ(index.size(), model.size());
  EXPECT_EQ(index.check(records), std::vector<std::string>{});
}

// Key changes on a fixture copy: each one is a remove of the old entry and an
// insert of the new, as the table does it; then appends and deletions.
TEST(NtxUpdate, ChangesOnTreesAnotherEngineWrote) {
  for (const char* name : {"tetel", "vevo2", "bfozav", "amer"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const auto ntx = copy_fixture(dir.path(), std::string(name) + ".ntx");
    std::mt19937 rng(11);
    std::uint32_t records = 0;
    auto index = NtxIndex::open(ntx, true);
    Model model(index->entries());
    for (const auto& e : model.entries()) records = std::max(records, e.recno);
    {
      const int ks = index->key_size();
      std::vector<IndexEntry> all = index->entries();
      std::shuffle(all.begin(), all.end(), rng);
      const std::size_t n = all.size();
      for (std::size_t i = 0; i < n; ++i) {
        const IndexEntry& e = all[i];
        if (i % 3 == 0) {  // key changed
          IndexEntry changed{key_of(rng, ks, 8), e.recno};
          ASSERT_TRUE(index->remove(e));
          model.remove(e);
          const bool taken = model.has_key(changed.key);
          const bool inserted = index->insert(changed);
          EXPECT_EQ(inserted, !(index->unique() && taken));
          if (inserted) model.insert(changed);
        } else if (i % 3 == 1 && i % 2 == 0) {  // deleted
          ASSERT_TRUE(index->remove(e));
          model.remove(e);
        }
      }
      for (int i = 0; i < 300; ++i) {  // appended
        IndexEntry added{key_of(rng, ks, 8), ++records};
        if (index->insert(added)) model.insert(added);
      }
      expect_sound(*index, model, records);
      index->flush();
      index.reset();
    }
    auto reread = NtxIndex::open(ntx, false);
    expect_sound(*reread, model, records);

    // A fresh build over the same data puts each run in record order.
    auto fresh =
        NtxIndex::create(dir / "fresh.ntx", reread->expression(), reread->for_condition(),
                         reread->unique(), 0, batch_of(reread->key_size(), model.entries()));
    EXPECT_EQ(fresh->entries(), in_build_order(model.entries()));
  }
}

// Many random inserts and removes against a model, for page sizes from two
// keys per page (deep trees, constant splitting and merging) to 66. Each
// record is indexed at most once, as in a table, but records come in no
// order, so runs of equal keys are unordered; with an alphabet of one or two
// letters the runs are long, and removals hit their middles.
TEST(NtxUpdate, RandomChangesMatchAModel) {
  struct Case {
    int key_size;
    int alphabet;
  };
  for (const Case c : {Case{200, 6}, Case{30, 6}, Case{5, 6}, Case{30, 2}, Case{5, 1}}) {
    for (const bool unique : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "key size " << c.key_size << ", alphabet " << c.alphabet
                                        << (unique ? ", unique" : ""));
      TempDir dir;
      const auto ntx = dir / "r.ntx";
      std::mt19937 rng(static_cast<unsigned>(c.key_size * 2 + c.alphabet * 7) + unique);
      Model model;
      const std::uint32_t records = 3000;
      std::vector<std::uint32_t> unindexed(records);
      for (std::uint32_t r = 0; r < records; ++r) unindexed[r] = r + 1;
      std::shuffle(unindexed.begin(), unindexed.end(), rng);
      auto index = NtxIndex::create(ntx, "k", "", unique, 0, KeyBatch(c.key_size));
      for (int batch = 0; batch < 12; ++batch) {
        for (int op = 0; op < 400; ++op) {
          // Grow in the first half, shrink in the second.
          const bool grow = std::uniform_int_distribution<>(0, 99)(rng) < (batch < 6 ? 70 : 30);
          if (grow || model.empty()) {
            const IndexEntry e{key_of(rng, c.key_size, c.alphabet), unindexed.back()};
            const bool expected = !(unique && model.has_key(e.key));
            ASSERT_EQ(index->insert(e), expected);
            if (expected) {
              model.insert(e);
              unindexed.pop_back();
            }
            ASSERT_FALSE(index->insert(model.entries().front()));  // present
          } else {
            const IndexEntry e = model.entries()[std::uniform_int_distribution<std::size_t>(
                0, model.size() - 1)(rng)];
            ASSERT_TRUE(index->remove(e));
            model.remove(e);
            unindexed.insert(unindexed.begin(), e.recno);
            ASSERT_FALSE(index->remove({key_of(rng, c.key_size, c.alphabet), records + 1}));
          }
        }
        expect_sound(*index, model, records);
        if (batch % 3 == 2) {  // what reached the disk reads back the same
          index->flush();
          index.reset();
          index = NtxIndex::open(ntx, true);
          expect_sound(*index, model, records);
        }
      }
    }
  }
}

// Stepping through a long run of equal keys, entry by entry both ways, and
// from an entry in its middle after the entries around it changed.
TEST(NtxUpdate, StepsThroughALongRunInItsStoredOrder) {
  TempDir dir;
  auto index = NtxIndex::create(dir / "run.ntx", "k", "", false, 0, KeyBatch(5));
  Model model;
  std::mt19937 rng(3);
  std::vector<std::uint32_t> records(400);
  for (std::uint32_t r = 0; r < records.size(); ++r) records[r] = r + 1;
  std::shuffle(records.begin(), records.end(), rng);
  for (const std::uint32_t r : records) {
    const IndexEntry e{r % 7 == 0 ? "ZZ   " : "MM   ", r};
    ASSERT_TRUE(index->insert(e));
    model.insert(e);
  }
  std::vector<IndexEntry> forward, backward;
  for (auto e = index->first(); e; e = index->next(*e)) forward.push_back(*e);
  for (auto e = index->last(); e; e = index->prev(*e)) backward.insert(backward.begin(), *e);
  EXPECT_EQ(forward, model.entries());
  EXPECT_EQ(backward, model.entries());

  const IndexEntry middle = model.entries()[150];
  const IndexEntry before = model.entries()[149];
  const IndexEntry after = model.entries()[151];
  ASSERT_TRUE(index->remove(model.entries()[10]));
  ASSERT_TRUE(index->insert(model.entries()[10]));  // now after the run
  EXPECT_EQ(index->next(middle), after);
  EXPECT_EQ(index->prev(middle), before);
  EXPECT_EQ(index->lower_bound("MM")->recno, model.entries()[0].recno);
}

TEST(NtxUpdate, FreedPagesAreReusedBeforeTheFileGrows) {
  TempDir dir;
  const auto ntx = dir / "f.ntx";
  auto index = NtxIndex::create(ntx, "k", "", false, 0, KeyBatch(100));
  auto fill = [&] {
    for (std::uint32_t r = 1; r <= 400; ++r) ASSERT_TRUE(index->insert({std::to_string(r), r}));
  };
  fill();
  index->flush();
  const auto grown = std::filesystem::file_size(ntx);
  for (std::uint32_t r = 1; r <= 400; ++r) ASSERT_TRUE(index->remove({std::to_string(r), r}));
  EXPECT_EQ(index->first(), std::nullopt);
  EXPECT_EQ(index->last(), std::nullopt);
  EXPECT_EQ(index->check(400), std::vector<std::string>{});  // every page free or the root
  fill();
  index->flush();
  EXPECT_EQ(std::filesystem::file_size(ntx), grown);
  EXPECT_EQ(index->check(400), std::vector<std::string>{});
}

TEST(NtxUpdate, FlushBumpsTheVersionAndAnotherReaderSeesTheChange) {
  TempDir dir;
  const auto ntx = copy_fixture(dir.path(), "cef.ntx");
  auto writer = NtxIndex::open(ntx, true);
  auto reader = NtxIndex::open(ntx, false);
  const auto v = writer->version();
  writer->flush();  // nothing changed: nothing written
  EXPECT_EQ(writer->version(), v);
  EXPECT_FALSE(reader->refresh());

  const IndexEntry added{"AAAA", 11};
  ASSERT_TRUE(writer->insert(added));
  writer->flush();
  EXPECT_EQ(writer->version(), static_cast<std::uint16_t>(v + 1));
  EXPECT_FALSE(reader->contains(added));  // still its cached pages
  EXPECT_TRUE(reader->refresh());
  EXPECT_TRUE(reader->contains(added));
  EXPECT_EQ(reader->first(), (IndexEntry{std::string("AAAA") + std::string(10, ' '), 11}));
}

TEST(NtxUpdate, RefusalsChangeNothing) {
  TempDir dir;
  const auto ntx = copy_fixture(dir.path(), "amer.ntx");
  const auto before = read_bytes(ntx);
  {
    auto ro = NtxIndex::open(ntx, false);
    EXPECT_THROW(ro->insert({"99999", 1}), XbaseError);
    EXPECT_THROW(ro->remove(*ro->first()), XbaseError);
  }
  {
    auto index = NtxIndex::open(ntx, true);
    const IndexEntry first = *index->first();
    EXPECT_FALSE(index->insert(first));                         // present
    EXPECT_FALSE(index->insert({first.key, first.recno + 1}));  // unique key taken
    EXPECT_FALSE(index->remove({first.key, first.recno + 1}));
    EXPECT_FALSE(index->remove({"nincs", 1}));
  }
  EXPECT_EQ(read_bytes(ntx), before);
}

TEST(NtxUpdate, NavigationGoesOnFromAnEntryThatWasRemoved) {
  TempDir dir;
  std::vector<IndexEntry> entries;
  for (std::uint32_t r = 1; r <= 500; ++r) entries.push_back({std::to_string(r % 50), r});
  auto index = NtxIndex::create(dir / "n.ntx", "k", "", false, 0, batch_of(4, entries));
  const IndexEntry at = *index->lower_bound("17");
  const auto after = index->next(at);
  const auto before = index->prev(at);
  ASSERT_TRUE(index->remove(at));
  EXPECT_EQ(index->next(at), after);
  EXPECT_EQ(index->prev(at), before);
  EXPECT_EQ(index->lower_bound("17")->recno, after->recno);
  // Short keys are padded: "17" and "17  " are the same key.
  EXPECT_TRUE(index->contains({"17", after->recno}));
}

TEST(NtxUpdate, CreateKeepsTheLowestRecordOfAUniqueKeyAndReplacesTheFile) {
  TempDir dir;
  const auto ntx = dir / "u.ntx";
  write_bytes(ntx, "old contents");
  auto index = NtxIndex::create(ntx, "mero", "!EMPTY(mero)", true, 0,
                                batch_of(5, {{"B", 9}, {"A", 4}, {"B", 2}, {"A", 7}, {"C", 1}}));
  EXPECT_EQ(index->entries(), (std::vector<IndexEntry>{{"A    ", 4}, {"B    ", 2}, {"C    ", 1}}));
  auto reread = NtxIndex::open(ntx, false);
  EXPECT_EQ(reread->for_condition(), "!EMPTY(mero)");
  EXPECT_EQ(read_bytes(ntx).substr(0, 2), std::string("\x07\x00", 2));
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename(), "u.ntx");  // no temporary left behind
}

}  // namespace
}  // namespace dz::xbase
