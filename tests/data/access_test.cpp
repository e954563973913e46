/*
 * Tests the retrying open and lock helpers NETUSE, RECLOCK, FILLOCK and ADDREC against a second
 * process, ChildHolder, that holds the table or a lock on it. The fixture's TestSession records
 * each requested wait instead of sleeping. Its on_wait hook lets a test make the other process let
 * go at a chosen wait, so retry counts can be checked exactly.
 */
#include "data/access.h"

#include <gtest/gtest.h>

#include <chrono>

#include "data_fixture.h"
#include "support/child_holder.h"

namespace dz::data {
namespace {

using namespace testing;
using dz::testing::ChildHolder;
using namespace std::chrono_literals;
using xbase::Access;

class Access_ : public ::testing::Test {
 protected:
  void SetUp() override {
    make_table(dbf, {{"NEV", xbase::FieldType::kCharacter, 10}},
               {{{"NEV", std::string("egy")}}, {{"NEV", std::string("ketto")}}});
  }
  TempDir dir;
  fs::path dbf = dir / "tabla.dbf";
  TestSession t{dir.path()};
  DataSession& s = t.session;
};

TEST_F(Access_, NetuseGivesUpAfterItsAttemptsWhileAnotherHoldsTheTable) {
  ChildHolder other(dbf, Access::kExclusive);
  ASSERT_TRUE(other.holding());
  OpenFailure failure;
  // An exclusive open with 3 attempts fails with kInUse, and leaves no table in the current area.
  EXPECT_FALSE(NETUSE(s, dir / "tabla", "t", true, 3, &failure));
  EXPECT_EQ(failure.status, xbase::OpenStatus::kInUse);
  // A wait of a second after every failed attempt, the last one included.
  EXPECT_EQ(t.waits, std::vector<std::chrono::milliseconds>(3, 1000ms));
  EXPECT_EQ(s.areas.current_table(), nullptr);
}

TEST_F(Access_, NetuseSucceedsOnceTheOtherLetsGo) {
  // Runs once with 5 attempts and once with 0. In both runs the other process lets go at the
  // second wait, so the third try opens the table; 0 attempts therefore does not mean giving up at
  // once.
  for (int attempts : {5, 0}) {
    ChildHolder other(dbf, Access::kShared);
    ASSERT_TRUE(other.holding());
    t.waits.clear();
    t.on_wait = [&](std::size_t n) {
      if (n == 2) other.let_go();
    };
    s.areas.select(3);
    EXPECT_TRUE(NETUSE(s, dir / "tabla", "tabla", false, attempts)) << attempts;
    EXPECT_EQ(t.waits.size(), 2u);
    EXPECT_EQ(s.areas.area_of("TABLA"), 3);
    EXPECT_EQ(s.areas.current_table()->access(), Access::kExclusive);
    s.areas.close(3);
  }
}

// A missing table fails with kNotFound on the first try and causes no wait at all.
TEST_F(Access_, NetuseDoesNotRetryAMissingTable) {
  OpenFailure failure;
  EXPECT_FALSE(NETUSE(s, dir / "nincs", "", false, 0, &failure));
  EXPECT_EQ(failure.status, xbase::OpenStatus::kNotFound);
  EXPECT_TRUE(t.waits.empty());
}

TEST_F(Access_, RecordLockRetriesWithinItsTimeLimit) {
  ChildHolder other(dbf, Access::kShared, [](xbase::Table& table) {
    table.go_to(2);
    return table.lock_record();
  });
  ASSERT_TRUE(other.holding());
  ASSERT_TRUE(NETUSE(s, dbf, "", true, 1));
  xbase::Table& table = *s.areas.current_table();
  table.go_to(1);
  EXPECT_TRUE(RECLOCK(s, 5));  // another record is free
  EXPECT_TRUE(t.waits.empty());
  table.unlock();

  // Five seconds: one try, then ten more each followed by half a second. A
  // waiter that returns at once, as on a key press, changes nothing in that.
  table.go_to(2);
  // Traced: a 5-second limit at 500 ms per wait gives ten waits after the first try. FILLOCK with
  // 1.5 seconds gives three.
  EXPECT_FALSE(RECLOCK(s, 5));
  EXPECT_EQ(t.waits, std::vector<std::chrono::milliseconds>(10, 500ms));
  t.waits.clear();
  EXPECT_FALSE(FILLOCK(s, 1.5));
  EXPECT_EQ(t.waits.size(), 3u);

  // No time limit: it tries until the other lets go.
  t.waits.clear();
  t.on_wait = [&](std::size_t n) {
    if (n == 25) other.let_go();
  };
  // A limit of 0 retries without end; here the other process lets go at the 25th wait and the lock
  // is then held.
  EXPECT_TRUE(RECLOCK(s, 0));
  EXPECT_EQ(t.waits.size(), 25u);
  EXPECT_TRUE(table.record_locked());
}

TEST_F(Access_, AddrecAppendsALockedRecordOrWaits) {
  ASSERT_TRUE(NETUSE(s, dbf, "", true, 1));
  xbase::Table& table = *s.areas.current_table();
  {
    ChildHolder other(dbf, Access::kShared, [](xbase::Table& t) { return t.lock_file(); });
    ASSERT_TRUE(other.holding());
    // While another process holds the file lock, ADDREC with 1 second fails after two waits and
    // appends nothing.
    EXPECT_FALSE(ADDREC(s, 1));
    EXPECT_EQ(t.waits.size(), 2u);
    EXPECT_EQ(table.record_count(), 2u);
  }
  EXPECT_TRUE(ADDREC(s, 1));
  EXPECT_EQ(table.record_count(), 3u);
  EXPECT_EQ(table.recno(), 3u);
  EXPECT_TRUE(table.record_locked());
}

TEST_F(Access_, LocksNeedAnOpenTable) {
  s.areas.select(7);
  // Area 7 has no table, so RECLOCK throws std::logic_error instead of returning false.
  EXPECT_THROW(RECLOCK(s, 1), std::logic_error);
}

}  // namespace
}  // namespace dz::data
