// A year saved right after its set-up, then worked on: the starting point
// of the tests of saving and restoring a year.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/field_text.h"
#include "setup/setup.h"
#include "setup/year_archive.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/tree_snapshot.h"
#include "xbase/table.h"

namespace dz::setup {

namespace fs = std::filesystem;

class YearArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    Options options;
    options.root = tmp / "root";
    options.year = 2024;
    options.demo_data = false;
    inst = create_installation(options);
    place = {inst.root, inst.company_dir_name, inst.year_text};
    fs::create_directory(inst.year / "OSAXML");
    testing::write_bytes(inst.year / "OSAXML" / "sz00001.xml", "<InvoiceData/>");
    testing::write_bytes(inst.year / "fozlis.prn", "list\f");
    archive = save_year(place, tmp / "saved.tar.gz");
    saved = testing::snapshot(inst.year);
    // The work of the days after the save.
    testing::write_bytes(inst.year / "vevo.dbf",
                         testing::read_bytes(inst.year / "vevo.dbf") + "changed");
    fs::remove(inst.year / "fozlis.prn");
    testing::write_bytes(inst.year / "later.prn", "later");
    changed = testing::snapshot(inst.year);
  }

  std::vector<std::vector<std::string>> history() {
    auto opened = xbase::Table::open(inst.program / "mentes.dbf", xbase::Access::kShared);
    EXPECT_TRUE(opened.table);
    std::vector<std::vector<std::string>> rows;
    for (opened.table->go_top(); !opened.table->eof(); opened.table->skip()) {
      rows.emplace_back();
      for (const char* f : {"FOLDER", "ADEV", "VTIME", "MDAT", "MTIME", "VUS", "VISSZOKA"})
        rows.back().push_back(data::trimmed_text(*opened.table, f));
    }
    return rows;
  }

  // Nothing of a refused or stopped restore is left beside the year.
  void expect_nothing_beside() {
    for (const auto& entry : fs::directory_iterator(inst.company))
      EXPECT_EQ(entry.path().filename(), inst.year.filename()) << entry.path();
  }

  testing::TempDir tmp;
  Installation inst;
  YearPlace place;
  fs::path archive;
  std::map<fs::path, std::string> saved, changed;
};

}  // namespace dz::setup
