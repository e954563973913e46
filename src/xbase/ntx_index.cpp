#include "xbase/ntx_index.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "xbase/error.h"
#include "xbase/file_system.h"
#include "xbase/key_batch.h"

namespace dz::xbase {

namespace {

constexpr std::uint32_t kPage = NtxIndex::kPageSize;
constexpr std::size_t kExpressionOffset = 22;
constexpr std::size_t kUniqueOffset = 278;
constexpr std::size_t kDescendOffset = 280;
constexpr std::size_t kForOffset = 282;
constexpr std::size_t kExpressionBytes = 256;
constexpr std::size_t kPendingOffset = 1023;
constexpr std::uint16_t kSignature = 0x0006;
constexpr std::uint16_t kSignatureWithFor = 0x0007;
// Far deeper than any real tree: a page holds at least two keys, so 64
// levels would index more records than a table can hold. Deeper means a
// damaged chain of pages, and the limit keeps every descent finite.
constexpr int kMaxDepth = 64;

using Page = std::array<unsigned char, kPage>;

std::uint16_t get16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put16(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::string hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04X", v);
  return buf;
}

// The page capacity other programs give a key size: as many items as fit
// with their offset table, less one slot for the rightmost child pointer,
// rounded down to an even number so a split halves exactly.
int max_items_for(int key_size) {
  int m = (static_cast<int>(kPage) - 2) / (key_size + 8 + 2) - 1;
  if (m % 2) --m;
  return m;
}

// Keys compare as unsigned bytes. Entries of equal keys stand in the order
// they were put there (see the file comment), so the record number never
// takes part in ordering.
bool key_less(const IndexEntry& a, const IndexEntry& b) {
  return a.key < b.key;
}

// The pages a bottom-up build of `n` items gives, `m` items a page at most:
// the same cut of each level as NtxIndex::create makes.
std::size_t pages_for(std::size_t n, std::size_t m) {
  std::size_t total = 0;
  while (n > m) {
    const std::size_t pages = (n + 1 + m) / (m + 1);
    total += pages;
    n = pages - 1;
  }
  return total + 1;
}

struct Node {
  std::vector<IndexEntry> items;
  std::vector<std::uint32_t> children;  // items.size() + 1; all 0 in a leaf
  bool dirty = false;
  bool leaf() const { return children.front() == 0; }
};

struct Header {
  std::uint16_t signature = kSignature;
  std::uint16_t version = 0;
  std::uint32_t root = 0;
  std::uint32_t free = 0;
  std::uint16_t item_size = 0;
  int key_size = 0;
  int key_decimals = 0;
  int max_items = 0;
  int half_page = 0;
  std::string expression;
  std::string for_condition;
  bool unique = false;
  bool descend = false;
  bool pending = false;  // changes are under way (see NtxIndex::mark_pending)
  Page raw{};            // kept so bytes we do not interpret survive a rewrite
};

}  // namespace

class NtxIndex::Impl {
 public:
  std::filesystem::path path;
  std::unique_ptr<File> file;
  bool writable = false;
  Header header;
  std::uint32_t file_end = 0;  // whole pages only
  std::unordered_map<std::uint32_t, Node> cache;
  // The whole file as open() read it, until the next refresh(): a page not
  // in the cache comes from here, so a reader keeps the view of the moment
  // it opened the file, however others change it meanwhile.
  std::unique_ptr<unsigned char[]> snapshot;
  std::size_t snapshot_size = 0;
  // What open() found beyond the faults that refuse a file, for check() to
  // answer without walking again while nothing has changed.
  struct Survey {
    std::uint64_t generation = 0;
    bool tidy = false;  // every page at least half full, in the tree or free
    std::uint32_t highest_record = 0;
  };
  std::optional<Survey> survey;
  std::optional<std::size_t> count;
  bool header_dirty = false;
  std::vector<std::uint32_t> dirty_pages;  // may repeat; a page's flag says
  bool broken = false;                     // a fault met while changing the tree: never write again

  [[noreturn]] void damaged(const std::string& what) const { throw XbaseError(path, what); }

  // ---- header -------------------------------------------------------------

  void read_header() {
    const std::uint64_t size = file->size();
    if (size < 2 * kPage) damaged("too short for an index (" + std::to_string(size) + " bytes)");
    file_end = static_cast<std::uint32_t>(std::min<std::uint64_t>(size - size % kPage, 0xFFFFFC00));
    Header h;
    read_raw(0, h.raw);
    const unsigned char* p = h.raw.data();
    h.signature = get16(p);
    h.version = get16(p + 2);
    h.root = get32(p + 4);
    h.free = get32(p + 8);
    h.item_size = get16(p + 12);
    h.key_size = get16(p + 14);
    h.key_decimals = get16(p + 16);
    h.max_items = get16(p + 18);
    h.half_page = get16(p + 20);
    if (h.signature != kSignature && h.signature != kSignatureWithFor)
      damaged("not an NTX index (signature " + hex(h.signature) + ")");
    if (h.key_size < 1 || h.key_size > 256)
      damaged("key size " + std::to_string(h.key_size) + " outside 1..256");
    if (h.item_size != h.key_size + 8)
      damaged("item size " + std::to_string(h.item_size) + " does not match key size " +
              std::to_string(h.key_size));
    const int base = 2 + (h.max_items + 1) * 2;
    if (h.max_items < 2 || base + (h.max_items + 1) * h.item_size > static_cast<int>(kPage))
      damaged("items per page " + std::to_string(h.max_items) + " do not fit a page");
    if (h.half_page < 1 || h.half_page * 2 > h.max_items)
      damaged("half page " + std::to_string(h.half_page) + " does not match " +
              std::to_string(h.max_items) + " items per page");
    h.expression = c_string(p + kExpressionOffset, "key expression");
    h.for_condition = c_string(p + kForOffset, "FOR condition");
    h.unique = p[kUniqueOffset] != 0;
    h.descend = p[kDescendOffset] != 0;
    if (h.descend) damaged("descending order is not supported");
    if (p[kPendingOffset] != 0)
      damaged("left half-changed by a program that stopped, so it must be rebuilt");
    check_page_offset(h.root, "root page");
    if (h.free != 0) check_page_offset(h.free, "first free page");
    header = std::move(h);
  }

