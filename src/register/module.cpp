#include "register/module.h"

#include "register/customer_history.h"
#include "register/document_numbers.h"
#include "register/fozlista.h"
#include "register/register_browse.h"
#include "register/remarks.h"

namespace dz::reg {

void register_module(session::Registry& registry) {
  registry.startup.add(session::StartupPlace::kConstantsRead, "BIZSZERK", BIZSZERK);
  registry.startup.add(session::StartupPlace::kRegisterOpened, "register remarks",
                       move_remarks_out_of_memos);
  registry.entry_points.set("FOZNBE", FOZNBE);
  registry.entry_points.set_listing(FOZLISTA);
  registry.help.set("KOVET", propose_certificate_number);
  registry.forms.set("BIZSZERK", BIZSZERK);
  registry.forms.set("KIADIG", KIADIG);
}

}  // namespace dz::reg
