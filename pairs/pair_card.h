// The pair card: the form every pair screen shows, and the values of CurrentPair in it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/bird_base_reader.h"
#include "shell/program.h"

// Clears the screen and draws the form with " Menu: " and the title on row 1.
void DrawPairCard(Program& p, std::string_view menuTitle);
// Pair number, working year and breeder number on row 3, then the values.
void ShowPair(Program& p, const BreederRecord& breeder, long pairNumber);
// The status line and every value of CurrentPair; leaves RoleAttention current.
void ShowPairValues(Program& p);
// The season a card belongs to, for its warnings: the breeder's number, the cards of the season
// file as they stand and the card's place among them (0 for a new card).
struct CardSeason {
  std::string breederNumber;
  std::vector<PairRecord> cards;
  long number = 0;
};
// Row 21, right of "Observaciones :": the first of the card's warnings (CardWarnings), blanks
// when there is none. The card editor shows it.
void ShowCardWarning(Program& p, const PairRecord& pair, const CardSeason& season = {});
// Row 5, columns 64 to 79: the inbreeding of the young of the card's male and hen, from the bird
// base a pair screen holds open ("F crías 12,50 %", in the attention colours from 6.25 % on;
// "F: sin pedigrí" when neither parent is in the base); blank without parents or without a base.
void ShowYoungInbreeding(Program& p);

// The bird base held open while a pair screen runs (never created for it).
class CardBirdBase {
 public:
  explicit CardBirdBase(Program& p);
  ~CardBirdBase();
  CardBirdBase(const CardBirdBase&) = delete;
  CardBirdBase& operator=(const CardBirdBase&) = delete;

 private:
  Program& p_;
  std::shared_ptr<const BirdBaseReader> base_;
  std::shared_ptr<const BaseInbreeding> inbreeding_;
  const BirdBaseReader* previous_;
  const BaseInbreeding* previousInbreeding_;
  bool previousStale_;
};

// As many blanks at the cursor as the text has characters.
void PrintBlanksFor(Program& p, std::string_view text);