  std::string c_string(const unsigned char* p, const char* what) const {
    const void* nul = std::memchr(p, 0, kExpressionBytes);
    if (!nul) damaged(std::string(what) + " is not terminated");
    return std::string(reinterpret_cast<const char*>(p),
                       static_cast<const unsigned char*>(nul) - p);
  }

  void write_header() {
    Page& raw = header.raw;
    unsigned char* p = raw.data();
    header.signature = header.for_condition.empty() ? kSignature : kSignatureWithFor;
    put16(p, header.signature);
    put16(p + 2, header.version);
    put32(p + 4, header.root);
    put32(p + 8, header.free);
    put16(p + 12, header.item_size);
    put16(p + 14, static_cast<std::uint32_t>(header.key_size));
    put16(p + 16, static_cast<std::uint32_t>(header.key_decimals));
    put16(p + 18, static_cast<std::uint32_t>(header.max_items));
    put16(p + 20, static_cast<std::uint32_t>(header.half_page));
    std::memset(p + kExpressionOffset, 0, kExpressionBytes);
    std::memcpy(p + kExpressionOffset, header.expression.data(), header.expression.size());
    p[kUniqueOffset] = header.unique ? 1 : 0;
    p[kDescendOffset] = 0;
    p[kPendingOffset] = header.pending ? 1 : 0;
    std::memset(p + kForOffset, 0, kExpressionBytes);
    std::memcpy(p + kForOffset, header.for_condition.data(), header.for_condition.size());
    write_raw(0, raw);
  }

  // ---- pages --------------------------------------------------------------

  std::string page_name(std::uint32_t off) const { return "page at offset " + std::to_string(off); }

  // Empty when `off` can name a page of this file.
  std::string page_offset_fault(std::uint32_t off, const char* what) const {
    if (off % kPage != 0)
      return std::string(what) + " offset " + std::to_string(off) + " is not on a page boundary";
    if (off < kPage || off >= file_end)
      return std::string(what) + " offset " + std::to_string(off) + " is outside the file";
    return {};
  }
  void check_page_offset(std::uint32_t off, const char* what) const {
    if (auto fault = page_offset_fault(off, what); !fault.empty()) damaged(fault);
  }

  void read_raw(std::uint32_t off, Page& raw) const {
    file->read_exactly(off, reinterpret_cast<char*>(raw.data()), kPage, page_name(off));
  }

  void write_raw(std::uint32_t off, const Page& raw) {
    file->write_at(off, std::string_view(reinterpret_cast<const char*>(raw.data()), kPage));
  }

  int slots_base() const { return 2 + (header.max_items + 1) * 2; }

  // The fault of the page at `off`, empty when it is well formed: a count
  // that fits, each item in a slot of its own, child links inside the file,
  // no record 0, and either every child link or none.
  std::string page_fault(std::uint32_t off, const unsigned char* raw) const {
    const int count = get16(raw);
    if (count > header.max_items)
      return page_name(off) + " holds " + std::to_string(count) + " items, more than " +
             std::to_string(header.max_items);
    const int base = slots_base();
    const int item = header.item_size;
    std::bitset<kPage> used;
    bool leaf = false;
    bool mixed = false;
    for (int i = 0; i <= count; ++i) {
      const int at = get16(raw + 2 + 2 * i);
      if (at < base || (at - base) % item != 0 || at + item > static_cast<int>(kPage))
        return page_name(off) + ": item " + std::to_string(i) + " has a bad offset " +
               std::to_string(at);
      const auto slot = static_cast<std::size_t>((at - base) / item);
      if (slot > static_cast<std::size_t>(header.max_items))
        return page_name(off) + ": item " + std::to_string(i) + " has a bad offset " +
               std::to_string(at);
      if (used[slot]) return page_name(off) + ": two items share the slot at " + std::to_string(at);
      used[slot] = true;
      const unsigned char* p = raw + at;
      const std::uint32_t child = get32(p);
      if (child != 0) {
        if (auto fault = page_offset_fault(child, "child page"); !fault.empty())
          return page_name(off) + ": " + fault;
        if (child == off) return page_name(off) + " is its own child";
      }
      if (i < count && get32(p + 4) == 0)
        return page_name(off) + ": item " + std::to_string(i) + " has record 0";
      if (i == 0) leaf = child == 0;
      if ((child == 0) != leaf) mixed = true;
    }
    if (mixed) return page_name(off) + " mixes leaf and branch items";
    return {};
  }

  // A well-formed page (see page_fault) as a node.
  void decode(const unsigned char* raw, Node& node) const {
    const std::size_t count = get16(raw);
    node.items.resize(count);
    node.children.resize(count + 1);
    for (std::size_t i = 0; i <= count; ++i) {
      const unsigned char* p = raw + get16(raw + 2 + 2 * i);
      node.children[i] = get32(p);
      if (i < count) {
        node.items[i].recno = get32(p + 4);
        node.items[i].key.assign(reinterpret_cast<const char*>(p + 8),
                                 static_cast<std::size_t>(header.key_size));
      }
    }
  }

