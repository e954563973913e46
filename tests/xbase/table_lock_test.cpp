// Opens and locks exclude each other between processes (as between two
// workstations) and between two opens in one process.
#include <gtest/gtest.h>

#include <functional>

#include "support/other_workstation.h"
#include "table_test_support.h"
#include "xbase/ntx_index.h"

namespace dz::xbase {
namespace {

using namespace table_testing;

// Each test gets a fresh table of three blank records with one four-character field in its own
// temporary directory. The handle opened in SetUp closes when SetUp returns, so every test starts
// with nothing open.
class LockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Table::create(dir / "t", {{"NAME", FieldType::kCharacter, 4}});
    auto t = open_or_fail(dir / "t");
    for (int i = 0; i < 3; ++i) t->append_blank();
  }

  // What another workstation gets: the open status, as a number.
  int other_open(Access access) {
    // The status is returned as an int so it can cross in_other_workstation. Callers compare it
    // with OpenStatus values cast the same way.
    return in_other_workstation(
        [&] { return static_cast<int>(Table::open(dir / "t", access).status); });
  }

  // Another workstation's record lock on `recno`: 1 granted, 0 refused.
  int other_lock(std::uint32_t recno) {
    return in_other_workstation([&] {
      auto t = Table::open(dir / "t", Access::kShared).table;
      // A failed open returns 9, which differs from both 0 and 1, so a test expecting a refusal
      // cannot pass because the open failed.
      if (!t) return 9;
      t->go_to(recno);
      return t->lock_record() ? 1 : 0;
    });
  }

  TempDir dir;
};

TEST_F(LockTest, ExclusiveAndSharedOpens) {
  // These casts match the int results of other_open.
  const int ok = static_cast<int>(OpenStatus::kOk), busy = static_cast<int>(OpenStatus::kInUse);
  {
    auto mine = open_or_fail(dir / "t", Access::kExclusive);
    EXPECT_EQ(other_open(Access::kShared), busy);
    EXPECT_EQ(other_open(Access::kExclusive), busy);
    // While the table is held exclusively, an open from this same process is refused too.
    EXPECT_EQ(Table::open(dir / "t", Access::kShared).status, OpenStatus::kInUse);
  }
  {
    auto mine = open_or_fail(dir / "t", Access::kShared);
    EXPECT_EQ(other_open(Access::kShared), ok);
    EXPECT_EQ(other_open(Access::kExclusive), busy);
  }
  // Once both handles are gone, an exclusive open succeeds again, which shows that closing gives
  // up the open.
  EXPECT_EQ(other_open(Access::kExclusive), ok);
}

TEST_F(LockTest, RecordLocksMoveWithTheTable) {
  auto mine = open_or_fail(dir / "t", Access::kShared);
  mine->go_to(1);
  ASSERT_TRUE(mine->lock_record());
  EXPECT_TRUE(mine->record_locked());
  EXPECT_EQ(other_lock(1), 0);
  EXPECT_EQ(other_lock(2), 1);

  mine->go_to(2);
  // record_locked reports on the current record only. It is false on record 2 even though record 1
  // is still locked.
  EXPECT_FALSE(mine->record_locked());
  ASSERT_TRUE(mine->lock_record());  // gives up record 1
  // After the second lock_record, another workstation can take record 1, so one handle holds at
  // most one record lock here.
  EXPECT_EQ(other_lock(1), 1);
  EXPECT_EQ(other_lock(2), 0);

  // A second open in this process contends like another workstation.
  auto second = open_or_fail(dir / "t", Access::kShared);
  second->go_to(2);
  // The record lock is refused because mine holds record 2. The file lock is refused because some
  // record is locked.
  EXPECT_FALSE(second->lock_record());
  EXPECT_FALSE(second->lock_file());
  mine->unlock();
  // Once mine has unlocked, second gets record 2 and another workstation is refused it.
  EXPECT_TRUE(second->lock_record());
  EXPECT_EQ(other_lock(2), 0);
}

TEST_F(LockTest, FileLockCoversRecordsAndAppends) {
  auto mine = open_or_fail(dir / "t", Access::kShared);
  ASSERT_TRUE(mine->lock_file());
  EXPECT_EQ(other_lock(3), 0);
  // An append is refused while another open holds the file lock. The result is also 0 when the
  // open fails, so this check does not tell the two apart.
  EXPECT_EQ(in_other_workstation([&] {
              auto t = Table::open(dir / "t", Access::kShared).table;
              return t && t->append_locked() ? 1 : 0;
            }),
            0);
  mine->go_to(3);
  EXPECT_TRUE(mine->lock_record());  // the file lock holds it already
  // unlock gives up the file lock, and with it the hold on every record.
  mine->unlock();
  EXPECT_EQ(other_lock(3), 1);

  // Somebody's record lock keeps the file lock away.
  auto second = open_or_fail(dir / "t", Access::kShared);
  second->go_to(1);
  ASSERT_TRUE(second->lock_record());
  // Second's lock on record 1 keeps mine from taking the file lock.
  EXPECT_FALSE(mine->lock_file());
}

