#include "session/address.h"

#include "core/cp852.h"
#include "core/text.h"

namespace dz::session {

namespace {

std::string field_text(const xbase::RecordSource& record, std::string_view name) {
  const int i = record.field_index(name);
  if (i < 0) return {};
  return std::string(trim(record.raw(i)));
}

StreetParts parts_of(const xbase::RecordSource& record, std::string_view street_field) {
  StreetParts p;
  p.street = field_text(record, street_field);
  p.kind = field_text(record, "KOZTERJ");
  p.house = field_text(record, "HAZSZAM");
  p.building = field_text(record, "EPUL");
  p.staircase = field_text(record, "LEP");
  p.floor = field_text(record, "EM");
  p.door = field_text(record, "AJTO");
  return p;
}

}  // namespace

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
  return street_line(parts_of(record, "UT"));
}

std::string KOZUTCA(const xbase::RecordSource& record) {
  return street_line(parts_of(record, "UTCA"));
}

}  // namespace dz::session