  // Lays out a page of `count` items, item(i) giving the record number and
  // the key's bytes, and the count + 1 child offsets.
  template <class Item>
  void encode_page(unsigned char* raw, std::size_t count, const std::uint32_t* children,
                   Item item) const {
    std::memset(raw, 0, kPage);
    const int base = slots_base();
    const int size = header.item_size;
    put16(raw, static_cast<std::uint32_t>(count));
    for (int i = 0; i <= header.max_items; ++i)
      put16(raw + 2 + 2 * i, static_cast<std::uint32_t>(base + i * size));
    for (std::size_t i = 0; i <= count; ++i) {
      unsigned char* p = raw + base + static_cast<int>(i) * size;
      put32(p, children[i]);
      if (i < count) {
        const auto [recno, key] = item(i);
        put32(p + 4, recno);
        std::memcpy(p + 8, key, static_cast<std::size_t>(header.key_size));
      }
    }
  }

  void encode(const Node& node, unsigned char* raw) const {
    encode_page(raw, node.items.size(), node.children.data(), [&](std::size_t i) {
      return std::pair(node.items[i].recno, node.items[i].key.data());
    });
  }

  // The page, read and checked on first use.
  Node& node(std::uint32_t off) {
    auto it = cache.find(off);
    if (it != cache.end()) return it->second;
    check_page_offset(off, "page");
    Page read;
    const unsigned char* raw = read.data();
    if (off + kPage <= snapshot_size)
      raw = snapshot.get() + off;
    else
      read_raw(off, read);
    if (auto fault = page_fault(off, raw); !fault.empty()) damaged(fault);
    Node n;
    decode(raw, n);
    return cache.emplace(off, std::move(n)).first->second;
  }
  const Node& node(std::uint32_t off) const { return const_cast<Impl*>(this)->node(off); }

  std::uint32_t allocate() {
    std::uint32_t off;
    if (header.free != 0) {
      off = header.free;
      check_page_offset(off, "free page");
      std::uint32_t next;
      if (auto it = cache.find(off); it != cache.end()) {
        next = it->second.children.front();
      } else {
        // A freed page links the next one through its first item's child.
        Page raw;
        read_raw(off, raw);
        const int at = get16(raw.data() + 2);
        if (at + 4 > static_cast<int>(kPage)) damaged(page_name(off) + ": bad free page link");
        next = get32(raw.data() + at);
      }
      if (next != 0) check_page_offset(next, "free page link");
      header.free = next;
      cache.erase(off);
    } else {
      if (file_end > 0xFFFFFFFFu - 2 * kPage) damaged("index file over 4 GB");
      off = file_end;
      file_end += kPage;
    }
    header_dirty = true;
    Node& n = cache[off];
    n.items.clear();
    n.children.assign(1, 0);
    n.dirty = false;
    mark(off);
    return off;
  }

  void mark(std::uint32_t off) {
    Node& n = cache.at(off);
    if (n.dirty) return;
    n.dirty = true;
    dirty_pages.push_back(off);
  }

  void release(std::uint32_t off) {
    Node& n = cache[off];
    n.items.clear();
    n.children.assign(1, header.free);
    mark(off);
    header.free = off;
    header_dirty = true;
  }

  // ---- positions ----------------------------------------------------------

  // One page of a position: in the last step the item reached, in the steps
  // above it the child descended into.
  struct Step {
    std::uint32_t page;
    std::size_t child;
  };

  // A position in index order, from the root down; empty past either end.
  // Pages are named by offset, so a position survives the cache growing;
  // any change of the tree makes it stale (see `generation`).
  struct Cursor {
    std::vector<Step> path;
    bool done() const { return path.empty(); }
  };

  std::uint64_t generation = 0;  // bumped by every change of the tree or the cache

  const IndexEntry& current(const Cursor& c) const {
    const Step& s = c.path.back();
    return node(s.page).items[s.child];
  }

  void descend(Cursor& c, std::uint32_t off) const {
    if (static_cast<int>(c.path.size()) > kMaxDepth)
      damaged("the tree is deeper than " + std::to_string(kMaxDepth));
    c.path.push_back({off, 0});
  }

  // After the last child of the top page: up to the first page that still
  // has an item to the right of where the position came from.
  void climb_right(Cursor& c) const {
    c.path.pop_back();
    while (!c.done() && c.path.back().child >= node(c.path.back().page).items.size())
      c.path.pop_back();
  }

  // Before the first child of the top page: up to the item left of it.
  void climb_left(Cursor& c) const {
    c.path.pop_back();
    while (!c.done() && c.path.back().child == 0) c.path.pop_back();
    if (!c.done()) --c.path.back().child;
  }

  // The first entry for which `after` holds, where `after` is monotone in
  // index order (false ... false true ... true).
  template <class After>
  Cursor first_where(After after) const {
    Cursor c;
    std::uint32_t off = header.root;
    for (;;) {
      descend(c, off);
      const Node& n = node(off);
      const auto it = std::partition_point(n.items.begin(), n.items.end(),
                                           [&](const IndexEntry& x) { return !after(x); });
      c.path.back().child = static_cast<std::size_t>(it - n.items.begin());
      if (n.leaf()) break;
      off = n.children[c.path.back().child];
    }
    if (c.path.back().child >= node(off).items.size()) climb_right(c);
    return c;
  }

