#include "online/service_answer.h"

#include "online/invoice_document.h"
#include "online/xml_by_namespace.h"

namespace dz::online {

namespace {

const char* uri_of(Ns ns) {
  switch (ns) {
    case Ns::kApi:
      return kApiNamespace;
    case Ns::kCommon:
      return kCommonNamespace;
    case Ns::kBase:
      break;
  }
  return kBaseNamespace;
}

}  // namespace

ServiceAnswer::ServiceAnswer(const Reply& reply)
    : text_(reply.text),
      http_status_(reply.http_status),
      not_reached_(reply.text.starts_with("HIBA")),
      xml_(std::make_unique<XmlByNamespace>(not_reached_ ? std::string_view() : text_)) {}

ServiceAnswer::~ServiceAnswer() = default;

std::string ServiceAnswer::funcCode() const {
  if (!has(Ns::kCommon, "funcCode")) return {};
  const bool status_ok = http_status_ == 0 || http_status_ == 200;
  return status_ok ? value(Ns::kCommon, "funcCode") : "ERROR";
}

std::string ServiceAnswer::errorCode() const {
  return value(Ns::kCommon, "errorCode");
}

std::string ServiceAnswer::error_text() const {
  const std::string code = errorCode();
  return code.empty() ? value(Ns::kCommon, "message") : code;
}

std::string ServiceAnswer::timestamp() const {
  return value(Ns::kCommon, "timestamp");
}

bool ServiceAnswer::has(Ns ns, std::string_view local) const {
  return xml_->has(uri_of(ns), local);
}

std::string ServiceAnswer::value(Ns ns, std::string_view local) const {
  return xml_->value(uri_of(ns), local);
}

std::string ServiceAnswer::heading() const {
  return not_reached_ ? std::string() : html_heading(text_);
}

std::string without_token(std::string_view answer) {
  return without_content_of(answer, kApiNamespace, "encodedExchangeToken");
}

}  // namespace dz::online
