// The session: every value that the start-up fixes for one company, one
// business year and one workstation, under the names the rest of the program
// uses, together with the parts that live for the whole run (the data layer's
// work areas and record buffer, the screen kit, the settings).
//
// The start-up fills it in its fixed order (startup.h); afterwards the
// subsystems read it. The values that change during a run are the menu and
// context variables and the output flags below, MUPD and the buffers in
// `data`; everything else stays as the start-up left it.
//
// Where a value already has an owner it is not repeated here:
//   - the record buffer (the X variables of `param` and of every table), the
//     invoice line buffers, MUPD, KDATE, the workstation code and the
//     directories: `data` (data::DataSession);
//   - MXS/MXO, the colour strings (SZINK ...), MENU0, MEO1-MEO6, the menu
//     geometry and SC1-SC3: `kit.state()` (ui::KitState);
//   - ESC, ESCBE, KIKIBE (the leave-form question): ui::form_flags().
// Texts are code page 852 byte strings.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/paths.h"
#include "app/settings.h"
#include "core/date.h"
#include "core/decimal.h"
#include "data/session.h"
#include "ui/kit.h"
#include "xbase/key_expr.h"

namespace dz::app {

// One VAT key of the year (the arrays KAFAKULCS, KHVK, KVCASE, AFAKODO,
// VTAFAK side by side; element i of each is entry i here).
struct VatKey {
  std::string KAFAKULCS;  // MK + " " + LEIRAS
  bool KHVK = false;      // may be chosen on an invoice line
  std::string KVCASE;     // the key's case code for the online invoice data
  Decimal AFAKODO;        // per-key total, filled by invoice printing
  bool VTAFAK = false;    // per-key flag of invoice printing
};

// One unit of measure: the online unit code and the units that map to it.
struct UnitCode {
  std::string AME;  // "PIECE"
  std::string MME;  // ",DB,"
};

struct Session {
  // The console must outlive the session.
  explicit Session(term::Console& console);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // --- the parts that live for the run ---------------------------------------
  data::DataSession data;
  ui::Kit kit;
  // The settings file of the root; defaults until the start-up reads it.
  Settings settings;
  // The installation's directories: GYOKER is paths.root, PGYOKER
  // paths.launcher, the year directory paths.year (also data.dirs).
  Paths paths;

  ui::KitState& screen() { return kit.state(); }
  const ui::KitState& screen() const { return kit.state(); }
  data::RecordBuffer& buffer() { return data.buffer; }
  const data::RecordBuffer& buffer() const { return data.buffer; }

  // --- command line ----------------------------------------------------------
  std::string WHERE;        // company record number (3) + workstation code (2)
  std::string ATEV;         // the business year as given
  long company_record = 0;  // the first three characters of WHERE as a number

  // HKOZ, the prefix of the invoice, line and log tables, is data.HKOZ.

  // --- workstation -------------------------------------------------------------
  // The X variables of `param` are in the record buffer (XUS, XAZON, XKEPMER,
  // XNYPORT, XKIEMEL, XLOGIN, XPASSWORD, XXMLKULCS, XTECHKULCS ...).
  std::string FHADOAZ;    // ADOAZON of `param` when the table has it
  std::string JOGSZ;      // right code, one character; lower is more
  std::string SZAMLAZTA;  // trimmed XAZON

  // --- company (BFOCEG) ------------------------------------------------------
  std::string CEGN, CEGN2, CEGN3;
  std::string CKONYVTAR;
  std::string CEGIRSZAM, CEGHELY, CEGUTCA, CEGKERUL, CEGKOZTERJ, CEGHAZSZ;
  std::string CEGEPUL, CEGLEPCSO, CEGEMEL, CEGAJTO, CEGHRSZ;
  std::string CEGUT;  // the street line (KOZCUT)
  std::string TIR, TH, TU, THAZ, TUKJ, TUCA;
  std::string CTEL;
  std::string CEGADO;  // tax number, 11 characters (test number in test mode)
  std::string CJOVENG, CJOVED;
  std::string CEVALL, CKISAD, CPFELSZ, CEVNEVE;
  std::string CBANKSZLA, CBANKSZ1, CEGBANK, CB1, CIBAN, CIBAN1, CSWI, CSW1;
  std::string CBANKSZ2, CB2, CIBAN2, CSW2;
  std::string GCBANKSZLA;  // first account through PBSZ16 or PBSZ
  std::string CW;
  int KSOR = 2;  // print row where an invoice body starts (at least 2)
  int ESOR = 0;  // print row of ENTPRV on invoices
  std::string CKMSZ1, CKMSZ2;
  std::string CKOZA, CG1, CG2, CAME, CFAX, CMAIL, CWEB;

