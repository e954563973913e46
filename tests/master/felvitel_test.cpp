// Adding records: a confirmed record is stored with the workstation and the
// date, "Nem" keeps the typed data for correction, PgDn never confirms on the
// user's behalf, and a record without its key is not stored.
#include "master/felvitel.h"

#include "core/cp852.h"
#include "support/scenario.h"

namespace dz::master {
namespace {

using namespace dz::testing;

class FelvitelTest : public ScenarioTest {
 protected:
  void type_customer(std::string_view code, std::string_view name) {
    type(code);
    type({key::kEnter, key::kEnter});
    type(name);
    type({key::kEnter});
    type(kGoodTaxId);
    type({key::kPgDn});
  }
};

TEST_F(FelvitelTest, AConfirmedCustomerIsStoredAndNemKeepsItForCorrection) {
  use("vevo");
  const std::uint32_t before = live_records(s, "vevo");
  type({key::kEnter});  // " Felvitel "
  type_customer("2001", "Próba Pál");
  type({key::kRight, key::kEnter});  // "Jó:" Nem
  type({key::kEnter});               // now " Módositás ": the form again, as typed
  type({key::kPgDn, key::kEnter});   // through it, "Jó:" Igen
  type({key::kRight, key::kEnter});  // " Vissza a menühöz "
  FELVITEL(s);

  EXPECT_EQ(live_records(s, "vevo"), before + 1);
  EXPECT_EQ(field_where(s, "vevo", "VSZKOD", "2001", "VSZNEV"), "Próba Pál"_cp);
  EXPECT_EQ(field_where(s, "vevo", "VSZKOD", "2001", "MODDAT"), "20240315");
  bool offered_correction = false;
  for (const auto& shown : inst.terminal().waited())
    offered_correction |= shown.has(" Módositás "_cp) && shown.has("Próba Pál"_cp);
  EXPECT_TRUE(offered_correction);
  EXPECT_FALSE(s.menu.FELVITEL);
}

TEST_F(FelvitelTest, PgDnFinishesTheFormButTheUserAnswersJo) {
  use("vevo");
  const std::uint32_t before = live_records(s, "vevo");
  type({key::kEnter});
  type_customer("2002", "Próba Piroska");
  // No key of the user's answers "Jó:": the program waits there.
  EXPECT_THROW(FELVITEL(s), term::NoMoreKeys);
  EXPECT_TRUE(screen().has("Jó:"_cp));
  EXPECT_EQ(live_records(s, "vevo"), before);
}

TEST_F(FelvitelTest, AnItemWithoutItsNumberIsNotStored) {
  use("cikk");
  const std::uint32_t before = live_records(s, "cikk");
  type({key::kEnter});
  // Every field empty, none refuses but the VAT key, which says why.
  type({key::kPgDn, key::kEnter});
  type("27");                       // a VAT key invoice lines may use
  type({key::kPgDn, key::kEnter});  // "Jó:" Igen
  type({key::kRight, key::kEnter});
  FELVITEL(s);
  EXPECT_TRUE(showed("Nincs ilyen ÁFA kulcs!"_cp));
  EXPECT_EQ(live_records(s, "cikk"), before);
}

}  // namespace
}  // namespace dz::master
