// The data files a screen opens, with what went wrong told on the screen.
#pragma once

#include <memory>
#include <vector>

#include "data/bird_base_reader.h"
#include "data/pair_record.h"
#include "data/progress.h"
#include "shell/program.h"

// The bird base through p.birdBases; nothing, once the failure is shown, when it cannot be read.
std::shared_ptr<const BirdBaseReader> OpenBirdBaseFor(Program& p, Progress* progress = nullptr,
                                                      bool create = true);
// The F of every bird of the base through p.inbreedingBases: kept beside it, or worked out now
// with its progress at row (see StoppableProgress). False when [Esc] stopped the work; kept is
// null for a base that gives none.
bool OpenInbreedingFor(Program& p, const BirdBaseReader& base, int row,
                       std::shared_ptr<const BaseInbreeding>& kept);
// "La base general ha cambiado: vuelve a abrir la pantalla." in the message box when the base was
// cut or replaced in place while the screen read it; true when it was told.
bool ShowChangedBase(Program& p, const BirdBaseReader& base);
// "Base sin actualizar: regenera (Consultas generales, 3)" at row and column, in the attention
// colours, when the bird base no longer stands for the season files; true when it was shown.
bool ShowStaleBase(Program& p, int row = 2, int column = 3);
// Every pair of the breeder's season; false, once it is told, when the season has no file or
// the file cannot be read.
bool ReadSeasonFor(Program& p, const char (&number)[4], const char (&year)[4],
                   std::vector<PairRecord>& cards);