  // The last entry for which `before` holds (true ... true false ... false).
  template <class Before>
  Cursor last_where(Before before) const {
    Cursor c;
    std::uint32_t off = header.root;
    for (;;) {
      descend(c, off);
      const Node& n = node(off);
      const auto it = std::partition_point(n.items.begin(), n.items.end(), before);
      c.path.back().child = static_cast<std::size_t>(it - n.items.begin());
      if (n.leaf()) break;
      off = n.children[c.path.back().child];
    }
    if (c.path.back().child == 0)
      climb_left(c);
    else
      --c.path.back().child;
    return c;
  }

  void advance(Cursor& c) const {
    Step& top = c.path.back();
    const Node& n = node(top.page);
    if (n.leaf()) {
      if (++top.child >= n.items.size()) climb_right(c);
      return;
    }
    ++top.child;
    std::uint32_t off = n.children[top.child];
    for (;;) {
      descend(c, off);
      const Node& below = node(off);
      if (below.leaf()) break;
      off = below.children.front();
    }
    if (node(off).items.empty()) damaged(page_name(off) + " is an empty leaf inside the tree");
  }

  void retreat(Cursor& c) const {
    Step& top = c.path.back();
    const Node& n = node(top.page);
    if (n.leaf()) {
      if (top.child == 0)
        climb_left(c);
      else
        --top.child;
      return;
    }
    std::uint32_t off = n.children[top.child];
    for (;;) {
      descend(c, off);
      const Node& below = node(off);
      c.path.back().child = below.items.size();
      if (below.leaf()) break;
      off = below.children.back();
    }
    if (c.path.back().child == 0) damaged(page_name(off) + " is an empty leaf inside the tree");
    --c.path.back().child;
  }

  // The entry of `e`'s record among the entries of its key, which stand in
  // no particular order, so the run is searched from its start.
  struct Located {
    Cursor at;
    bool found = false;
  };
  Located locate(const IndexEntry& e) const {
    if (hint && hint->generation == generation && hint->entry == e) return {hint->at, true};
    Located l{first_where([&](const IndexEntry& x) { return x.key >= e.key; })};
    while (!l.at.done()) {
      const IndexEntry& x = current(l.at);
      if (x.key != e.key) break;
      if (x.recno == e.recno) {
        l.found = true;
        break;
      }
      advance(l.at);
    }
    return l;
  }

  // Where the last step led, so that walking entry by entry does not search
  // each run again from its start.
  struct Hint {
    Cursor at;
    IndexEntry entry;
    std::uint64_t generation;
  };
  mutable std::optional<Hint> hint;

  std::optional<IndexEntry> remembered(Cursor c) const {
    if (c.done()) return std::nullopt;
    IndexEntry e = current(c);
    hint = Hint{std::move(c), e, generation};
    return e;
  }

  IndexEntry padded(const IndexEntry& e) const {
    IndexEntry p = e;
    p.key.resize(static_cast<std::size_t>(header.key_size), ' ');
    return p;
  }

  // ---- changing -----------------------------------------------------------

  void require_writable() const {
    if (!writable) throw XbaseError(path, "opened read-only, cannot change");
    if (broken) throw XbaseError(path, "not changed any more after an earlier fault");
  }

  // A new entry goes after every entry of an equal key, where other programs
  // put it too, so the files we update keep the order they expect.
  bool insert(const IndexEntry& raw_entry) {
    const IndexEntry e = padded(raw_entry);
    if (e.recno == 0) throw XbaseError(path, "record number 0 cannot be indexed");
    if (header.unique) {
      auto same = first_where([&](const IndexEntry& x) { return x.key >= e.key; });
      if (!same.done() && current(same).key == e.key) return false;
    } else if (locate(e).found) {
      return false;
    }
    ++generation;
    std::vector<Step> path_down;
    std::uint32_t off = header.root;
    for (;;) {
      if (static_cast<int>(path_down.size()) > kMaxDepth) damaged("the tree is too deep");
      Node& n = node(off);
      auto it = std::partition_point(n.items.begin(), n.items.end(),
                                     [&](const IndexEntry& x) { return !key_less(e, x); });
      const auto i = static_cast<std::size_t>(it - n.items.begin());
      path_down.push_back({off, i});
      if (n.leaf()) break;
      off = n.children[i];
    }

    // Put the entry into the leaf, then split upwards while a page overflows.
    IndexEntry carry = e;
    std::uint32_t carry_right = 0;
    for (std::size_t level = path_down.size(); level-- > 0;) {
      const Step step = path_down[level];
      Node& n = node(step.page);
      n.items.insert(n.items.begin() + static_cast<std::ptrdiff_t>(step.child), carry);
      n.children.insert(n.children.begin() + static_cast<std::ptrdiff_t>(step.child) + 1,
                        carry_right);
      mark(step.page);
      if (static_cast<int>(n.items.size()) <= header.max_items) {
        if (count) ++*count;
        return true;
      }
      const std::size_t keep = n.items.size() / 2;
      const std::uint32_t right_off = allocate();
      Node& left = node(step.page);  // references stay valid, but be explicit
      Node& right = node(right_off);
      carry = left.items[keep];
      right.items.assign(left.items.begin() + static_cast<std::ptrdiff_t>(keep) + 1,
                         left.items.end());
      right.children.assign(left.children.begin() + static_cast<std::ptrdiff_t>(keep) + 1,
                            left.children.end());
      left.items.resize(keep);
      left.children.resize(keep + 1);
      carry_right = right_off;
    }
    // The root itself split: a new root above it.
    const std::uint32_t new_root = allocate();
    Node& root = node(new_root);
    root.items = {carry};
    root.children = {header.root, carry_right};
    header.root = new_root;
    header_dirty = true;
    if (count) ++*count;
    return true;
  }

