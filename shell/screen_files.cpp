/*
 * Opens the data a screen needs and reports failures on the screen itself. Callers get a null
 * pointer or a bool and need not word the error. The bases come from shelves held in Program, so
 * screens share them.
 */
#include "shell/screen_files.h"

#include <filesystem>
#include <string>

#include "data/bird_base_origin.h"
#include "data/record_file.h"
#include "data/season_file.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

std::shared_ptr<const BirdBaseReader> OpenBirdBaseFor(Program& p, Progress* progress, bool create) {
  auto base = p.birdBases.Open(p.dir, progress, create);
  if (!base->Failed()) return base;
  ShowFailure(p, Tx("No se puede leer la base general de pájaros. ") + base->Error());
  return nullptr;
}

bool OpenInbreedingFor(Program& p, const BirdBaseReader& base, int row,
                       std::shared_ptr<const BaseInbreeding>& kept) {
  StoppableProgress progress(p, row, "Calculando la consanguinidad de la base general");
  kept = p.inbreedingBases.Open(p.dir, base, &progress);
  // The result tells only whether Esc was pressed: kept may be null even when this is true, so
  // callers must test both.
  return !progress.StopAsked();
}

bool ShowStaleBase(Program& p, int row, int column) {
  if (!BirdBaseIsStale(p.dir)) return false;
  SetColourRole(p, RoleAttention);
  PrintAt(p, row, column, kStaleBaseLine);
  // Back to the normal role, so that what the caller prints next does not stand out.
  SetColourRole(p, RoleNormal);
  return true;
}

bool ReadSeasonFor(Program& p, const char (&number)[4], const char (&year)[4],
                   std::vector<PairRecord>& cards) {
  const auto path = DataFilePath(p.dir, PairFileName(number, year));
  std::error_code ec;
  // With the error code exists does not throw, and a check that fails counts as no file.
  if (!path || !std::filesystem::exists(*path, ec)) {
    ShowFailure(p, Tx("No hay parejas de ese criador en ese año."));
    return false;
  }
  std::string error;
  if (!ReadSeasonPairs(*path, cards, error)) {
    ShowFailure(p, Tx("No se puede leer el archivo de parejas. ") + error);
    return false;
  }
  return true;
}

bool ShowChangedBase(Program& p, const BirdBaseReader& base) {
  if (!base.Changed()) return false;
  ShowFailure(p, Tx("La base general ha cambiado: vuelve a abrir la pantalla."));
  return true;
}
