// Rebuilding the bird base from every breeder's pair cards of a range of seasons.
#pragma once

#include <filesystem>
#include <string>

#include "data/bird_base.h"
#include "data/bird_record.h"
#include "data/breeder_record.h"
#include "data/progress.h"

// Where the birds of the cards go, in the order the cards are read.
class BirdSink {
 public:
  virtual ~BirdSink() = default;
  virtual bool Adult(BirdRecord& record) = 0;
  virtual bool Young(BirdRecord& record) = 0;
};

// What the regeneration screen shows while the cards are read; it ticks at each season and every
// thousand or so birds.
class RegenerationProgress : public Progress {
 public:
  virtual void Breeder(const BreederRecord&) {}
  virtual void Year(long) {}
  // A parent of a card whose ring gives it no key (a ring without its breeder part): it stays
  // out of the base, as the base is built.
  virtual void AdultLeftOut() {}
  // A young bird's ring that does not name its bird (another breeder's, or too long): where it
  // stands, for the breeder to mend the card. It goes into the base as written.
  struct YoungRingNote {
    YoungRingFault fault;
    std::string ring, breeder;  // code page 437
    long season, pair;
  };
  virtual void YoungRingNoted(const YoungRingNote&) {}
};

// Reads the cards: breeders last to first, seasons first to last, pairs last to first, and in
// each card the male, the female and the young of clutches 1 to 7. Deletes the season files of
// the range that hold no byte at all. False, with the reason, when a file cannot be read.
bool CollectBirds(const std::filesystem::path& dir, long firstYear, long lastYear, BirdSink& sink,
                  RegenerationProgress& progress, std::string& error);

// Builds the whole base in memory and puts it in place of "GTIPOS.DAT" at once; the old base
// stays untouched when anything fails.
bool RebuildBirdBase(const std::filesystem::path& dir, long firstYear, long lastYear,
                     RegenerationProgress& progress, std::string& error);