  bool remove(const IndexEntry& raw_entry) {
    Located l = locate(padded(raw_entry));
    if (!l.found) return false;
    ++generation;
    std::vector<Step>& path_down = l.at.path;
    const Step found = path_down.back();
    if (node(found.page).leaf()) {
      Node& n = node(found.page);
      n.items.erase(n.items.begin() + static_cast<std::ptrdiff_t>(found.child));
      n.children.pop_back();
      mark(found.page);
    } else {
      // The entry just before it in index order, the last of the left
      // subtree, takes its place; the order of a run is kept.
      std::uint32_t down = node(found.page).children[found.child];
      for (;;) {
        if (static_cast<int>(path_down.size()) > kMaxDepth) damaged("the tree is too deep");
        Node& n = node(down);
        path_down.push_back({down, n.items.size()});
        if (n.leaf()) break;
        down = n.children.back();
      }
      Node& leaf = node(down);
      if (leaf.items.empty()) damaged(page_name(down) + " is an empty leaf inside the tree");
      Node& holder = node(found.page);
      holder.items[found.child] = leaf.items.back();
      mark(found.page);
      leaf.items.pop_back();
      leaf.children.pop_back();
      mark(down);
      path_down.back().child = leaf.items.size();
    }
    if (count) --*count;
    rebalance(path_down);
    return true;
  }

  // Restores the minimum fill from the bottom of `path_down` upwards.
  void rebalance(const std::vector<Step>& path_down) {
    const auto half = static_cast<std::size_t>(header.half_page);
    for (std::size_t level = path_down.size() - 1; level > 0; --level) {
      const std::uint32_t off = path_down[level].page;
      Node& n = node(off);
      if (n.items.size() >= half) return;
      const Step up = path_down[level - 1];
      Node& parent = node(up.page);
      const std::size_t ci = up.child;
      const std::uint32_t left_off = ci > 0 ? parent.children[ci - 1] : 0;
      const std::uint32_t right_off = ci < parent.items.size() ? parent.children[ci + 1] : 0;
      mark(up.page);
      mark(off);
      if (left_off) {
        Node& left = node(left_off);
        if (left.items.size() > half) {
          n.items.insert(n.items.begin(), parent.items[ci - 1]);
          n.children.insert(n.children.begin(), left.children.back());
          parent.items[ci - 1] = left.items.back();
          left.items.pop_back();
          left.children.pop_back();
          mark(left_off);
          return;
        }
      }
      if (right_off) {
        Node& right = node(right_off);
        if (right.items.size() > half) {
          n.items.push_back(parent.items[ci]);
          n.children.push_back(right.children.front());
          parent.items[ci] = right.items.front();
          right.items.erase(right.items.begin());
          right.children.erase(right.children.begin());
          mark(right_off);
          return;
        }
      }
      // Neither neighbour can lend: merge with one of them.
      const std::size_t sep = left_off ? ci - 1 : ci;
      const std::uint32_t into_off = left_off ? left_off : off;
      const std::uint32_t from_off = left_off ? off : right_off;
      if (!from_off) damaged(page_name(up.page) + " has a single child");
      Node& into = node(into_off);
      Node& from = node(from_off);
      into.items.push_back(parent.items[sep]);
      into.items.insert(into.items.end(), from.items.begin(), from.items.end());
      into.children.insert(into.children.end(), from.children.begin(), from.children.end());
      mark(into_off);
      if (static_cast<int>(into.items.size()) > header.max_items)
        damaged(page_name(into_off) + " overflows on merging");
      parent.items.erase(parent.items.begin() + static_cast<std::ptrdiff_t>(sep));
      parent.children.erase(parent.children.begin() + static_cast<std::ptrdiff_t>(sep) + 1);
      release(from_off);
    }
    // The root may have lost its last key: its only child takes its place.
    Node& root = node(header.root);
    if (root.items.empty() && !root.leaf()) {
      const std::uint32_t old = header.root;
      header.root = root.children.front();
      header_dirty = true;
      release(old);
    }
  }

  void mark_pending() {
    if (header.pending) return;
    require_writable();
    header.pending = true;
    write_header();
  }

  void flush() {
    if (!header_dirty && dirty_pages.empty() && !header.pending) return;
    if (broken) throw XbaseError(path, "not written after an earlier fault");
    Page raw;
    for (std::uint32_t off : dirty_pages) {
      auto it = cache.find(off);
      if (it == cache.end() || !it->second.dirty) continue;
      encode(it->second, raw.data());
      write_raw(off, raw);
      it->second.dirty = false;
    }
    dirty_pages.clear();
    ++header.version;
    header.pending = false;
    write_header();
    header_dirty = false;
  }

  // ---- walking ------------------------------------------------------------

  // A walk reads the whole file in one go and goes through the pages' bytes
  // where they lie, so checking a big index costs little more than reading it.
  struct Walk {
    // The file as the index stands: the bytes read with every page the
    // cache holds laid over them, so a walk sees changes not yet written.
    const unsigned char* bytes = nullptr;
    std::unique_ptr<unsigned char[]> image;  // holds `bytes` unless they are the snapshot
    std::vector<std::string> faults;
    std::vector<bool> seen;                   // by page number
    const unsigned char* previous = nullptr;  // the key of the entry before
    int leaf_depth = -1;
    std::size_t entries = 0;
    std::uint32_t record_count = 0;  // 0: not checked
    bool thorough = false;           // page fill faults are reported, not only counted
    std::size_t thin_pages = 0;
    std::uint32_t highest_record = 0;
    // A record indexed twice would make stepping by (key, record) go round
    // in circles: such a file is damaged, whoever wrote it.
    std::vector<bool> records_seen;
    std::unordered_set<std::uint32_t> far_records_seen;  // beyond any real table: damage
    std::function<void(std::uint32_t recno, const unsigned char* key)> visit;