  // --- identity and dates ----------------------------------------------------
  std::string VERZIO, IVERZIO, PROGNEV, OSAV, CVIDA, ENTPRV;
  std::string MUEV;  // the business year, four digits
  // KDATE is data.KDATE.
  Date& KDATE() { return data.KDATE; }
  Date KDATE() const { return data.KDATE; }
  std::string HO;     // month of KDATE, two digits
  Date URESDAT;       // the empty date
  Date ED;            // default due date; emptied when Számlázás is entered
  Date LUDAT;         // 2010.09.27
  bool OSAS = false;  // online reporting menu enabled (years from 2020)
  bool OSAT = false;  // online reporting test mode
  std::string OSASZOV, ISMETSZ, TAROLXML;
  bool HALO = false;

  // --- picture masks -----------------------------------------------------------
  std::string PCEF, PI, PSZ, PADO, PBSZ16, PBSZ;
  std::string P2, P21, PZ21, P22, PZ22, P3, PZ3, P31, PZ31, P4, PZ4, P41, P42;
  std::string P5, P51, PZ52, P53, PMI, PDMI, P6, PZ6, P61, P7, P8, P9;
  std::string PE9, PZE9, P92, PZ92, P10, PKI, PEAKI;

  // --- printer and output ----------------------------------------------------
  std::string LPORT;  // "lpt1".."lpt3", or "W", "D", "L"
  std::string DUPLEXKI, DUPLEXBE, CONDENSBE, CONDENSKI, ELITBE, ELITKI, DUPBE, DUPKI;
  int LSOR = 64;
  bool VIEW = false;
  bool KPWS = true, KPDFS = true;
  std::string FV, VV;  // vertical and horizontal line characters of printed forms
  std::string NL;      // CR LF
  int PAPE = 1;
  int APLD = 2;  // invoice copies

  // --- value lists ---------------------------------------------------------------
  std::vector<std::string> KFIZMOD;
  std::string FIZMODOK;
  std::vector<std::string> KTIPUS, KKSH, KKZV, KELLG;
  std::string TOMBOS, DBEDITES;

  // --- VAT keys and units ------------------------------------------------------
  std::vector<VatKey> vat_keys;  // KAFAKULCS, KHVK, KVCASE, AFAKODO, VTAFAK
  std::string NAFASZ, MSZOV;
  std::array<UnitCode, 15> units;  // AME / MME, element 0 is entry 1

  // --- fixed settings ------------------------------------------------------------
  int CFT = 2, KEREK = 0, CH = 11;
  bool CNFT = false, SZLEVALL = false, DIJBEK = false, PDFS = false, DEVIZAS = false;
  bool CKORLIS = false, KIEGYES = false, FOGAS = false, ACSER = false, CISZKI = false;
  bool CLMEGJ = false, HP = false, MODRA = false;
  std::string NYELV, WSZC, ATEKI, PLSZI, KAFAFOK, XSZKT, KOVSZARMIG;
  std::string MATAT, MATATSZ, MATATJA;
  std::string XME;  // unit of the first item in code order
  // The document-number shapes of the year's constants (BIZSZERK).
  int SBB = 0, SBH = 0, ABB = 0, ABH = 0;
  std::string PSZI, PAVB;

  // --- menu and context --------------------------------------------------------
  // MENU0 is kit.state().MENU0.
  int MENU1 = 1, MENU2 = 1;
  int ALLOMANY = 5;    // work area of the current table
  std::string AKTALL;  // its alias
  std::string AKTNEV;  // its display name
  std::string AKTIND;  // its key expression
  bool FELVITEL = false, KERES = false;
  long PREVREC = 0;
  bool UJBIZ = false, TORLES = false;
  bool ANYOM = false, KEPRE = false, PDFBE = false;  // output choice
  bool PAPIR = false;
  std::string CONDI = ".T.";
  Decimal OKHLF, OKLIT;
  std::string AHTART;
  Decimal SUSZESZADO;

  // Sets the current-table context from the work-area table (ALLOMANY,
  // AKTALL, AKTNEV, AKTIND) and selects that area.
  void set_context(int area);
};

// Steps that later parts of the program fill in; an empty one does nothing.
struct SessionHooks {
  // The document-number set-up of the register (BIZSZERK): the number shapes
  // SBB, SBH, ABB, ABH, PSZI, PAVB from the constants in the record buffer.
  std::function<void(Session&)> BIZSZERK;
};
SessionHooks& session_hooks();

// Street line of an address record (`KOZCUT` for the company's fields, where
// the street is `UT`; `KOZUTCA` for a customer's, where it is `UTCA`). Both
// read the record they are given: the current record of a table, or any
// other record source (the "vevo->" of an invoice is that table's record).
std::string KOZCUT(const xbase::RecordSource& record);
std::string KOZUTCA(const xbase::RecordSource& record);

// The six steps of the street line over the trimmed parts.
struct StreetParts {
  std::string street, kind, house, building, staircase, floor, door;
};
std::string street_line(const StreetParts& parts);

}  // namespace dz::app
