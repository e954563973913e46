// Damaged index files are refused with the file and the fault named, and are
// never written to.
#include <gtest/gtest.h>

#include <functional>

#include "xbase/error.h"
#include "xbase/ntx_index.h"
#include "xbase/ntx_test_support.h"

namespace dz::xbase {
namespace {

using namespace testing;

// vevo.ntx: a root page at 12288 over 17 leaves, the first leaf at 1024;
// 8-byte keys, 54 items per page, items start at offset 112 of a page.
constexpr std::size_t kRoot = 12288;
constexpr std::size_t kLeaf = 1024;

// Writes a little-endian 16-bit value, e.g. put16(b, 0, 0x1234) stores 0x34 and then 0x12; the
// buffer must already reach at + 1.
void put16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
// Little-endian 32-bit write of four bytes, lowest byte first.
void put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}
unsigned get16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
// Byte position of item `i` of the page at `page`, through its offset table.
std::size_t item(const std::string& b, std::size_t page, unsigned i) {
  // A page starts with its 2-byte item count at byte 0, as the count cases edit, and then a table
  // of 2-byte offsets, one per slot, from byte 2. Item 0 of the leaf is found through bytes 1026
  // and 1027.
  return page + get16(b, page + 2 + 2 * i);
}

TEST(NtxDamage, IsRefusedNamingTheFaultAndLeftUntouched) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* fault;
  };
  // Item layout used below: a 4-byte child page offset, then a 4-byte record number at +4, then
  // the 8-byte key at +8.
  const Case cases[] = {
      {"signature", [](std::string& b) { put16(b, 0, 0x1234); },
       "not an NTX index (signature 0x1234)"},
      {"root between pages", [](std::string& b) { put32(b, 4, kRoot + 6); },
       "not on a page boundary"},
      {"root past the end", [](std::string& b) { put32(b, 4, 1024 * 400); }, "outside the file"},
      {"root on the header", [](std::string& b) { put32(b, 4, 0); }, "outside the file"},
      {"free list past the end", [](std::string& b) { put32(b, 8, 1024 * 400); },
       "outside the file"},
      {"key size vs item size", [](std::string& b) { put16(b, 14, 9); }, "does not match key size"},
      {"page capacity", [](std::string& b) { put16(b, 18, 300); }, "do not fit a page"},
      {"expression without end", [](std::string& b) { b.replace(22, 256, 256, 'x'); },
       "not terminated"},
      {"count beyond the page", [](std::string& b) { put16(b, kRoot, 60); },
       "holds 60 items, more than 54"},
      {"item offset outside the page", [](std::string& b) { put16(b, kLeaf + 2, 1020); },
       "bad offset 1020"},
      {"item offset between slots", [](std::string& b) { put16(b, kLeaf + 2, 113); },
       "bad offset 113"},
      {"two items in one slot", [](std::string& b) { put16(b, kLeaf + 4, get16(b, kLeaf + 2)); },
       "share the slot"},
      {"child between pages", [](std::string& b) { put32(b, item(b, kRoot, 3), 3000); },
       "not on a page boundary"},
      {"child past the end", [](std::string& b) { put32(b, item(b, kRoot, 3), 1024 * 99); },
       "outside the file"},
      {"page its own child", [](std::string& b) { put32(b, item(b, kRoot, 3), kRoot); },
       "its own child"},
      {"leaf and branch mixed", [](std::string& b) { put32(b, item(b, kLeaf, 0), 2048); },
       "mixes leaf and branch"},
      {"cycle back to the root",
       [](std::string& b) {
         const unsigned count = get16(b, kLeaf);
         // Points each child, including the one after the last item (i <= count), at the root, so
         // the walk from the root meets it again.
         for (unsigned i = 0; i <= count; ++i) put32(b, item(b, kLeaf, i), kRoot);
       },
       "reached twice"},
      {"page shared by two parents", [](std::string& b) { put32(b, item(b, kRoot, 1), 1024); },
       "reached twice"},
      {"keys out of order", [](std::string& b) { b.replace(item(b, kLeaf, 0) + 8, 8, "99999999"); },
       "out of order"},
      {"a record twice",
       [](std::string& b) {
         // Copies item 0's record number and key, 12 bytes from +4, over item 1, so one record
         // appears twice.
         b.replace(item(b, kLeaf, 1) + 4, 12, b.substr(item(b, kLeaf, 0) + 4, 12));
       },
       "is in the index twice"},
      {"record number zero", [](std::string& b) { put32(b, item(b, kLeaf, 5) + 4, 0); },
       "record 0"},
      {"cut short", [](std::string& b) { b.resize(kRoot + 100); }, "outside the file"},
      {"nearly empty", [](std::string& b) { b.resize(1500); }, "too short"},
  };
  TempDir dir;
  const std::string good = read_bytes(fixture_dir() / "vevo.ntx");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an undamaged copy and overwrites the same file name, so the error must
    // name vevo.ntx.
    std::string bytes = good;
    c.damage(bytes);
    const auto ntx = dir / "vevo.ntx";
    write_bytes(ntx, bytes);
    try {
      auto index = NtxIndex::open(ntx, true);
      ADD_FAILURE() << "opened";
    } catch (const XbaseError& e) {
      EXPECT_NE(e.fault().find(c.fault), std::string::npos) << e.fault();
      EXPECT_NE(std::string(e.what()).find("vevo.ntx"), std::string::npos) << e.what();
      EXPECT_EQ(e.file(), ntx);
    }
    // Whether or not open threw, the file must be unchanged byte for byte.
    EXPECT_EQ(read_bytes(ntx), bytes);
  }
}