    bool first_sighting(std::uint32_t recno) {
      if (recno >= (1u << 24)) return far_records_seen.insert(recno).second;
      if (recno >= records_seen.size()) records_seen.resize(std::size_t{recno} * 2);
      if (records_seen[recno]) return false;
      records_seen[recno] = true;
      return true;
    }
  };

  Walk start_walk() const {
    Walk w;
    w.seen.resize(file_end / kPage);
    if (cache.empty() && snapshot_size == file_end) {
      w.bytes = snapshot.get();
      return w;
    }
    w.image.reset(new unsigned char[file_end]());
    if (snapshot) {
      std::memcpy(w.image.get(), snapshot.get(), std::min<std::size_t>(snapshot_size, file_end));
    } else {
      // Pages past the end on disk are new ones, all in the cache; should
      // the file have shrunk under us, its missing pages read as zeros and
      // so as damaged ones.
      file->read_at(0, reinterpret_cast<char*>(w.image.get()), file_end);
    }
    for (const auto& [off, n] : cache) encode(n, w.image.get() + off);
    w.bytes = w.image.get();
    return w;
  }

  // Reads the whole file at once, for open() to check it and the pages to
  // come from. Left uninitialised: the reading fills every byte.
  void take_snapshot() {
    snapshot.reset(new unsigned char[file_end]);
    snapshot_size = file_end;
    file->read_exactly(0, reinterpret_cast<char*>(snapshot.get()), file_end, "the index");
  }

  void drop_snapshot() {
    snapshot.reset();
    snapshot_size = 0;
  }

  // Pages neither in the tree nor free, after walk() and walk_free().
  void walk_strays(Walk& w) const {
    for (std::uint32_t off = kPage; off < file_end && w.faults.size() <= 50; off += kPage)
      if (!w.seen[off / kPage])
        w.faults.push_back(page_name(off) + " is neither in the tree nor free");
  }

  // Visits the tree in order, collecting faults instead of stopping at the
  // first, and never entering a page twice.
  void walk(std::uint32_t off, int depth, Walk& w) const {
    if (w.faults.size() > 50) return;
    if (depth > kMaxDepth) {
      w.faults.push_back("the tree is deeper than " + std::to_string(kMaxDepth));
      return;
    }
    if (auto fault = page_offset_fault(off, "page"); !fault.empty()) {
      w.faults.push_back(fault);
      return;
    }
    if (w.seen[off / kPage]) {
      w.faults.push_back(page_name(off) + " is reached twice (a cycle or a shared page)");
      return;
    }
    w.seen[off / kPage] = true;
    const unsigned char* raw = w.bytes + off;
    if (auto fault = page_fault(off, raw); !fault.empty()) {
      w.faults.push_back(fault);
      return;
    }
    const std::size_t count = get16(raw);
    const auto item = [&](std::size_t i) { return raw + get16(raw + 2 + 2 * i); };
    if (off != header.root && static_cast<int>(count) < header.half_page) {
      ++w.thin_pages;
      if (w.thorough)
        w.faults.push_back(page_name(off) + " holds " + std::to_string(count) +
                           " items, under the half page of " + std::to_string(header.half_page));
    }
    if (off != header.root && count == 0)
      w.faults.push_back(page_name(off) + " is empty but not the root");
    if (get32(item(0)) == 0) {
      if (w.leaf_depth < 0) w.leaf_depth = depth;
      if (w.leaf_depth != depth)
        w.faults.push_back(page_name(off) + " is a leaf at depth " + std::to_string(depth) +
                           ", others at " + std::to_string(w.leaf_depth));
    }
    const auto key_size = static_cast<std::size_t>(header.key_size);
    for (std::size_t i = 0; i <= count; ++i) {
      const unsigned char* p = item(i);
      if (const std::uint32_t child = get32(p)) walk(child, depth + 1, w);
      if (i == count) break;
      const std::uint32_t recno = get32(p + 4);
      const unsigned char* key = p + 8;
      if (w.previous) {
        const int order = std::memcmp(w.previous, key, key_size);
        if (order > 0 || (header.unique && order == 0))
          w.faults.push_back(page_name(off) + ": key \"" +
                             std::string(reinterpret_cast<const char*>(key), key_size) +
                             "\" (record " + std::to_string(recno) + ") out of order");
      }
      if (!w.first_sighting(recno))
        w.faults.push_back("record " + std::to_string(recno) + " is in the index twice");
      w.highest_record = std::max(w.highest_record, recno);
      if (w.record_count && recno > w.record_count)
        w.faults.push_back("record " + std::to_string(recno) + " beyond the table's " +
                           std::to_string(w.record_count) + " records");
      w.previous = key;
      ++w.entries;
      if (w.visit) w.visit(recno, key);
    }
  }

