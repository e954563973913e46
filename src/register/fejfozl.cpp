#include <string>
#include <string_view>
#include <vector>

#include "core/cp852.h"
#include "register/fozlista.h"
#include "session/report_output.h"

namespace dz::reg {

namespace {

using session::ListForm;

// The column heads, the system's own texts to the blank.
constexpr std::string_view kSummaryHeads[] = {
    "Cefre         kód  KN-kód   liter   Meg-  Meg-      Főzetőnek kiadott"_cp,
    "                                   semmi vásár      l     %        hlf"_cp,
};
constexpr std::string_view kJobHeads[] = {
    "  Cefre átvételi            Származási ig.        Főzés kezd  Számla     Főzető       "
    "               kedv  norm   Szesz-  Főzési  S"_cp,
    "azonosító    dátum          szám      dátum        dátum        szám  ht kód  név     "
    "                hlf   hlf     adó      díj  t"_cp,
    "                          előző    vissza/st"_cp,
};
constexpr std::string_view kRunHeads[] = {
    "Cefre         liter Főzés megkezdése     befejezése    Mérő  kezdő  záró Lefőtt Meg-  Meg-  "
    "Főzetőnek kiadott"_cp,
    "                                                                            hlf semmi vásár "
    "   l  v. %    hlf"_cp,
};

std::string title(const ListSelection& selection, ListForm form) {
  std::string text(form == ListForm::kSummary ? "Összesítő - "_cp : "Főzés lista - "_cp);
  text += std::string(date_kind_name(selection.kind)) + " " + selection.first.to_string() + "-" +
          selection.last.to_string();
  if (!selection.customer.empty()) text += "  " + selection.customer + std::string(" főzető"_cp);
  return text;
}

std::vector<std::string_view> heads(ListForm form) {
  if (form == ListForm::kSummary) return {std::begin(kSummaryHeads), std::end(kSummaryHeads)};
  std::vector<std::string_view> lines(std::begin(kJobHeads), std::end(kJobHeads));
  if (form == ListForm::kDetailed)
    lines.insert(lines.end(), std::begin(kRunHeads), std::end(kRunHeads));
  return lines;
}

}  // namespace

void FEJFOZL(session::Session& s, report::ListPage& page, const ListSelection& selection,
             ListForm form) {
  session::FEJ0(s, page, title(selection, form));
  ListFile& out = page.out;
  out.say(out.row() + 2, 0, session::VONAL(page));
  for (const std::string_view head : heads(form)) out.say(out.row() + 1, 0, head);
  out.say(out.row() + 1, 0, session::VONAL(page));
}

}  // namespace dz::reg
