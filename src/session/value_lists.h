// The value lists of the fields that have one, the fields with a look-up
// table, the VAT keys of the year and the units of the online invoice data.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "data/session.h"

namespace dz::session {

// One VAT key of the year (the arrays KAFAKULCS, KHVK, KVCASE side by side;
// element i of each is entry i here). The per-key totals and flags of an
// invoice (AFAKODO, VTAFAK) belong to the invoice printing that fills them.
struct VatKey {
  std::string KAFAKULCS;  // MK + " " + LEIRAS
  bool KHVK = false;      // may be chosen on an invoice line
  std::string KVCASE;     // the key's case code for the online invoice data
};

// One unit of measure: the online unit code and the units that map to it.
struct UnitCode {
  std::string AME;  // "PIECE"
  std::string MME;  // ",DB,"
};

// The first character of each entry: the codes a value list offers.
std::string codes_of(const std::vector<std::string>& list);

struct ValueLists {
  std::vector<std::string> KFIZMOD = {std::string("P  készpénz  "_cp),
                                      std::string("A  átutalás"_cp),
                                      std::string("V  bankkártya"_cp)};
  std::string FIZMODOK = codes_of(KFIZMOD);
  std::vector<std::string> KTIPUS = {std::string("V   vevő        "_cp),
                                     std::string("VU  vevő stornó "_cp)};
  std::vector<std::string> KKSH = {"Vtsz ", "SZJ  "};
  std::vector<std::string> KKZV = {"    nem  ", "I   igen "};
  std::vector<std::string> KELLG = {"    nem  ", "I   igen "};
  // The fields with a value list, and those with a look-up table.
  std::string TOMBOS = "fizmod,vfm,ksh,afakulcs,ellg,kzv,tipus,";
  std::string DBEDITES;

  std::vector<VatKey> vat_keys;
  std::string NAFASZ = ",5 ,18,27,";  // rates whose gross price converts to net
  std::string MSZOV;

  std::array<UnitCode, 15> units = {{{"PIECE", ",DB,"},
                                     {"KILOGRAM", ",KG,"},
                                     {"TON", ",T,"},
                                     {"KWH", ",KWH,"},
                                     {"DAY", ",NAP,"},
                                     {"HOUR", std::string(",ÓRA,"_cp)},
                                     {"MINUTE", ",PERC,"},
                                     {"MONTH", std::string(",HÓ,"_cp)},
                                     {"LITER", ",L,"},
                                     {"KILOMETER", ",KM,"},
                                     {"CUBIC_METER", ",M3,"},
                                     {"METER", ",M,"},
                                     {"LINEAR_METER", ",FM,"},
                                     {"CARTON", ",CARTON,"},
                                     {"PACK", ",DOB,"}}};
};

// The VAT keys of business year `MUEV` from the root's `afakod`: every key
// still valid in the year except "KH", in file order. Opened for the
// moment of reading in a free work area, waiting for another start that reads
// it; false when it cannot be opened.
bool load_vat_keys(data::DataSession& data, const std::string& MUEV, std::vector<VatKey>& keys);

}  // namespace dz::session