  // Free-list faults; adds the free pages to `seen`.
  void walk_free(Walk& w) const {
    std::uint32_t off = header.free;
    while (off != 0) {
      if (auto fault = page_offset_fault(off, "free page"); !fault.empty()) {
        w.faults.push_back(fault);
        return;
      }
      if (w.seen[off / kPage]) {
        w.faults.push_back(page_name(off) + " is free but also in use or freed twice");
        return;
      }
      w.seen[off / kPage] = true;
      // A freed page links the next one through its first item's child.
      const unsigned char* raw = w.bytes + off;
      const int at = get16(raw + 2);
      if (at + 4 > static_cast<int>(kPage)) {
        w.faults.push_back(page_name(off) + ": free page link has a bad offset");
        return;
      }
      off = get32(raw + at);
    }
  }

  std::size_t counted() {
    if (!count) {
      Walk w = start_walk();
      walk(header.root, 0, w);
      if (!w.faults.empty()) damaged(w.faults.front());
      count = w.entries;
    }
    return *count;
  }
};

// ---- NtxIndex --------------------------------------------------------------

NtxIndex::NtxIndex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

NtxIndex::~NtxIndex() {
  if (!impl_->writable || impl_->broken) return;
  try {
    impl_->flush();
  } catch (...) {
  }
}

std::unique_ptr<NtxIndex> NtxIndex::open(const std::filesystem::path& ntx, bool writable,
                                         FileSystem& files) {
  auto impl = std::make_unique<Impl>();
  impl->path = ntx;
  impl->writable = writable;
  impl->file = files.open(ntx, writable ? OpenMode::kReadWrite : OpenMode::kRead);
  impl->read_header();
  impl->take_snapshot();
  // The whole tree is checked once, so a damaged index is known before
  // anything trusts it (or writes to it).
  Impl::Walk w = impl->start_walk();
  impl->walk(impl->header.root, 0, w);
  impl->walk_free(w);
  if (!w.faults.empty()) impl->damaged(w.faults.front());
  impl->count = w.entries;
  const std::size_t thin = w.thin_pages;
  impl->walk_strays(w);
  impl->survey = Impl::Survey{impl->generation, thin == 0 && w.faults.empty(), w.highest_record};
  return std::unique_ptr<NtxIndex>(new NtxIndex(std::move(impl)));
}

std::unique_ptr<NtxIndex> NtxIndex::create(const std::filesystem::path& ntx, std::string expression,
                                           std::string for_condition, bool unique, int key_decimals,
                                           const KeyBatch& keys, FileSystem& files,
                                           const std::function<void()>& let_go_of_old) {
  const int key_size = keys.key_size();
  if (key_size < 1 || key_size > 256)
    throw XbaseError(ntx, "key size " + std::to_string(key_size) + " outside 1..256");
  if (expression.size() > kMaxExpression || for_condition.size() > kMaxExpression)
    throw XbaseError(ntx, "key expression or condition longer than 255 bytes");
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys.recno(i) == 0) throw XbaseError(ntx, "record number 0 cannot be indexed");

  auto impl = std::make_unique<Impl>();
  impl->path = ntx;
  impl->writable = true;
  Header& h = impl->header;
  h.item_size = static_cast<std::uint16_t>(key_size + 8);
  h.key_size = key_size;
  h.key_decimals = key_decimals;
  h.max_items = max_items_for(key_size);
  h.half_page = h.max_items / 2;
  h.expression = std::move(expression);
  h.for_condition = std::move(for_condition);
  h.unique = unique;
  h.version = 1;

  // A unique index keeps the lowest record of each key; any index holds a
  // (key, record) pair once.
  LargeVector<std::uint32_t> level = keys.sorted();
  level.erase(std::unique(level.begin(), level.end(),
                          [&](std::uint32_t a, std::uint32_t b) {
                            return keys.key(a) == keys.key(b) &&
                                   (unique || keys.recno(a) == keys.recno(b));
                          }),
              level.end());
  impl->count = level.size();

  // Bottom-up, straight into the file's image: each level is cut into as few
  // pages as hold it, sharing the items evenly (so every page is at least
  // half full), and the item between two neighbouring pages goes up a level.
  const auto m = static_cast<std::size_t>(h.max_items);
  const std::size_t pages_in_file = 1 + pages_for(level.size(), m);
  if (pages_in_file > 0xFFFFFFFFu / kPage - 1) throw XbaseError(ntx, "index file over 4 GB");
  const std::size_t image_size = pages_in_file * kPage;
  LargeVector<unsigned char> image(image_size);
  std::uint32_t next_page = kPage;
  const auto add_page = [&](const std::uint32_t* items, std::size_t n,
                            const std::uint32_t* children) {
    const std::uint32_t off = next_page;
    next_page += kPage;
    impl->encode_page(image.data() + off, n, children, [&](std::size_t i) {
      return std::pair(keys.recno(items[i]), keys.key(items[i]).data());
    });
    return off;
  };
  LargeVector<std::uint32_t> children(level.size() + 1, 0);
  for (;;) {
    const std::size_t n = level.size();
    if (n <= m) {
      h.root = add_page(level.data(), n, children.data());
      break;
    }
    const std::size_t pages = (n + 1 + m) / (m + 1);
    const std::size_t total = n - (pages - 1);
    LargeVector<std::uint32_t> up;
    LargeVector<std::uint32_t> up_children;
    up.reserve(pages - 1);
    up_children.reserve(pages);
    std::size_t pos = 0;
    for (std::size_t j = 0; j < pages; ++j) {
      const std::size_t take = total / pages + (j < total % pages ? 1 : 0);
      up_children.push_back(add_page(level.data() + pos, take, children.data() + pos));
      pos += take;
      if (j + 1 < pages) up.push_back(level[pos++]);
    }
    level = std::move(up);
    children = std::move(up_children);
  }
  impl->file_end = next_page;

