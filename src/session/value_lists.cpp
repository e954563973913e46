/*
 * Turns the year's VAT key table into VatKey entries and derives the code string of a value list;
 * load_vat_keys reads afakod in a free work area, in file order, and closes the area again.
 */
#include "session/value_lists.h"

#include "core/text.h"
#include "data/access.h"
#include "data/field_text.h"
#include "xbase/table.h"

namespace dz::session {

namespace {

// VEGE and MUEV compare as text, so a blank end or "2024" against "2023" keeps the key; MK "KH"
// never does.
bool valid_in(const xbase::Table& t, const std::string& MUEV) {
  const std::string vege = data::trimmed_text(t, "VEGE");
  return (vege.empty() || vege >= MUEV) && data::trimmed_text(t, "MK") != "KH";
}

VatKey key_of(const xbase::Table& t) {
  VatKey key;
  key.KAFAKULCS = data::field_text(t, "MK") + " " + data::field_text(t, "LEIRAS");
  key.KHVK = data::field_text(t, "HVK").find('V') != std::string::npos;
  key.KVCASE = data::field_text(t, "VATCASE");
  return key;
}

}  // namespace

// For KFIZMOD this gives "PAV"; an empty entry adds nothing.
std::string codes_of(const std::vector<std::string>& list) {
  std::string codes;
  for (const std::string& entry : list) codes += entry.substr(0, 1);
  return codes;
}

bool load_vat_keys(data::DataSession& data, const std::string& MUEV, std::vector<VatKey>& keys) {
  const int area = data.areas.free_area();
  data.areas.select(area);
  if (!data::NETUSE(data, data.dirs.root / "afakod", "afakod", false, 5)) return false;
  xbase::Table& t = *data.areas.current_table();
  keys.clear();
  for (std::uint32_t r = 1; r <= t.record_count(); ++r) {
    t.go_to(r);
    if (!t.deleted() && valid_in(t, MUEV)) keys.push_back(key_of(t));
  }
  data.areas.close(area);
  return true;
}

}  // namespace dz::session
