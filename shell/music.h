// The music-string notation of the speaker, turned into timed notes.
#pragma once

#include <string_view>
#include <vector>

struct Note {
  double frequency = 0;  // 0 is a rest
  double seconds = 0;
};

// What stays in force from one tune to the next.
struct MusicState {
  int octave = 4;
  int length = 4;
  int tempo = 120;
  bool background = false;
  int articulation = 0;  // 0 normal, 1 legato, 2 staccato
};

// Interprets a music string (case-insensitive) against the state, which it updates.
std::vector<Note> ParseMusic(std::string_view music, MusicState& state);