  // Written beside the target and renamed over it, so a crash leaves the
  // old index or the new one, never half of one.
  std::filesystem::path temp = ntx;
  temp += ".tmp" + std::to_string(std::random_device{}());
  impl->file = files.open(temp, OpenMode::kCreate);
  try {
    impl->write_header();  // also fills h.raw
    std::memcpy(image.data(), h.raw.data(), kPage);
    impl->file->write_at(0,
                         std::string_view(reinterpret_cast<const char*>(image.data()), image_size));
    impl->file->sync();
    replace_file(files, temp, ntx, let_go_of_old);
    impl->file->renamed_to(ntx);
  } catch (...) {
    impl->file.reset();
    remove_leftover(files, temp);
    throw;
  }
  return std::unique_ptr<NtxIndex>(new NtxIndex(std::move(impl)));
}

const std::filesystem::path& NtxIndex::path() const {
  return impl_->path;
}
File& NtxIndex::file() const {
  return *impl_->file;
}
const std::string& NtxIndex::expression() const {
  return impl_->header.expression;
}
const std::string& NtxIndex::for_condition() const {
  return impl_->header.for_condition;
}
bool NtxIndex::unique() const {
  return impl_->header.unique;
}
bool NtxIndex::descending() const {
  return impl_->header.descend;
}
int NtxIndex::key_size() const {
  return impl_->header.key_size;
}
int NtxIndex::key_decimals() const {
  return impl_->header.key_decimals;
}
std::uint16_t NtxIndex::version() const {
  return impl_->header.version;
}
bool NtxIndex::writable() const {
  return impl_->writable;
}

std::optional<IndexEntry> NtxIndex::first() const {
  return impl_->remembered(impl_->first_where([](const IndexEntry&) { return true; }));
}

std::optional<IndexEntry> NtxIndex::last() const {
  return impl_->remembered(impl_->last_where([](const IndexEntry&) { return true; }));
}

std::optional<IndexEntry> NtxIndex::next(const IndexEntry& at) const {
  const IndexEntry target = impl_->padded(at);
  Impl::Located l = impl_->locate(target);
  if (!l.found)
    return impl_->remembered(
        impl_->first_where([&](const IndexEntry& x) { return x.key >= target.key; }));
  impl_->advance(l.at);
  return impl_->remembered(std::move(l.at));
}

std::optional<IndexEntry> NtxIndex::prev(const IndexEntry& at) const {
  const IndexEntry target = impl_->padded(at);
  Impl::Located l = impl_->locate(target);
  if (!l.found)
    return impl_->remembered(
        impl_->last_where([&](const IndexEntry& x) { return x.key < target.key; }));
  impl_->retreat(l.at);
  return impl_->remembered(std::move(l.at));
}

std::optional<IndexEntry> NtxIndex::lower_bound(std::string_view key) const {
  if (key.size() > static_cast<std::size_t>(impl_->header.key_size))
    key = key.substr(0, static_cast<std::size_t>(impl_->header.key_size));
  return impl_->remembered(impl_->first_where(
      [&](const IndexEntry& x) { return std::string_view(x.key).substr(0, key.size()) >= key; }));
}

bool NtxIndex::contains(const IndexEntry& entry) const {
  return impl_->locate(impl_->padded(entry)).found;
}

std::vector<IndexEntry> NtxIndex::entries() const {
  std::vector<IndexEntry> out;
  Impl::Walk w = impl_->start_walk();
  const auto key_size = static_cast<std::size_t>(impl_->header.key_size);
  w.visit = [&](std::uint32_t recno, const unsigned char* key) {
    out.push_back({std::string(reinterpret_cast<const char*>(key), key_size), recno});
  };
  impl_->walk(impl_->header.root, 0, w);
  if (!w.faults.empty()) impl_->damaged(w.faults.front());
  return out;
}

std::size_t NtxIndex::size() const {
  return impl_->counted();
}

bool NtxIndex::insert(const IndexEntry& entry) {
  impl_->require_writable();
  try {
    return impl_->insert(entry);
  } catch (...) {
    impl_->broken = true;
    throw;
  }
}

bool NtxIndex::remove(const IndexEntry& entry) {
  impl_->require_writable();
  try {
    return impl_->remove(entry);
  } catch (...) {
    impl_->broken = true;
    throw;
  }
}

void NtxIndex::mark_pending() {
  impl_->mark_pending();
}

void NtxIndex::flush() {
  if (!impl_->writable) return;
  impl_->flush();
}

bool NtxIndex::refresh() {
  if (impl_->writable) impl_->flush();
  Impl& i = *impl_;
  Page raw;
  i.read_raw(0, raw);
  if (get16(raw.data() + 2) == i.header.version && get32(raw.data() + 4) == i.header.root)
    return false;
  i.cache.clear();
  i.drop_snapshot();
  ++i.generation;
  i.dirty_pages.clear();
  i.count.reset();
  i.read_header();
  return true;
}

std::vector<std::string> NtxIndex::check(std::uint32_t record_count) const {
  const auto& survey = impl_->survey;
  if (survey && survey->generation == impl_->generation && survey->tidy &&
      survey->highest_record <= record_count)
    return {};
  Impl::Walk w = impl_->start_walk();
  w.record_count = record_count;
  w.thorough = true;
  impl_->walk(impl_->header.root, 0, w);
  impl_->walk_free(w);
  impl_->walk_strays(w);
  return w.faults;
}

}  // namespace dz::xbase