TEST(NtxDamage, MissingFileAndDescendingOrderAreRefused) {
  TempDir dir;
  EXPECT_THROW(NtxIndex::open(dir / "nincs.ntx", false), XbaseError);
  std::string bytes = read_bytes(fixture_dir() / "cef.ntx");
  // Byte 280 is one that open must read as the descending flag, which it refuses.
  bytes[280] = 1;
  write_bytes(dir / "cef.ntx", bytes);
  try {
    NtxIndex::open(dir / "cef.ntx", false);
    ADD_FAILURE() << "opened";
  } catch (const XbaseError& e) {
    EXPECT_NE(e.fault().find("descending"), std::string::npos);
  }
}

// check() lists what open() would not refuse but a sound index must not have.
TEST(NtxDamage, CheckListsRecordsBeyondTheTableAndThinPages) {
  TempDir dir;
  const auto ntx = copy_fixture(dir.path(), "vevo.ntx");
  auto index = NtxIndex::open(ntx, false);
  // 660 covers every record number in the fixture; with 600, some entries point past the table,
  // and the first fault names that limit.
  EXPECT_EQ(index->check(660), std::vector<std::string>{});
  const auto faults = index->check(600);
  ASSERT_FALSE(faults.empty());
  EXPECT_NE(faults.front().find("beyond the table's 600 records"), std::string::npos);

  // A leaf emptied down to one item, and a page no one points at.
  std::string bytes = read_bytes(ntx);
  // A count of 1 leaves the first leaf under half of its 54 items, which is 27. The appended zero
  // page sits at 19456, the old file length, and neither the tree nor the free list reaches it.
  put16(bytes, kLeaf, 1);
  bytes.append(1024, '\0');
  write_bytes(ntx, bytes);
  auto thin = NtxIndex::open(ntx, false);
  const auto found = thin->check(660);
  // Looks for the text in any fault, since the order of the list is not fixed by these
  // expectations.
  auto has = [&](std::string_view text) {
    return std::any_of(found.begin(), found.end(),
                       [&](const std::string& f) { return f.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("page at offset 1024 holds 1 items, under the half page of 27"));
  EXPECT_TRUE(has("page at offset 19456 is neither in the tree nor free"));
}

}  // namespace
}  // namespace dz::xbase
