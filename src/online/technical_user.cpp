#include "online/technical_user.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "core/cp852.h"
#include "core/private_file.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "online/crypto.h"
#include "session/setting_value.h"

namespace dz::online {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPasswordHash = "password_hash";
constexpr std::string_view kSigningKey = "signing_key";
constexpr std::string_view kExchangeKey = "exchange_key";

std::string buffer_text(const session::Session& s, std::string_view name) {
  const data::RecordBuffer& b = s.buffer();
  return b.has(name) ? std::string(trim(b.text(name))) : std::string();
}

}  // namespace

TechnicalUserSecrets record_secrets(std::string_view JELSZOHASH, std::string_view PASSWORD,
                                    std::string_view XMLKULCS, std::string_view TECHKULCS) {
  TechnicalUserSecrets kept;
  kept.password_hash = upper(trim(JELSZOHASH));
  if (kept.password_hash.empty() && !trim(PASSWORD).empty())
    kept.password_hash = sha512_hex(cp852_to_utf8(trim(PASSWORD)));
  kept.signing_key = trim(XMLKULCS);
  kept.exchange_key = trim(TECHKULCS);
  return kept;
}

fs::path secrets_folder(const fs::path& root, const fs::path& named) {
  if (named.empty()) return user_config_folder();
  return named.is_absolute() ? named : root / named;
}

fs::path installation_folder(const fs::path& root) {
  return secrets_folder(root,
                        utf8_path(session::setting_value(root, session::kTechnicalUserFolderKey)));
}

fs::path secrets_file(const fs::path& folder, std::string_view code) {
  return folder / ("technical-user-" + std::string(trim(code)) + ".txt");
}

std::optional<TechnicalUserSecrets> read_secrets(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw std::system_error(errno, std::generic_category(), "cannot read " + path_utf8(file));
  TechnicalUserSecrets secrets;
  for (std::string line; std::getline(in, line);) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key(trim(std::string_view(line).substr(0, eq)));
    const std::string value(trim(std::string_view(line).substr(eq + 1)));
    if (key == kPasswordHash) secrets.password_hash = upper(value);
    if (key == kSigningKey) secrets.signing_key = value;
    if (key == kExchangeKey) secrets.exchange_key = value;
  }
  return secrets;
}

void write_secrets(const fs::path& file, const TechnicalUserSecrets& secrets) {
  std::ostringstream text;
  text << "# The technical user of the online invoice service on this workstation.\n"
       << kPasswordHash << " = " << secrets.password_hash << "\n"
       << kSigningKey << " = " << secrets.signing_key << "\n"
       << kExchangeKey << " = " << secrets.exchange_key << "\n";
  write_private_file(file, text.str());
}

TechnicalUser session_technical_user(const session::Session& s) {
  TechnicalUser user;
  user.login = buffer_text(s, "XLOGIN");
  user.secrets = record_secrets(buffer_text(s, "XJELSZOHASH"), buffer_text(s, "XPASSWORD"),
                                buffer_text(s, "XXMLKULCS"), buffer_text(s, "XTECHKULCS"));
  if (!user.secrets.empty()) return user;
  try {
    if (std::optional<TechnicalUserSecrets> kept =
            read_secrets(secrets_file(installation_folder(s.paths.root), s.data.workstation)))
      user.secrets = std::move(*kept);
  } catch (const std::system_error&) {
    // An unreadable file gives no secrets: the service refuses the user, and
    // the refusal is logged and shown like any other.
  }
  return user;
}

}  // namespace dz::online
