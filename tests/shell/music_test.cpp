/*
 * Parses tune strings and checks the notes and the MusicState they leave behind. A note lasts 240
 * / (tempo * length) seconds, split into sound and gap.
 */
#include "shell/music.h"

#include <gtest/gtest.h>

TEST(Music, StateCarriesFromOneStringToTheNext) {
  MusicState st;
  auto first = ParseMusic("o2 l8 t60", st);
  EXPECT_TRUE(first.empty());
  auto notes = ParseMusic("A", st);
  ASSERT_EQ(notes.size(), 2u);  // normal articulation: 7/8 sound, 1/8 gap
  EXPECT_NEAR(notes[0].seconds + notes[1].seconds, 240.0 / (60 * 8), 1e-9);
  EXPECT_NEAR(notes[0].frequency, 220.0, 1e-6);  // octave 3 holds middle C
  EXPECT_EQ(notes[1].frequency, 0);
}

TEST(Music, PausesBackgroundAndOutOfRangeValues) {
  MusicState st;
  // t999, o9 and l0 are out of range and leave 120, 4 and 4 in force.
  auto notes = ParseMusic("MBp64t999o9l0", st);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].frequency, 0);
  EXPECT_NEAR(notes[0].seconds, 240.0 / (120 * 64), 1e-9);
  EXPECT_TRUE(st.background);
  EXPECT_EQ(st.tempo, 120);
  EXPECT_EQ(st.octave, 4);
  EXPECT_EQ(st.length, 4);
  ParseMusic("mn", st);
  EXPECT_EQ(st.articulation, 0);
}
