// What online reporting sets and checks when a session starts.
#pragma once

#include <filesystem>

#include "session/session.h"

namespace dz::online {

// Whether `company` of the installation at `root` reports in test mode: the
// root holds `osateszt` (the developer's own company never does).
bool online_test_mode(const std::filesystem::path& root, const session::Company& company);

// The reporting mode of the year: the menu item from 2020 (OSAS), test mode
// when the root holds `osateszt` (OSAT), in which the company's tax number
// is the settings' test number, and the item's text (OSASZOV).
void set_online_mode(session::Session& session);

// Warns about reports the service has not finished processing, lists the
// invoices whose aborted report was never followed by a successful one, and
// names every invoice of the year whose report is not DONE. Nothing before
// 2021, when the year has no reporting log.
void check_unfinished_reports(session::Session& session);

}  // namespace dz::online