TEST_F(LockTest, AppendsHoldTheNewRecord) {
  auto mine = open_or_fail(dir / "t", Access::kShared);
  // append_locked adds a record and locks it, leaving the cursor on it. After three records it is
  // record 4.
  ASSERT_TRUE(mine->append_locked());
  EXPECT_EQ(mine->recno(), 4u);
  mine->put("NAME", std::string("mine"));
  EXPECT_EQ(other_lock(4), 0);
  // Another workstation appends after it, at the same time.
  EXPECT_EQ(in_other_workstation([&] {
              auto t = Table::open(dir / "t", Access::kShared).table;
              if (!t || !t->append_locked()) return 0;
              t->put("NAME", std::string("them"));
              t->unlock();
              return static_cast<int>(t->recno());
            }),
            5);
  mine->unlock();
  // After unlocking, mine counts the record the other workstation appended as well.
  EXPECT_EQ(mine->record_count(), 5u);
  mine->go_to(4);
  EXPECT_EQ(mine->raw(0), "mine");
  mine->go_to(5);
  EXPECT_EQ(mine->raw(0), "them");
  EXPECT_EQ(other_lock(4), 1);
}

TEST_F(LockTest, SharedIndexesFollowEachOthersChanges) {
  {
    // The index is created in its own block, so that handle is closed before the shared opens.
    auto t = open_or_fail(dir / "t");
    t->create_index(dir / "byname", "NAME");
  }
  auto open_shared = [&] {
    auto t = open_or_fail(dir / "t", Access::kShared);
    t->open_index(dir / "byname");
    return t;
  };
  auto a = open_shared();
  auto b = open_shared();
  ASSERT_TRUE(a->append_locked());
  a->put("NAME", std::string("kiwi"));
  a->unlock();
  // Through the shared index, b finds the key that a appended, on record 4.
  ASSERT_TRUE(b->seek("kiwi"));
  EXPECT_EQ(b->recno(), 4u);
  ASSERT_TRUE(b->lock_record());
  b->put("NAME", std::string("ab"));
  b->unlock();
  a->go_top();
  // Blank names sort before letters, so go_top lands on one of the three blank records.
  EXPECT_EQ(a->raw(0), "    ");  // the three blank records come first
  a->seek("ab");
  EXPECT_TRUE(a->found());
  // After b changed record 4's key, a no longer finds the old one.
  EXPECT_FALSE(a->seek("kiwi"));

  // Two workstations appending at once leave one sound index.
  constexpr int kEach = 150;
  // The counter advances only when append_locked succeeds, so a refused append is tried again
  // until each side has added kEach records named by its letter and the counter.
  auto append_many = [&](char letter) {
    auto t = open_shared();
    for (int i = 0; i < kEach;) {
      if (!t->append_locked()) continue;
      t->put("NAME", std::string(1, letter) + std::to_string(i));
      t->unlock();
      ++i;
    }
    return 0;
  };
  // The 'c' appends run in another workstation while this one adds the 'p' records at the same
  // time.
  OtherWorkstation other([&] { return append_many('c'); });
  append_many('p');
  ASSERT_EQ(other.wait(), 0);
  a.reset();
  b.reset();

  auto t = open_or_fail(dir / "t");
  t->open_index(dir / "byname");
  // Three blank records, the record named "ab", and kEach from each side.
  ASSERT_EQ(t->record_count(), 4u + 2 * kEach);
  // check returns a list of the faults it finds, so an empty list means the index is sound.
  EXPECT_EQ(t->index(1)->check(t->record_count()), std::vector<std::string>{});
  EXPECT_EQ(t->index(1)->size(), t->record_count());
  // Names are four characters wide. The trailing space keeps "c0 " from matching other names as a
  // prefix, as "c1" would match "c10". Four-character keys fill the whole field.
  for (const char* key : {"c0 ", "c149", "p0 ", "p149"}) EXPECT_TRUE(t->seek(key)) << key;
}

}  // namespace
}  // namespace dz::xbase
