// The start of a real installation that the master-data scenarios build on.
#include <gtest/gtest.h>

#include "support/installed_session.h"

namespace dz::master {
namespace {

TEST(InstalledSession, StartsReadyOnTheYearWithTheDemoCustomers) {
  testing::InstalledSession inst;
  session::Session& s = inst.session();
  EXPECT_EQ(s.identity.MUEV, "2024");
  s.set_context("vevo");
  EXPECT_GT(data::current_table(s.data).record_count(), 0u);
}

}  // namespace
}  // namespace dz::master
