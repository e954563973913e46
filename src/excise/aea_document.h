// The tax-audit export document in the layout of the authority's 2013
// invoice-export schema: the head, then one `szamla` per invoice as it is
// added, so that the caller can show how far it got. The document goes into
// its stream as it grows: a period of any length takes the memory of one
// invoice.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "excise/aea_amounts.h"
#include "excise/aea_invoice.h"

namespace dz::report {
class XmlWriter;
}

namespace dz::excise {

inline constexpr const char* kAeaNamespace = "http://schemas.nav.gov.hu/2013/szamla";

class AeaDocument {
 public:
  // Writes the declaration, the root and the head for `count` invoices into
  // `out`: UTF-8, CR LF line ends.
  AeaDocument(const AeaHead& head, long count, AeaIssuer issuer, AeaVatCodes codes,
              std::ostream& out);
  ~AeaDocument();
  AeaDocument(const AeaDocument&) = delete;
  AeaDocument& operator=(const AeaDocument&) = delete;

  void add(const AeaInvoice& invoice);
  // Closes the document and flushes it into the stream. Throws
  // std::runtime_error when the stream refused a write.
  void finish();

 private:
  void issuer();
  void customer(const AeaCustomer& c);
  void line(const AeaLine& line);
  void clauses(const AeaInvoice& invoice);
  void summary(const AeaInvoice& invoice);

  std::unique_ptr<report::XmlWriter> w_;
  AeaIssuer issuer_;
  AeaVatCodes codes_;
};

}  // namespace dz::excise
