// Locks against another xBase program on the same files, played by the test
// program lock_peer, which locks as such programs do (flock() and per-process
// fcntl() locks): the marks of an open on table, memo and index files, and
// the record, file and append locks, each in both directions and in both
// kinds of use.
#include <gtest/gtest.h>

#include <functional>

#include "support/lock_peer.h"
#include "table_test_support.h"
#include "xbase/faulty_file_system.h"
#include "xbase/file_lock.h"

namespace dz::xbase {
namespace {

using namespace table_testing;
using dz::testing::LockPeer;

const char* name_of(Access access) {
  return access == Access::kExclusive ? "exclusive" : "shared";
}

// The local file systems this machine offers a scratch directory on: the
// temporary directory's, and the memory file system where there is one.
std::vector<fs::path> scratch_parents() {
  std::vector<fs::path> parents{fs::temp_directory_path()};
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec)) parents.push_back("/dev/shm");
  return parents;
}

// A table with a memo field and an index, three records.
struct TableFiles {
  explicit TableFiles(const fs::path& parent = fs::temp_directory_path())
      : dir("foreign-lock", parent) {
    Table::create(dbf, {{"NAME", FieldType::kCharacter, 8}, {"NOTE", FieldType::kMemo, 10}});
    auto t = open_or_fail(dbf);
    for (const char* name : {"egy", "ketto", "harom"}) {
      t->append_blank();
      t->put("NAME", std::string(name));
    }
    t->create_index(ntx, "NAME");
  }
  std::unique_ptr<Table> open(Access access) const {
    auto t = open_or_fail(dbf, access);
    if (t) t->open_index(ntx);
    return t;
  }
  // Back to the three records.
  void remove_added() const {
    auto t = open(Access::kExclusive);
    if (t->record_count() == 3) return;
    for (std::uint32_t r = 4; r <= t->record_count(); ++r) {
      t->go_to(r);
      t->mark_deleted();
    }
    t->pack();
  }
  TempDir dir;
  fs::path dbf = dir / "t.dbf", dbt = dir / "t.dbt", ntx = dir / "t.ntx";
};

// The two ways other programs mark an open, each shared and exclusive.
struct Mark {
  const char* name;
  std::function<std::vector<std::string>(const fs::path&)> step;
  bool exclusive;
};
const std::vector<Mark>& marks() {
  static const std::vector<Mark> all = {
      {"flock shared", [](const fs::path& f) { return LockPeer::flock(f, false); }, false},
      {"flock exclusive", [](const fs::path& f) { return LockPeer::flock(f, true); }, true},
      {"byte read lock",
       [](const fs::path& f) { return LockPeer::fcntl(f, false, kOpenModeLockOffset); }, false},
      {"byte write lock",
       [](const fs::path& f) { return LockPeer::fcntl(f, true, kOpenModeLockOffset); }, true},
  };
  return all;
}

TEST(ForeignLocks, OurOpensKeepOtherProgramsOut) {
  for (const fs::path& parent : scratch_parents()) {
    TableFiles files(parent);
    for (const Access access : {Access::kExclusive, Access::kShared}) {
      auto mine = files.open(access);
      ASSERT_TRUE(mine);
      for (const fs::path& file : {files.dbf, files.dbt, files.ntx}) {
        for (const Mark& mark : marks()) {
          SCOPED_TRACE(parent.string() + ", " + name_of(access) + ", " + file.filename().string() +
                       ", " + mark.name);
          // Only shared opens get along.
          const bool fits = access == Access::kShared && !mark.exclusive;
          EXPECT_EQ(LockPeer(mark.step(file)).granted(), fits);
        }
      }
    }
  }
}

TEST(ForeignLocks, OtherProgramsOpensKeepOursOut) {
  for (const fs::path& parent : scratch_parents()) {
    TableFiles files(parent);
    for (const fs::path& file : {files.dbf, files.dbt, files.ntx}) {
      for (const Mark& mark : marks()) {
        LockPeer theirs(mark.step(file));
        ASSERT_TRUE(theirs.granted()) << theirs.answer();
        for (const Access access : {Access::kExclusive, Access::kShared}) {
          SCOPED_TRACE(parent.string() + ", " + file.filename().string() + ", " + mark.name + ", " +
                       name_of(access));
          const bool fits = access == Access::kShared && !mark.exclusive;
          auto opened = Table::open(files.dbf, access);
          if (file == files.ntx) {
            ASSERT_TRUE(opened.table) << opened.message;
            if (fits) {
              EXPECT_NO_THROW(opened.table->open_index(files.ntx));
            } else {
              EXPECT_THROW(opened.table->open_index(files.ntx), XbaseError);
            }
          } else {
            EXPECT_EQ(opened.status, fits ? OpenStatus::kOk : OpenStatus::kInUse) << opened.message;
          }
        }
      }
    }
  }
}

