// Saving and restoring a year: the year comes back byte for byte with its
// restore recorded; a damaged archive, one of another year, one with names
// leading out of the year, an unknown user and a year held by a session are
// refused with nothing changed (the process tests: a restore stopped at any
// step, and the command line, are in year_archive_process_test.cpp).
#include "setup/year_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include "session/crash_marker.h"
#include "setup/archive_file.h"
#include "setup/archive_manifest.h"
#include "setup/year_archive_fixture.h"

namespace dz::setup {
namespace {

namespace fs = std::filesystem;
using dz::testing::read_bytes;
using dz::testing::snapshot;
using dz::testing::write_bytes;

TEST_F(YearArchive, RestoreBringsBackTheSavedYearAndRecordsIt) {
  restore_year(place, archive, {"01", "Lemezhiba"});
  EXPECT_TRUE(snapshot(inst.year) == saved);
  const auto rows = history();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], inst.company_dir_name);
  EXPECT_EQ(rows[0][1], "2024");
  EXPECT_EQ(rows[0][2].size(), 8u);  // hh:mm:ss
  EXPECT_EQ(rows[0][5], "01");
  EXPECT_EQ(rows[0][6], "Lemezhiba");
  expect_nothing_beside();
}

// One byte changed at the start, in the middle and at the end of the
// archive: the compressed stream or a checksum gives it away.
TEST_F(YearArchive, DamagedArchiveIsRefusedAndNothingChanges) {
  const std::string whole = read_bytes(archive);
  for (const std::size_t at : {std::size_t{20}, whole.size() / 2, whole.size() - 5}) {
    std::string damaged = whole;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x40);
    write_bytes(archive, damaged);
    EXPECT_THROW(restore_year(place, archive, {"01", "x"}), SetupError) << at;
    EXPECT_TRUE(snapshot(inst.year) == changed) << at;
    expect_nothing_beside();
  }
  EXPECT_TRUE(history().empty());
}

TEST_F(YearArchive, RefusedWhileASessionHasTheYearOpen) {
  session::CrashMarker running;
  ASSERT_EQ(running.take(inst.year), session::CrashMarker::Found::kNothing);
  const auto held = snapshot(inst.year);
  EXPECT_THROW(restore_year(place, archive, {"01", "x"}), SetupError);
  EXPECT_THROW(save_year(place, tmp / "again.tar.gz"), SetupError);
  EXPECT_TRUE(snapshot(inst.year) == held);
  EXPECT_FALSE(fs::exists(tmp / "again.tar.gz"));
  EXPECT_TRUE(history().empty());
}

TEST_F(YearArchive, WrongYearUnknownUserAndExistingArchiveAreRefused) {
  fs::create_directory(inst.company / "2025");
  write_bytes(inst.company / "2025" / "vevo.dbf", "other year");
  const YearPlace next{inst.root, inst.company_dir_name, "2025"};
  EXPECT_THROW(restore_year(next, archive, {"01", "x"}), SetupError);
  EXPECT_EQ(read_bytes(inst.company / "2025" / "vevo.dbf"), "other year");
  fs::remove_all(inst.company / "2025");

  EXPECT_THROW(restore_year(place, archive, {"77", "x"}), SetupError);
  EXPECT_THROW(save_year(place, archive), SetupError);  // never over an archive
  for (const YearPlace& bad :
       {YearPlace{inst.root, "..", "2024"}, YearPlace{inst.root, inst.company_dir_name, "24"},
        YearPlace{inst.root, inst.company_dir_name + "/../x", "2024"}})
    EXPECT_THROW(save_year(bad, tmp / "bad.tar.gz"), SetupError) << bad.company;
  EXPECT_TRUE(snapshot(inst.year) == changed);
  EXPECT_TRUE(history().empty());
}

// An archive whose names lead out of the year, even with a manifest that
// agrees, writes nothing anywhere.
TEST_F(YearArchive, MembersLeadingOutOfTheYearAreRefused) {
  const std::string absolute = (tmp / "outside.txt").string();
  for (const std::string& name :
       {std::string("../outside.txt"), absolute, std::string("OSAXML/../../x.txt")}) {
    const fs::path evil = tmp / "evil.tar.gz";
    fs::remove(evil);
    struct archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    ASSERT_EQ(open_archive_for_writing(a, evil), ARCHIVE_OK);
    const auto add = [&](const std::string& member, const std::string& bytes) {
      archive_entry* e = archive_entry_new();
      archive_entry_set_pathname(e, member.c_str());
      archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
      archive_entry_set_filetype(e, AE_IFREG);
      archive_entry_set_perm(e, 0644);
      archive_write_header(a, e);
      archive_write_data(a, bytes.data(), bytes.size());
      archive_entry_free(e);
    };
    add(name, "x");
    add("manifest.txt", "durezezi year archive 1\ncompany " + inst.company_dir_name +
                            "\nyear 2024\nsaved 2024.03.01 10:00:00\n");
    archive_write_close(a);
    archive_write_free(a);
    EXPECT_THROW(restore_year(place, evil, {"01", "x"}), SetupError) << name;
    EXPECT_FALSE(fs::exists(inst.company / "outside.txt")) << name;
    EXPECT_FALSE(fs::exists(absolute)) << name;
    EXPECT_TRUE(snapshot(inst.year) == changed) << name;
    expect_nothing_beside();
  }
}

TEST(ArchiveManifest, SafeMemberNames) {
  const struct {
    std::string_view name;
    bool safe;
  } cases[] = {{"vevo.dbf", true},
               {"OSAXML/sz00001.xml", true},
               {"", false},
               {"../x", false},
               {"a/../../x", false},
               {"/etc/passwd", false},
               {"a//b", false},
               {"./a", false},
               {"a\\..\\b", false},
               {"manifest.txt", false},
               {"OSAXML/", false},
               {"C:/x.dbf", false},
               {"vevo.dbf:stream", false}};
  for (const auto& c : cases) EXPECT_EQ(safe_member_name(c.name), c.safe) << c.name;
}

TEST(ArchiveManifest, ReadsWhatItWrites) {
  Manifest m{
      "VELORIN",
      "2024",
      *Date::parse("2024.03.05"),
      "14:22:01",
      {{"vevo.dbf", 1234, std::string(64, 'a')}, {"OSAXML/sz 1.xml", 0, std::string(64, '0')}}};
  const std::optional<Manifest> back = read_manifest(write_manifest(m));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->company, "VELORIN");
  EXPECT_EQ(back->saved_time, "14:22:01");
  EXPECT_EQ(back->files, m.files);
  std::string bad = write_manifest(m);
  bad.replace(bad.find("vevo.dbf"), 8, "../a.dbf");
  EXPECT_FALSE(read_manifest(bad));
}

}  // namespace
}  // namespace dz::setup
