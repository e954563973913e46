#include "session/company.h"

#include <algorithm>
#include <utility>

#include "core/decimal.h"
#include "core/text.h"
#include "data/field_text.h"
#include "session/address.h"

namespace dz::session {

namespace {

using data::field_text;

std::string trimmed(const xbase::Table& t, std::string_view field) {
  return data::trimmed_text(t, field);
}

int number_of(const xbase::Table& t, std::string_view field) {
  const int i = t.field_index(field);
  if (i < 0) return 0;
  const xbase::Value v = t.get(i);
  const Decimal* n = std::get_if<Decimal>(&v);
  return n ? static_cast<int>(n->whole()) : 0;
}

// "abc" -> the text after its last blank, and the rest before it (trimmed).
std::pair<std::string, std::string> split_last_word(std::string_view text) {
  const std::size_t blank = text.rfind(' ');
  if (blank == std::string_view::npos) return {std::string(text), {}};
  return {std::string(text.substr(blank + 1)), std::string(trim(text.substr(0, blank)))};
}

void read_address(Company& c, const xbase::Table& t) {
  c.CEGIRSZAM = field_text(t, "IRSZAM");
  c.CEGHELY = trimmed(t, "HELY");
  c.CEGKERUL = trimmed(t, "KERUL");
  const StreetParts street = street_parts(t, "UT");
  c.CEGUTCA = street.street;
  c.CEGKOZTERJ = street.kind;
  c.CEGHAZSZ = street.house;
  c.CEGEPUL = street.building;
  c.CEGLEPCSO = street.staircase;
  c.CEGEMEL = street.floor;
  c.CEGAJTO = street.door;
  c.CEGHRSZ = c.CEGKOZTERJ.find("hrsz") != std::string::npos ? c.CEGHAZSZ : std::string();
  c.CEGUT = KOZCUT(t);
}

void read_premises(Company& c, const xbase::Table& t) {
  c.TIR = field_text(t, "TELIR");
  c.TH = trimmed(t, "TELEP");
  c.TU = trimmed(t, "TELEPUT");
  std::string rest;
  std::tie(c.THAZ, rest) = split_last_word(c.TU);
  std::tie(c.TUKJ, c.TUCA) = split_last_word(rest);
}

void read_accounts(Company& c, const xbase::Table& t) {
  c.CBANKSZLA = c.CBANKSZ1 = field_text(t, "BANKSZ1");
  c.CEGBANK = c.CB1 = trimmed(t, "BANK1");
  c.CIBAN = c.CIBAN1 = field_text(t, "IBAN1");
  c.CSWI = c.CSW1 = trimmed(t, "SWIFT");
  c.CBANKSZ2 = field_text(t, "BANKSZ2");
  c.CB2 = trimmed(t, "BANK2");
  c.CIBAN2 = field_text(t, "IBAN2");
  c.CSW2 = trimmed(t, "SWIFT2");
}

}  // namespace

Company company_of(const xbase::Table& t) {
  Company c;
  c.CEGN = trimmed(t, "CEGNEV");
  c.CKONYVTAR = trimmed(t, "KONYVTAR");
  read_address(c, t);
  read_premises(c, t);
  c.CTEL = trimmed(t, "TELEFON");
  c.CEGADO = field_text(t, "ADOSZ");
  c.CJOVENG = c.CJOVED = trimmed(t, "CJOV");
  c.CEVALL = trimmed(t, "CEGYV");
  c.CKISAD = field_text(t, "CKISA");
  c.CPFELSZ = field_text(t, "CPFEL");
  c.CEVNEVE = trimmed(t, "CEVNEV");
  read_accounts(c, t);
  c.CW = trimmed(t, "CCW");
  c.KSOR = std::max(number_of(t, "CKSOR"), 2);
  c.ESOR = number_of(t, "CESOR");
  c.CKMSZ1 = field_text(t, "KMSZ1");
  c.CKMSZ2 = field_text(t, "KMSZ2");
  return c;
}

}  // namespace dz::session
