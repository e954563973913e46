#include "session/address.h"

#include "core/cp852.h"
#include "core/text.h"
#include "data/field_text.h"

namespace dz::session {

using data::trimmed_text;

StreetParts street_parts(const xbase::RecordSource& record, std::string_view street_field) {
  StreetParts p;
  p.street = trimmed_text(record, street_field);
  p.kind = trimmed_text(record, "KOZTERJ");
  p.house = trimmed_text(record, "HAZSZAM");
  p.building = trimmed_text(record, "EPUL");
  p.staircase = trimmed_text(record, "LEP");
  p.floor = trimmed_text(record, "EM");
  p.door = trimmed_text(record, "AJTO");
  return p;
}

std::string street_line(const StreetParts& p) {
  std::string line = p.street;
  if (!p.kind.empty()) line += " " + p.kind;
  if (!p.house.empty()) {
    line += " " + p.house;
    if (p.house.find('.') == std::string::npos && p.building.empty() && p.staircase.empty())
      line += ".";
  }
  if (!p.building.empty()) line += "/" + p.building;
  if (!p.staircase.empty()) {
    if (p.building.empty())
      line += "/" + p.staircase;
    else
      line += " " + p.staircase + std::string(" lép."_cp);
  }
  if (!p.floor.empty()) line += " " + p.floor;
  if (!p.door.empty()) line += (p.floor.empty() ? " " : "/") + p.door;
  return line;
}

std::string KOZCUT(const xbase::RecordSource& record) {
  return street_line(street_parts(record, "UT"));
}

std::string KOZUTCA(const xbase::RecordSource& record) {
  return street_line(street_parts(record, "UTCA"));
}

}  // namespace dz::session
