// The keys of a user who adds customer 7001 "Zöld Zsófia" through the main
// menu and finds it again by a lower-case prefix of the name: the same walk
// for every build of the program that runs in a terminal.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/tmux.h"

namespace dz::testing {

// From the main menu to the search's answer, which stays on the screen.
// Call it under ASSERT_NO_FATAL_FAILURE.
inline void add_and_find_customer(Tmux& t) {
  // Törzsadatok, Bérfőzető, Felvitel.
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Főzés adatok")) << t.screen();
  t.keys("Left");
  ASSERT_TRUE(t.wait_for("Bérfőzető")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Felvitel")) << t.screen();
  t.keys("Up Enter");  // the drop-down starts on its second item
  ASSERT_TRUE(t.wait_for(" Felvitel ")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Adat bevitele")) << t.screen();
  t.keys("-l 7001");
  t.keys("Enter Enter");
  t.keys("-l 'Zöld Zsófia'");
  t.keys("Enter");
  t.keys("-l 8123456786");
  t.keys("PageDown");
  ASSERT_TRUE(t.wait_for("Jó:")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Felvitel   Vissza a menühöz")) << t.screen();
  t.keys("Right Enter");

  // Keresés, módositás: the name's first letters in lower case.
  ASSERT_TRUE(t.wait_for("Keresés, módositás")) << t.screen();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for("Keresés   Vissza a menühöz")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Keresendö adatok")) << t.screen();
  t.keys("Enter Enter");
  t.keys("-l zöl");
  t.keys("PageDown");
  ASSERT_TRUE(t.wait_for("Következö")) << t.screen();
  const std::string found = t.screen();
  EXPECT_NE(found.find("Zöld Zsófia"), std::string::npos) << found;
  EXPECT_NE(found.find("7001"), std::string::npos) << found;
}

}  // namespace dz::testing
