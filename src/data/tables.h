// The fields of every table whose structure the program keeps, one line per
// field: kind, name, width, decimals. The catalogue builds its structures
// from these lines and the typed handles come from the same lines, so the
// two cannot drift apart.
//
// Each table becomes a type of its own name holding
//   kName     its file name and alias ("divavo"),
//   kArea     its fixed work area of the session, 0 when it has none,
//   kFields   its fields in order (FieldSpec),
// and one handle per field: `divavo::SZARVDAT` is a date field of the
// register, `vevo::VSZNEV` a text field of the customers. The customer
// journal and its temporary table share the customers' type.
#pragma once

#include <string_view>

#include "data/field.h"

// The pieces each field line turns into: its enumerator in Position, its
// FieldSpec in kFields and its handle.
#define DZ_FIELD_POSITION(kind, name, width, decimals) name,
// The stringized kind's first letter becomes the type: F(N, ...) gives
// static_cast<FieldType>('N'). So the letter written in the field line is the character code the
// FieldType must carry.
#define DZ_FIELD_TYPE(kind) static_cast<::dz::xbase::FieldType>(#kind[0])
// The trailing comma lets the whole list of field lines expand into the braces of kFields. Width
// and decimals are copied as written, and the handle name goes through stored_name, which turns
// ETIME_ of the log table into its stored name.
#define DZ_FIELD_SPEC(kind, name, width, decimals) \
  ::dz::data::FieldSpec{::dz::data::stored_name(#name), DZ_FIELD_TYPE(kind), width, decimals},
// The handle and its Position enumerator share a name; the enumerator lives in the nested struct
// Position, so the two do not clash. Position::name is the handle's index into kFields and into
// TypedTable's positions_. Self lets the macro name the enclosing table type, which ties each
// handle to its own table, so a vevo handle cannot be used on a TypedTable<divavo>.
#define DZ_FIELD_HANDLE(kind, name, width, decimals)                                       \
  static constexpr ::dz::data::Field<Self, DZ_FIELD_TYPE(kind)> name{                      \
      ::dz::data::stored_name(#name), ::dz::data::stored_name("X" #name), width, decimals, \
      Position::name};
// FIELDS is expanded three times with different macros, in the same order. The n-th line is
// therefore enumerator n of Position, element n of kFields and the handle carrying position n;
// reordering the lines moves all three together. The enum is unnamed so its enumerators convert to
// int without a cast. kName is the stringized table name, so the type's name is the file name and
// alias.
#define DZ_TABLE(table, area, FIELDS)                                           \
  struct table {                                                                \
    using Self = table;                                                         \
    static constexpr std::string_view kName = #table;                           \
    static constexpr int kArea = area;                                          \
    struct Position {                                                           \
      enum : int { FIELDS(DZ_FIELD_POSITION) };                                 \
    };                                                                          \
    static constexpr ::dz::data::FieldSpec kFields[] = {FIELDS(DZ_FIELD_SPEC)}; \
    FIELDS(DZ_FIELD_HANDLE)                                                     \
  };

// clang-format off
#define DZ_BFOCEG_FIELDS(F) \
  F(C, CEGNEV, 30, 0)       \
  F(C, CEGNEV2, 30, 0)      \
  F(C, CEGNEV3, 30, 0)      \
  F(C, KONYVTAR, 10, 0)     \
  F(C, IRSZAM, 4, 0)        \
  F(C, HELY, 24, 0)         \
  F(C, KERUL, 5, 0)         \
  F(C, UT, 24, 0)           \
  F(C, KOZTERJ, 15, 0)      \
  F(C, HAZSZAM, 11, 0)      \
  F(C, EPUL, 4, 0)          \
  F(C, LEP, 4, 0)           \
  F(C, EM, 4, 0)            \
  F(C, AJTO, 4, 0)          \
  F(C, TELEFON, 28, 0)      \
  F(C, TELIR, 4, 0)         \
  F(C, TELEP, 24, 0)        \
  F(C, TELEPUT, 24, 0)      \
  F(C, ADOSZ, 11, 0)        \
  F(C, CJOV, 14, 0)         \
  F(C, CKISA, 1, 0)         \
  F(C, CPFEL, 1, 0)         \
  F(C, BANKSZ1, 24, 0)      \
  F(C, BANK1, 32, 0)        \
  F(C, IBAN1, 4, 0)         \
  F(C, SWIFT, 8, 0)         \
  F(C, BANKSZ2, 24, 0)      \
  F(C, BANK2, 32, 0)        \
  F(C, IBAN2, 4, 0)         \
  F(C, SWIFT2, 8, 0)        \
  F(N, CPPE, 1, 0)          \
  F(N, CKSOR, 2, 0)         \
  F(N, CPSOR, 2, 0)         \
  F(C, CATE, 1, 0)          \
  F(C, CSZIG, 1, 0)         \
  F(N, CESOR, 2, 0)         \
  F(C, CMA, 1, 0)           \
  F(N, CSZH, 2, 0)          \
  F(C, HDRV, 1, 0)          \
  F(C, CEGYV, 17, 0)        \
  F(C, CEVNEV, 30, 0)       \
  F(C, CADORAK, 13, 0)      \
  F(C, CGJEGY1, 40, 0)      \
  F(C, CGJEGY2, 40, 0)      \
  F(C, CFELI, 9, 0)         \
  F(C, EMAIL, 28, 0)        \
  F(C, KMSZ1, 76, 0)        \
  F(C, KMSZ2, 76, 0)        \
  F(C, UTEV, 4, 0)          \
  F(C, UREK, 36, 0)         \
  F(C, CCW, 2, 0)

// One line of spirit the customer had distilled elsewhere this year.
#define DZ_VEVO_SPIRIT_LINE(F, n) \
  F(N, MHLF##n, 5, 1)             \
  F(N, MNHLF##n, 5, 1)            \
  F(C, MASH##n, 20, 0)

// Each DZ_VEVO_SPIRIT_LINE pastes its number onto three names, so the five lines give MHLF1 to
// MASH5, 15 fields, for 40 in all. N 5,1 holds at most 999.9, because an xBase numeric width
// counts the point.
#define DZ_VEVO_FIELDS(F)  \
  F(C, VSZKOD, 8, 0)       \
  F(C, VSZNEV, 30, 0)      \
  F(C, ADOSZAM, 10, 0)     \
  F(C, HTART, 2, 0)        \
  F(C, IRSZAM, 4, 0)       \
  F(C, HELYSEG, 20, 0)     \
  F(C, KERUL, 5, 0)        \
  F(C, UTCA, 25, 0)        \
  F(C, KOZTERJ, 15, 0)     \
  F(C, HAZSZAM, 11, 0)     \
  F(C, EPUL, 4, 0)         \
  F(C, LEP, 4, 0)          \
  F(C, EM, 4, 0)           \
  F(C, AJTO, 4, 0)         \
  F(C, TELEFON, 24, 0)     \
  F(C, VFM, 1, 0)          \
  F(N, ENAP, 3, 0)         \
  F(N, NNAP, 3, 0)         \
  DZ_VEVO_SPIRIT_LINE(F, 1) \
  DZ_VEVO_SPIRIT_LINE(F, 2) \
  DZ_VEVO_SPIRIT_LINE(F, 3) \
  DZ_VEVO_SPIRIT_LINE(F, 4) \
  DZ_VEVO_SPIRIT_LINE(F, 5) \
  F(C, BANKSZLA, 24, 0)    \
  F(C, FOV, 1, 0)          \
  F(C, KADOSZAM, 17, 0)    \
  F(C, ORSZAG, 20, 0)      \
  F(C, VSZFOKSZ, 8, 0)     \
  F(C, VSZNEV2, 30, 0)     \
  F(D, MODDAT, 8, 0)

// Widths belong to each table: CEFL here is 6 wide, while divavo's CEFL1 and CEFL2 are 4. STRUK
// compares a table only with its own lines.
#define DZ_CEFRE_FIELDS(F) \
  F(C, CEFREP, 14, 0)      \
  F(C, VTSZ, 8, 0)         \
  F(C, CK, 2, 0)           \
  F(N, CEFL, 6, 0)

// EAR 14,4 reaches 999999999.9999 (9 digits, the point, 4 decimals) and KMESZ 6,3 reaches 99.999.
// Changing either line makes STRUK re-format every stored value to the new width and decimals.
#define DZ_CIKK_FIELDS(F) \
  F(C, CIKKSZAM, 11, 0)   \
  F(C, CIKKNEV, 30, 0)    \
  F(C, CIKKNEV2, 30, 0)   \
  F(C, CIKKNEV3, 30, 0)   \
  F(C, ME, 3, 0)          \
  F(N, EAR, 14, 4)        \
  F(N, VEJ, 1, 0)         \
  F(N, KMESZ, 6, 3)       \
  F(C, AFAKULCS, 2, 0)    \
  F(C, KSH, 5, 0)         \
  F(C, KSHKOD, 10, 0)     \
  F(C, KZV, 1, 0)         \
  F(C, ELLG, 1, 0)        \
  F(C, ARBEV, 8, 0)       \
  F(L, ATAD, 1, 0)        \
  F(C, UFEV, 4, 0)

// Each N 7,2 amount holds at most 9999.99.
#define DZ_KONST_FIELDS(F) \
  F(C, KONSEV, 4, 0)       \
  F(C, IAVB, 12, 0)        \
  F(C, UAVB, 12, 0)        \
  F(C, AVBP, 1, 0)         \
  F(C, ISZI, 12, 0)        \
  F(C, USZI, 12, 0)        \
  F(C, SZIP, 1, 0)         \
  F(C, ISZ, 6, 0)          \
  F(C, USZ, 6, 0)          \
  F(C, CPLD, 1, 0)         \
  F(N, NSZADO, 7, 2)       \
  F(N, KSZADO, 7, 2)       \
  F(N, FOZDIJ, 7, 2)       \
  F(N, FOZDIJ2, 7, 2)      \
  F(C, UST, 1, 0)          \
  F(N, BRUDIJ, 7, 2)

// ADO is written by ADOLISTA under the picture "9999999" and MORALL under "999999". ADODATUM is
// what its date order sorts and what its processing-date cut-off compares.
#define DZ_ADOELSZ_FIELDS(F) \
  F(D, ADODATUM, 8, 0)       \
  F(N, ADO, 8, 0)            \
  F(C, SZOVEG, 20, 0)        \
  F(C, MERO, 5, 0)           \
  F(N, MORALL, 6, 0)

// The block of one mash line of the register, repeated for lines 1 and 2.
#define DZ_DIVAVO_MASH_LINE(F, n) \
  F(C, CEFREP##n, 14, 0)          \
  F(N, CEFL##n, 4, 0)             \
  F(D, FKEZD##n, 8, 0)            \
  F(C, FKORA##n, 4, 0)            \
  F(D, FVEGD##n, 8, 0)            \
  F(C, FVORA##n, 4, 0)            \
  F(C, UST##n, 1, 0)              \
  F(C, MERO##n, 5, 0)             \
  F(N, MKEZD##n, 6, 0)            \
  F(N, MZARO##n, 6, 0)            \
  F(N, FSZ##n, 4, 1)              \
  F(N, FLIT##n, 3, 0)             \
  F(N, FHLF##n, 5, 1)             \
  F(N, SEMMI##n, 5, 1)            \
  F(N, VASAR##n, 5, 1)            \
  F(N, K_SZ##n, 4, 1)             \
  F(N, VIZ##n, 5, 2)              \
  F(N, L_SZ##n, 4, 1)             \
  F(N, L_C##n, 4, 1)              \
  F(N, V_SZ##n, 5, 2)             \
  F(N, KI_L##n, 5, 1)             \
  F(N, KI_HLF##n, 5, 1)

// Each of the two mash lines adds 22 fields with the line number pasted on (CEFREP1 to KI_HLF2),
// giving 65 fields in all. The memo MEGJEGYZ is 10 wide because an xBase memo field stores a block
// pointer in the record; STRUK carries its text over.
#define DZ_DIVAVO_FIELDS(F)   \
  F(C, AVBIZSZAM, 12, 0)      \
  F(D, AVDATUM, 8, 0)         \
  F(C, SZARMIG, 12, 0)        \
  F(D, SZARMDAT, 8, 0)        \
  F(C, NY, 1, 0)              \
  F(C, SZAMSZAM, 6, 0)        \
  F(C, VSZKOD, 8, 0)          \
  DZ_DIVAVO_MASH_LINE(F, 1)   \
  DZ_DIVAVO_MASH_LINE(F, 2)   \
  F(N, ERTK, 4, 1)            \
  F(N, KIGHLF, 5, 1)          \
  F(N, NIGHLF, 5, 1)          \
  F(N, KDVHLF, 5, 1)          \
  F(N, NRMHLF, 5, 1)          \
  F(N, SZESZADO, 7, 0)        \
  F(N, BFOZDIJ, 7, 0)         \
  F(D, SZARVDAT, 8, 0)        \
  F(C, ESZARMI, 12, 0)        \
  F(C, MEGBIZOTT, 30, 0)      \
  F(C, TNMEGJ, 67, 0)         \
  F(C, UR, 2, 0)              \
  F(C, VRZ, 8, 0)             \
  F(M, MEGJEGYZ, 10, 0)

// The net values per VAT code stand in the order of the codes.
#define DZ_SZAMLA_FIELDS(F) \
  F(C, SZAMSZAM, 6, 0)      \
  F(C, TIPUS, 2, 0)         \
  F(C, VSZKOD, 8, 0)        \
  F(N, VEGOSSZ, 13, 2)      \
  F(C, FIZMOD, 1, 0)        \
  F(D, TELJDAT, 8, 0)       \
  F(D, KIBDAT, 8, 0)        \
  F(D, ESEDAT, 8, 0)        \
  F(N, KIFIZETVE, 12, 2)    \
  F(C, HSBSZAM, 6, 0)       \
  F(C, HIVBIZ, 20, 0)       \
  F(C, BSZ, 1, 0)           \
  F(C, FOSZ, 1, 0)          \
  F(N, AFAMN, 13, 2)        \
  F(N, AFAAK, 13, 2)        \
  F(N, AFAAJ, 13, 2)        \
  F(N, AFANF, 13, 2)        \
  F(N, AFAKH, 13, 2)        \
  F(N, AFAFO, 13, 2)        \
  F(N, AFA0, 13, 2)         \
  F(N, AFA5, 13, 2)         \
  F(N, AFA10, 13, 2)        \
  F(N, AFA12, 13, 2)        \
  F(N, AFA15, 13, 2)        \
  F(N, AFA18, 13, 2)        \
  F(N, AFA20, 13, 2)        \
  F(N, AFA25, 13, 2)        \
  F(N, AFA27, 13, 2)        \
  F(N, SZADO, 13, 2)        \
  F(C, AFAFOKSZ, 8, 0)      \
  F(C, DEV, 3, 0)           \
  F(N, DARF, 8, 4)          \
  F(C, EV, 4, 0)            \
  F(C, HONAP, 2, 0)         \
  F(C, AFAEV, 4, 0)         \
  F(C, AFAHO, 2, 0)         \
  F(C, SZC, 1, 0)           \
  F(L, LEZAR, 1, 0)         \
  F(L, ATAD, 1, 0)          \
  F(C, TELJHELY, 15, 0)     \
  F(C, UR, 2, 0)            \
  F(C, KDAT, 8, 0)          \
  F(C, KTIM, 8, 0)          \
  F(M, SZMEGJ, 10, 0)

// CIKKNEV to CIKKNEV3 are 30 wide here as in cikk, and AR has the same 14,4 as cikk's EAR, so
// copying those values from an item never cuts them.
#define DZ_TETEL_FIELDS(F) \
  F(C, SZAMSZAM, 6, 0)     \
  F(C, TIPUS, 2, 0)        \
  F(C, CIKKSZAM, 11, 0)    \
  F(N, MENNYI, 10, 3)      \
  F(N, AR, 14, 4)          \
  F(C, CIKKNEV, 30, 0)     \
  F(C, CIKKNEV2, 30, 0)    \
  F(C, CIKKNEV3, 30, 0)    \
  F(N, ERTEK, 12, 2)       \
  F(C, ELLENSZLA, 8, 0)

// ETIME is also an error number of the C library, a macro: its handle is
// log::ETIME_ (see stored_name).
#define DZ_LOG_FIELDS(F) \
  F(C, USER, 10, 0)      \
  F(D, SDATE, 8, 0)      \
  F(C, STIME, 8, 0)      \
  F(N, POOL, 8, 0)       \
  F(D, EDATE, 8, 0)      \
  F(C, ETIME_, 8, 0)     \
  F(C, UPDBF, 8, 0)

// Every field is text except UZEMZVD, the one date.
#define DZ_OSALOG_FIELDS(F) \
  F(C, SZAMSZAM, 6, 0)      \
  F(C, TIP, 1, 0)           \
  F(C, TQTSTAMP, 24, 0)     \
  F(C, TRESP, 5, 0)         \
  F(C, IRTSTAMP, 24, 0)     \
  F(C, IRESP, 5, 0)         \
  F(C, TRANSID, 30, 0)      \
  F(C, QRTSTAMP, 24, 0)     \
  F(C, QRESP, 5, 0)         \
  F(C, ISTATUS, 10, 0)      \
  F(C, VRESULT, 5, 0)       \
  F(C, VRC, 3, 0)           \
  F(C, VMESSAGE, 97, 0)     \
  F(D, UZEMZVD, 8, 0)       \
  F(C, UZEMZVT, 8, 0)       \
  F(C, KDATUM, 10, 0)       \
  F(C, KIDO, 8, 0)          \
  F(C, EV, 4, 0)

// The meter numbers gathered for the meter look-up.
#define DZ_MERO_FIELDS(F) \
  F(C, MERO, 5, 0)
// clang-format on

namespace dz::data {

// The tables with fixed areas take 1 to 9, one each. bfoceg, log and mero have 0, so area_table
// rejects them at compile time and they must be opened and viewed through an explicit
// xbase::Table.
DZ_TABLE(bfoceg, 0, DZ_BFOCEG_FIELDS)
DZ_TABLE(vevo, 1, DZ_VEVO_FIELDS)
DZ_TABLE(cefre, 2, DZ_CEFRE_FIELDS)
DZ_TABLE(cikk, 3, DZ_CIKK_FIELDS)
DZ_TABLE(konst, 4, DZ_KONST_FIELDS)
DZ_TABLE(divavo, 5, DZ_DIVAVO_FIELDS)
DZ_TABLE(szamla, 6, DZ_SZAMLA_FIELDS)
DZ_TABLE(tetel, 7, DZ_TETEL_FIELDS)
DZ_TABLE(adoelsz, 8, DZ_ADOELSZ_FIELDS)
DZ_TABLE(osalog, 9, DZ_OSALOG_FIELDS)
DZ_TABLE(log, 0, DZ_LOG_FIELDS)
DZ_TABLE(mero, 0, DZ_MERO_FIELDS)

}  // namespace dz::data

#undef DZ_FIELD_POSITION
#undef DZ_FIELD_TYPE
#undef DZ_FIELD_SPEC
#undef DZ_FIELD_HANDLE
#undef DZ_TABLE
#undef DZ_BFOCEG_FIELDS
#undef DZ_VEVO_SPIRIT_LINE
#undef DZ_VEVO_FIELDS
#undef DZ_CEFRE_FIELDS
#undef DZ_CIKK_FIELDS
#undef DZ_KONST_FIELDS
#undef DZ_ADOELSZ_FIELDS
#undef DZ_DIVAVO_MASH_LINE
#undef DZ_DIVAVO_FIELDS
#undef DZ_SZAMLA_FIELDS
#undef DZ_TETEL_FIELDS
#undef DZ_LOG_FIELDS
#undef DZ_OSALOG_FIELDS
#undef DZ_MERO_FIELDS
