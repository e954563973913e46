// The invoices of the tax-audit export read from the year's open tables:
// which ones the selection takes, in invoice-number order, and each with its
// customer, lines and items. Reading moves no table: each is left where it
// stood.
#pragma once

#include <cstdint>
#include <vector>

#include "data/session.h"
#include "excise/aea_invoice.h"
#include "excise/aea_selection.h"
#include "session/company.h"

namespace dz::excise {

// The record numbers of the invoices the selection takes, in number order.
std::vector<std::uint32_t> selected_invoices(const data::DataSession& data,
                                             const AeaSelection& selection);

// The invoice of record `recno` of `szamla`.
AeaInvoice read_invoice(const data::DataSession& data, std::uint32_t recno);

AeaIssuer issuer_of(const session::Company& company);

}  // namespace dz::excise
