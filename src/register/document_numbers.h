// The numbers of a job's mash receipt and certificate of origin on the job
// form: the shapes of the year's series, the proposal of the next number, and
// the checks of the two number fields. The job is the register's current
// record, or a new one while the menu context's UJBIZ is set; its typed
// values are in the record buffer.
#pragma once

#include <string>

#include "session/session.h"

namespace dz::reg {

// The shapes and masks of both series (ABH, ABB, PAVB; SBH, SBB, PSZI) from
// the year's first numbers in the constants' buffer (XIAVB, XISZI).
void BIZSZERK(session::Session& s);

enum class Series { kReceipt, kCertificate };

// Puts the next receipt number into XAVBIZSZAM, or the next certificate
// number into XSZARMIG when the job has no stored certificate number. A
// number beyond the year's range is shown as such and not proposed: the
// range can be extended in the constants and the job goes on.
void KOVET(session::Session& s, Series series);
// F1's proposal on the certificate-number field.
void propose_certificate_number(session::Session& s);

// The receipt-number field's check.
bool AVBIZELL(session::Session& s);
// The certificate-number field's check.
bool SZARMIGELL(session::Session& s);
// Once start date 1 is accepted: the job gets its certificate number, shown
// in its field. Always valid.
bool SZARMIGAJ(session::Session& s);

}  // namespace dz::reg