// What another program may lock while we hold a lock: each offset of the
// convention, in exclusive use as in shared.
TEST(ForeignLocks, OurRecordFileAndAppendLocksMeetOtherPrograms) {
  TableFiles files;
  const auto their_write_lock = [&](std::uint64_t offset) {
    return LockPeer(LockPeer::fcntl(files.dbf, true, offset)).granted();
  };
  struct Case {
    const char* what;
    std::function<bool(Table&)> take;
    std::vector<std::uint64_t> kept_away, left_free;
  };
  const std::vector<Case> cases = {
      {"record 2",
       [](Table& t) {
         t.go_to(2);
         return t.lock_record();
       },
       {kLockBase + 2},
       {kLockBase + 1, kLockBase + 3, kAppendLockOffset}},
      {"the file",
       [](Table& t) { return t.lock_file(); },
       {kLockBase + 1, kLockBase + 3, kLockBase + kFileLockLength},
       {kAppendLockOffset, kLockBase + kFileLockLength + 1}},
      {"an append",
       [](Table& t) { return t.append_locked(); },
       {kLockBase + 4},
       {kAppendLockOffset, kLockBase + 3, kLockBase + 5}},
  };
  for (const Access access : {Access::kExclusive, Access::kShared}) {
    auto mine = files.open(access);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name_of(access)) + ", " + c.what);
      ASSERT_TRUE(c.take(*mine));
      for (const std::uint64_t offset : c.kept_away)
        EXPECT_FALSE(their_write_lock(offset)) << offset;
      for (const std::uint64_t offset : c.left_free)
        EXPECT_TRUE(their_write_lock(offset)) << offset;
      mine->unlock();
      for (const std::uint64_t offset : c.kept_away)
        EXPECT_TRUE(their_write_lock(offset)) << offset << " after the unlock";
    }
    // The record the append added goes, for the next round.
    mine.reset();
    files.remove_added();
  }
}

// What we may lock while another program holds a lock. A refused append
// writes nothing.
TEST(ForeignLocks, OtherProgramsLocksKeepOursAway) {
  TableFiles files;
  struct Case {
    const char* what;
    std::vector<std::string> theirs;
    bool record_2, record_1, file, append;
  };
  const std::vector<Case> cases = {
      {"record 2", LockPeer::fcntl(files.dbf, true, kLockBase + 2), false, true, false, true},
      {"the append lock", LockPeer::fcntl(files.dbf, true, kAppendLockOffset), true, true, true,
       false},
      {"the file lock", LockPeer::fcntl(files.dbf, true, kFileLockOffset, kFileLockLength), false,
       false, false, false},
      {"the lock of the next record", LockPeer::fcntl(files.dbf, true, kLockBase + 4), true, true,
       false, false},
      {"a record beyond the next", LockPeer::fcntl(files.dbf, true, kLockBase + 5), true, true,
       false, true},
  };
  for (const Access access : {Access::kExclusive, Access::kShared}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name_of(access)) + ", " + c.what);
      const std::string before = read_bytes(files.dbf);
      LockPeer theirs(c.theirs);
      ASSERT_TRUE(theirs.granted()) << theirs.answer();
      {
        auto mine = files.open(access);
        mine->go_to(2);
        EXPECT_EQ(mine->lock_record(), c.record_2);
        mine->go_to(1);
        EXPECT_EQ(mine->lock_record(), c.record_1);
        EXPECT_EQ(mine->lock_file(), c.file);
        mine->unlock();
        const bool appended = mine->append_locked();
        EXPECT_EQ(appended, c.append);
        if (appended) {
          EXPECT_EQ(mine->recno(), 4u);
        } else {
          EXPECT_EQ(mine->record_count(), 3u);
          if (access == Access::kShared) {
            EXPECT_THROW(mine->append_blank(), XbaseError);
          }
        }
      }
      if (!c.append) {
        EXPECT_EQ(read_bytes(files.dbf), before) << "a refused append wrote";
      }
      theirs.let_go();
      files.remove_added();
    }
  }
}

// A program that ignores open modes appended while we had the table
// exclusively: our append takes the next record, never its.
TEST(ForeignLocks, ExclusiveAppendsFollowWhatAnotherProgramAppended) {
  TableFiles files;
  auto mine = files.open(Access::kExclusive);
  {
    LockPeer theirs(LockPeer::append(files.dbf, "4001"));
    ASSERT_TRUE(theirs.granted()) << theirs.answer();
  }
  ASSERT_TRUE(mine->append_locked());
  EXPECT_EQ(mine->recno(), 5u);
  mine->put("NAME", std::string("4002"));
  mine->unlock();
  mine.reset();

  auto t = open_or_fail(files.dbf);
  ASSERT_EQ(t->record_count(), 5u);
  t->go_to(4);
  EXPECT_EQ(trim(t->raw(0)), "4001");
  t->go_to(5);
  EXPECT_EQ(trim(t->raw(0)), "4002");
}

// A write that fails at the unlock still lets the locks go: nobody waits
// for a record that cannot be written.
TEST(ForeignLocks, AFailedWriteStillLetsItsLocksGo) {
  TableFiles files;
  for (const Access access : {Access::kExclusive, Access::kShared}) {
    for (const bool whole_file : {false, true}) {
      SCOPED_TRACE(std::string(name_of(access)) + (whole_file ? ", file lock" : ", record lock"));
      FaultyFileSystem failing(1, FaultyFileSystem::Crash::kYes);
      auto opened = Table::open(files.dbf, access, failing);
      ASSERT_TRUE(opened.table) << opened.message;
      Table& mine = *opened.table;
      mine.go_to(2);
      ASSERT_TRUE(whole_file ? mine.lock_file() : mine.lock_record());
      mine.put("NAME", std::string("new"));
      EXPECT_THROW(mine.unlock(), XbaseError);
      // Another program, which need not respect the open mode, gets it.
      EXPECT_TRUE(LockPeer(LockPeer::fcntl(files.dbf, true, kLockBase + 2)).granted());
    }
  }
}

}  // namespace
}  // namespace dz::xbase
