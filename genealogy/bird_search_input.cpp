/*
 * Draws the form that the kinship searches start from and turns its typed fields into the key they
 * search by.
 */
#include "genealogy/bird_search_input.h"

#include "data/bird_base.h"
#include "shell/screen_files.h"
#include "shell/screenkit.h"

void DrawBirdSearchInput(Program& p, const char* heading) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 27, heading);
  PrintAt(p, 7, 8, "Criador:");
  PrintAt(p, 7, 23, "Anilla:");
  PrintAt(p, 7, 39, "Año:");
  PrintAt(p, 24, 3, "Introduce criador, anilla y año. [Fin] para generar arbol, [Esc] para salir");
  ShowStaleBase(p);  // what the search finds is what the base holds
}

std::string BirdSearchKey(const std::vector<SequenceField>& fields) {
  // Read by position: at least three fields must be there, and later ones are ignored.
  return SearchBirdKey(fields[0].text, fields[1].text, fields[2].text);
}
