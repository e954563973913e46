// The invoice data document of the online invoice service (schema 3.0) for
// an invoice: head, supplier, a private person as customer, detail, lines
// with their VAT categories, the summary by VAT rate. A pure function of
// its values; checking and storing the document are the caller's.
#pragma once

#include <string>

#include "online/invoice_data.h"
#include "session/company.h"
#include "session/value_lists.h"

namespace dz::online {

// The namespaces the document and its schemas use.
inline constexpr const char* kDataNamespace = "http://schemas.nav.gov.hu/OSA/3.0/data";
inline constexpr const char* kBaseNamespace = "http://schemas.nav.gov.hu/OSA/3.0/base";
inline constexpr const char* kCommonNamespace = "http://schemas.nav.gov.hu/NTCA/1.0/common";
inline constexpr const char* kApiNamespace = "http://schemas.nav.gov.hu/OSA/3.0/api";

// The document in UTF-8. `lists` gives the year's VAT keys (in the order of
// invoice.AFAKODO), NAFASZ and the unit table.
std::string invoice_data_document(const InvoiceData& invoice, const session::Company& company,
                                  const session::ValueLists& lists);

}  // namespace dz::online
