#include "data/hungord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/cp852.h"

namespace dz::data {
namespace {

TEST(Hungord, NamesSortInHungarianOrder) {
  EXPECT_LT(HUNGORD("Azur"_cp), HUNGORD("Ábel"_cp));
  EXPECT_LT(HUNGORD("Ábel"_cp), HUNGORD("Béla"_cp));
  EXPECT_EQ(HUNGORD("álom"_cp), HUNGORD("ÁLOM"_cp));
}

// Each list is in the order the texts must sort in; neighbours must differ.
TEST(Hungord, OrderingTable) {
  const std::vector<std::vector<std::string_view>> orders = {
      {"a"_cp, "á"_cp, "b"_cp, "c"_cp, "d"_cp, "e"_cp, "é"_cp, "f"_cp},
      {"i"_cp, "í"_cp, "j"_cp},
      {"o"_cp, "ó"_cp, "ö"_cp, "ő"_cp, "p"_cp},
      {"u"_cp, "ú"_cp, "ü"_cp, "ű"_cp, "v"_cp, "w"_cp, "x"_cp, "y"_cp, "z"_cp},
      {"Ö"_cp, "Ő"_cp, "Ú"_cp, "Ü"_cp, "Ű"_cp},
      // Blanks and other characters, then digits, then letters.
      {" x"_cp, "0"_cp, "9"_cp, "A"_cp},
      {"-"_cp, "0"_cp},
      {"Kovács"_cp, "Kovácsné"_cp, "Kőhalmi"_cp, "Szabó"_cp, "Szűcs"_cp},
      // Two-letter letters order letter by letter, not as letters of their own.
      {"Csiga"_cp, "Cukor"_cp, "Czene"_cp},
  };
  for (const auto& order : orders) {
    for (std::size_t i = 1; i < order.size(); ++i)
      EXPECT_LT(HUNGORD(order[i - 1]), HUNGORD(order[i]))
          << '"' << order[i - 1] << "\" before \"" << order[i] << '"';
  }
}

TEST(Hungord, CaseIsIgnoredForEveryLetter) {
  const std::string_view upper = "AÁBCDEÉFGHIÍJKLMNOÓÖŐPQRSTUÚÜŰVWXYZ"_cp;
  const std::string_view lower = "aábcdeéfghiíjklmnoóöőpqrstuúüűvwxyz"_cp;
  EXPECT_EQ(HUNGORD(upper), HUNGORD(lower));
  // Every letter has its own key, strictly rising through the alphabet.
  const std::string key = HUNGORD(upper);
  EXPECT_TRUE(std::is_sorted(key.begin(), key.end()));
  EXPECT_EQ(std::adjacent_find(key.begin(), key.end()), key.end());
}

TEST(Hungord, KeyKeepsLengthAndTrailingBlanks) {
  const std::string key = HUNGORD("Béla   "_cp);
  ASSERT_EQ(key.size(), 7u);
  EXPECT_EQ(key.substr(4), "   ");
  EXPECT_EQ(HUNGORD(""), "");
  // Characters without a key become blanks; digits stay as they are.
  EXPECT_EQ(HUNGORD("1-2.ß"_cp), "1 2  ");
  EXPECT_EQ(HUNGORD("-x"_cp), HUNGORD(" x"_cp));
  // The keys as stored by existing index files.
  EXPECT_EQ(HUNGORD("Ábel"_cp), ">?CL");
  EXPECT_EQ(HUNGORD("zsűrű"_cp), "`V[U[");
}

}  // namespace
}  // namespace dz::data
