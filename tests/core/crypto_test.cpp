// The digests, the cipher and base64 against published vectors (FIPS 180,
// FIPS 197, FIPS 202, RFC 4648), so that each system's library and our own
// SHA3-512 are held to the same answers.
#include "core/crypto.h"

#include <gtest/gtest.h>

#include "core/sha512_crypt.h"

#include <stdexcept>
#include <string>

namespace dz::crypto {
namespace {

// Turns each pair of hex digits into one byte, so "0a0b" gives 0x0A, 0x0B. The loop needs both
// digits of a pair, so an odd last digit is dropped.
std::string from_hex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

TEST(Crypto, DigestsMatchThePublishedVectors) {
  struct Case {
    const char* what;
    // The digest is taken through a function pointer, so that SHA-512 and SHA3-512 cases share one
    // table.
    std::string (*digest)(std::string_view);
    std::string message;
    const char* hex;
  };
  // Each expected digest is 128 hex digits, split over two adjacent literals that the compiler
  // joins.
  const Case cases[] = {
      {"SHA-512, empty", sha512, "",
       "CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE47D0D13C5D85F2B0FF8318D287"
       "7EEC2F63B931BD47417A81A538327AF927DA3E"},
      {"SHA-512, abc", sha512, "abc",
       "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3"
       "FEEBBD454D4423643CE80E2A9AC94FA54CA49F"},
      {"SHA3-512, empty", sha3_512, "",
       "A69F73CCA23A9AC5C8B567DC185A756E97C982164FE25859E0D1DCC1475C80A615B2123AF1F5F94C11E3E9402C"
       "3AC558F500199D95B6D3E301758586281DCD26"},
      {"SHA3-512, abc", sha3_512, "abc",
       "B751850B1A57168A5693CD924B6B096E08F621827444F70D884F5D0240D2712E10E116E9192AF3C91A7EC57647"
       "E3934057340B4CF408D5A56592F8274EEC53F0"},
      {"SHA3-512, 200 bytes A3", sha3_512, std::string(200, '\xA3'),
       "E76DFAD22084A8B1467FCF2FFA58361BEC7628EDF5F3FDC0E4805DC48CAEECA81B7C13C30ADF52A3659584739A"
       "2DF46BE589C51CA1A4A8416DF6545A1CE8BA00"},
      // One byte short of the 72-byte rate, the rate itself, one over: the
      // padding's three ways of falling.
      {"SHA3-512, 71 bytes", sha3_512, std::string(71, 'a'),
       "070FAF98D2A8FDDF8ED886408744DC06456096C2E045F26F3C7B010530E6BBB3DB535A54D636856F4E0E1E9824"
       "61CB9A7E8E57FF8895CFF1619AF9F0E486E28C"},
      {"SHA3-512, 72 bytes", sha3_512, std::string(72, 'a'),
       "A8AE722A78E10CBBC413886C02EB5B369A03F6560084AFF566BD597BB7AD8C1CCD86E81296852359BF2FADDB51"
       "53C0A7445722987875E74287ADAC21ADEBE952"},
      {"SHA3-512, 73 bytes", sha3_512, std::string(73, 'a'),
       "23E6A8815F8201DBBF6A5463BE8DCADB1ACEA9DF5F8998954E59AC9565CF6D29B17AA27A5E8B0FC06343DB6122"
       "D6E544D27583DDC78504D08203217E7E65B6BD"},
  };
  // The expected strings must be upper case, because the digest is compared after hex_upper.
  for (const Case& c : cases) EXPECT_EQ(hex_upper(c.digest(c.message)), c.hex) << c.what;
}

// A year's files are summed as they are read, piece by piece: the pieces
// must not change the digest, whatever their size against the 64-byte block.
TEST(Crypto, Sha256InPiecesMatchesThePublishedVectors) {
  struct Case {
    std::string message;
    std::size_t piece;
    const char* hex;
  };
  // The pieces go byte by byte, then 55 and 1 for the 56-byte message, then 4099 at a time for a
  // million bytes. That last split is 243 whole pieces and a final one of 3943.
  const Case cases[] = {
      {"", 1, "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {"abc", 1, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 55,
       "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
      {std::string(1000000, 'a'), 4099,
       "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
  };
  for (const Case& c : cases) {
    Sha256 sum;
    // substr clips the last piece to what is left. For the empty message the loop never runs, so
    // finish() alone must give the empty-input digest.
    for (std::size_t at = 0; at < c.message.size(); at += c.piece)
      sum.add(std::string_view(c.message).substr(at, c.piece));
    // Only the first ten characters label a failure, so a million 'a's are never printed.
    EXPECT_EQ(hex_upper(sum.finish()), c.hex) << c.message.substr(0, 10);
  }
}

TEST(Crypto, AesEcbWithPaddingMatchesTheStandardAndComesBack) {
  const std::string key = from_hex("000102030405060708090a0b0c0d0e0f");
  // FIPS 197's example block, then the whole block of padding a full block
  // gets.
  const std::string plain = from_hex("00112233445566778899aabbccddeeff");
  // A whole 16-byte block of input comes out as 32 bytes, the encrypted block followed by a full
  // block of padding.
  const std::string sealed = aes128_ecb_encrypt(key, plain);
  EXPECT_EQ(hex_upper(sealed), "69C4E0D86A7B0430D8CDB78070B4C55A954F64F2E4E86E9EEE82D20216684899");
  EXPECT_EQ(aes128_ecb_decrypt(key, sealed), plain);
  // Texts of 0, 1, 15 and 29 bytes must come back unchanged, which covers padding of every length
  // from one byte to a full block.
  for (const std::string text : {"", "x", "fifteen bytes!!", "a token of some 36 characters"})
    EXPECT_EQ(aes128_ecb_decrypt(key, aes128_ecb_encrypt(key, text)), text) << text;

  struct Refusal {
    const char* what;
    std::string key, cipher;
  };
  // The test requires each of these to throw rather than return bytes. They are a key shorter than
  // 16 bytes, 20 bytes that are no whole number of blocks, empty input, and a different 16-byte
  // key.
  const Refusal refusals[] = {
      {"a short key", "short", sealed},
      {"no whole block", key, sealed.substr(0, 20)},
      {"nothing", key, ""},
      {"another key", "0123456789ABCDEF", sealed},
  };
  for (const Refusal& r : refusals)
    EXPECT_THROW(aes128_ecb_decrypt(r.key, r.cipher), std::invalid_argument) << r.what;
}

TEST(Crypto, Base64BothWaysAndItsRefusals) {
  // The RFC 4648 pairs, and a three-byte value made with an explicit length so that its zero byte
  // is kept.
  const std::pair<std::string, std::string> pairs[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"},
                                                       {std::string("\xFF\xFE\x00", 3), "//4A"}};
  for (const auto& [plain, text] : pairs) {
    EXPECT_EQ(base64_encode(plain), text);
    EXPECT_EQ(base64_decode(text), plain) << text;
  }
  // Refused in turn: a length that is no multiple of four, too much padding, padding before data,
  // a newline, characters outside the alphabet, and a space.
  for (const char* bad : {"Zg=", "Z===", "Zm=v", "Zm9v\n", "not base64!", "Zm9v====", "Zm 9"})
    EXPECT_THROW(base64_decode(bad), std::invalid_argument) << bad;
}

TEST(Crypto, RandomBytesDiffer) {
  // Two 32-byte draws are expected to differ, and they match only with a chance of 2^-256.
  const std::string a = random_bytes(32), b = random_bytes(32);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
}

// The published SHA-crypt vectors: the default rounds, rounds given, a salt
// cut at sixteen characters, too few rounds raised to the least, and a
// whole earlier hash as the setting.
TEST(Crypto, Sha512CryptMatchesThePublishedVectors) {
  struct Case {
    const char* key;
    const char* setting;
    const char* hash;
  };
  const Case cases[] = {
      {"Hello world!", "$6$saltstring",
       "$6$saltstring$svn8UoSVapNtMuq1ukKS4tPQd8iKwSMHWjl/O817G3uBnIFNjnQJuesI68u4OTLiBFdcbYEdFCoEO"
       "faS35inz1"},
      {"Hello world!", "$6$rounds=10000$saltstringsaltstring",
       "$6$rounds=10000$saltstringsaltst$OW1/O6BYHV6BcXZu8QVeXbDWra3Oeqh0sbHbbMCVNSnCM/UrjmM0Dp8vOu"
       "ZeHBy/YTBmSK6H9qs/y3RnOaw5v."},
      {"This is just a test", "$6$rounds=5000$toolongsaltstring",
       "$6$rounds=5000$toolongsaltstrin$lQ8jolhgVRVhY4b5pZKaysCLi0QBxGoNeKQzQ3glMhwllF7oGDZxUhx1yxd"
       "Ycz/e1JSbq3y6JMxxl8audkUEm0"},
      {"the minimum number is still observed", "$6$rounds=10$roundstoolow",
       "$6$rounds=1000$roundstoolow$kUMsbe306n21p9R.FRkW3IGn.S9NPN0x50YhH1xhLsPuWGsUSklZt58jaTfF4ZE"
       "QpyUNGc0dqbpBYYBaHHrsX."},
      {"Hello world!",
       "$6$saltstring$svn8UoSVapNtMuq1ukKS4tPQd8iKwSMHWjl/O817G3uBnIFNjnQJuesI68u4OTLiBFdcbYEdFCoEO"
       "faS35inz1",
       "$6$saltstring$svn8UoSVapNtMuq1ukKS4tPQd8iKwSMHWjl/O817G3uBnIFNjnQJuesI68u4OTLiBFdcbYEdFCoEO"
       "faS35inz1"},
  };
  // The whole result must match, including the "rounds=" part the given settings carry.
  for (const Case& c : cases) EXPECT_EQ(sha512_crypt(c.key, c.setting), c.hash) << c.setting;
  // Each of these settings gives no hash: an empty setting, another scheme's prefix, rounds that
  // are no number, and rounds with no salt after them.
  for (const char* bad : {"", "$5$saltstring", "$6$rounds=x$salt", "$6$rounds=1000"})
    EXPECT_EQ(sha512_crypt("key", bad), std::nullopt) << bad;

  const std::string setting = new_sha512_crypt_setting();
  // A fresh setting is "$6$" followed by 16 salt characters, 19 in all, and two calls must give
  // different salts.
  EXPECT_TRUE(setting.starts_with("$6$") && setting.size() == 19) << setting;
  EXPECT_NE(setting, new_sha512_crypt_setting());
}

}  // namespace
}  // namespace dz::crypto
