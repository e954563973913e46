#include "register/module.h"

#include "register/customer_history.h"
#include "register/remarks.h"

namespace dz::reg {

void register_module(session::Registry& registry) {
  registry.startup.add(session::StartupPlace::kRegisterOpened, "register remarks",
                       move_remarks_out_of_memos);
  registry.forms.set("KIADIG", KIADIG);
}

}  // namespace dz::reg
