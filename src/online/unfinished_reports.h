// The invoices of the year whose report the service has not finished: the
// last record of each in the reporting log is not DONE, or there is none
// (an invoice never sent). The start and the management menu name them, so
// none is forgotten.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "session/session.h"

namespace dz::online {

// The numbers of `invoices` (as stored) whose last status in `last_status`
// (by invoice number) is not DONE or who have none, in the order given.
std::vector<std::string> not_done(const std::vector<std::string>& invoices,
                                  const std::map<std::string, std::string>& last_status);

// "Nem DONE-s számlák: A00001,A00002," on a row of `width` characters: the
// numbers that fit, and "..." when not all of them did.
std::string not_done_message(const std::vector<std::string>& numbers, std::size_t width);

// The year's invoices whose report is not DONE, in the invoice table's
// number order. In test mode an invoice the user kept from the service (it
// has no stored document) is not among them. Nothing before 2021.
std::vector<std::string> unfinished_invoices(session::Session& s);

// Names them on the message row until a key is pressed, when there are any.
void remind_unfinished(session::Session& s);

}  // namespace dz::online
