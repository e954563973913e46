// The technical user a session reports with: the login of the workstation's
// record, the secrets of the workstation's own file where the installation's
// settings put it, or those an older record still holds.
#include "online/technical_user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "online/crypto.h"
#include "online/sender.h"
#include "session/setting_value.h"
#include "session/settings.h"
#include "support/file_bytes.h"
#include "support/installed_session.h"

namespace dz::online {
namespace {

namespace fs = std::filesystem;

TEST(TechnicalUser, TheSessionTakesTheSecretsOfItsFileOrOfAnOlderRecord) {
  dz::testing::InstalledSession inst;
  session::Session& s = inst.session();
  const fs::path root = inst.installation().root;
  {
    const std::string settings = dz::testing::read_bytes(root / "durezezi.ini");
    std::ofstream(root / "durezezi.ini", std::ios::binary)
        << session::with_setting(settings, session::kTechnicalUserFolderKey, "kept");
  }
  const fs::path file = secrets_file(root / "kept", s.data.workstation);
  const TechnicalUserSecrets in_file{sha512_hex("Titok-2026"), "file-signing", "file-exchange"};

  struct Case {
    const char* what;
    const char* password;  // the record's plain password, code page 852 as typed here
    const char* signing;   // the record's signing key
    bool file;             // the workstation's file is there
    TechnicalUserSecrets expected;
  };
  const Case cases[] = {
      {"secrets moved to the file", "", "", true, in_file},
      {"an older record never moved",
       "Regi-jelszo",
       "record-signing",
       true,
       {sha512_hex("Regi-jelszo"), "record-signing", ""}},
      {"neither", "", "", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file);
    if (c.file) write_secrets(file, in_file);
    data::RecordBuffer& b = s.buffer();
    b.set("XLOGIN", xbase::Value(std::string("tesztelo01")));
    b.set("XPASSWORD", xbase::Value(std::string(c.password)));
    b.set("XXMLKULCS", xbase::Value(std::string(c.signing)));
    b.set("XTECHKULCS", xbase::Value(std::string()));
    const Service service = session_service(s);
    EXPECT_EQ(service.user.login, "tesztelo01");
    EXPECT_EQ(service.user.password_hash, c.expected.password_hash);
    EXPECT_EQ(service.user.signing_key, c.expected.signing_key);
    EXPECT_EQ(service.user.exchange_key, c.expected.exchange_key);
  }
  EXPECT_EQ(
      fs::status(file.parent_path()).permissions() & (fs::perms::group_all | fs::perms::others_all),
      fs::perms::none);
}

}  // namespace
}  // namespace dz::online
