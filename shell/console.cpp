/*
 * Turns music text into notes with the console's music state and has the device play them.
 */
#include "shell/console.h"

void Console::PlayMusic(std::string_view music) {
  auto notes = ParseMusic(music, music_);
  device_.Play(std::string(music), notes);
}
