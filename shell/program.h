// The shared state of one run, passed by reference to every screen operation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <utility>

#include "breeding/base_inbreeding.h"
#include "data/bird_base_reader.h"
#include "data/breeder_record.h"
#include "data/pair_record.h"
#include "print/printer.h"
#include "shell/colour_table.h"
#include "shell/console.h"
#include "shell/spinner.h"

struct Program {
  Program(Console& c, Printer& pr, std::filesystem::path d)
      : console(c), printer(pr), dir(std::move(d)) {}

  Console& console;
  Printer& printer;
  std::filesystem::path dir;  // the current directory of this run: every data file lives here
  std::filesystem::path programDir;  // where the running zorvel lies
  std::filesystem::path installDir;  // where the companion programs were installed
  BreederRecord CurrentBreeder{};    // all zero bytes at start
  PairRecord CurrentPair{};
  int PairDataChanged = 0;
  int16_t MonitorType = 0;
  int16_t WelcomeSound = 1;
  bool noColour = false;  // NO_COLOR: the monochrome colours whatever MonitorType says
  ::ColourTable ColourTable{};
  Spinner baseSpinner{12, 35};  // AdvanceSpinner: between the brackets of "Procesando [ ]"
  Spinner placedSpinner{0, 0};  // AdvanceSpinnerAt: its own place and cycle
  // The bird base as last opened: every screen and look-up opens it through here.
  BirdBaseShelf birdBases;
  // The F of every bird of that base, worked out once and kept beside it.
  BaseInbreedingShelf inbreedingBases;
  // The bird base while a pair screen runs, opened once for the inbreeding on every card shown,
  // and whether it was out of date then.
  const BirdBaseReader* pairBase = nullptr;
  const BaseInbreeding* pairInbreeding = nullptr;  // its F, when at hand
  bool pairBaseStale = false;
};
