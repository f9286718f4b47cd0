// The rules of a pair card's fields, one set for the card editor and the import: what each
// field takes and what is wrong with a value. The editor stores what it must take and shows the
// problem as a warning; the import refuses the value with the same words. Problems are Spanish,
// code page 437, without the field's name (the caller says which field); empty when all is well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/pair_record.h"

// A parent's year of birth is stored when its value is above 1000 and below 3000; a blank year
// is one never given.
bool IsParentYear(std::string_view text);
std::string ParentYearProblem(std::string_view text);

// A clutch's count as the editor stores what was typed: the value rounded, halves to the even
// neighbour, within the 16 bits of the record.
int16_t CardCount(std::string_view text);
// As a file must give it: blank (none) or a whole number of the record's range.
std::string CountProblem(std::string_view text);

// A clutch's date: blank, or day, month and year (two or four digits) apart by "/", "-" or ".",
// a day the calendar has.
std::string DateProblem(std::string_view date);
// A date as a spreadsheet may write it (d/m/aa, dd/mm/aaaa, aaaa-mm-dd) as a card keeps it: what
// fits the card's 8 characters as written, a longer one as dd/mm/aa. The problem (code page 437)
// when it is no date ("«x» no es una fecha") or one the calendar lacks ("el 31/02/2026 no
// existe"); empty, with card set, otherwise.
std::string SpreadsheetDateProblem(std::string_view typed, std::string& card);
// The date as aaaa-mm-dd, the century of two digits taken nearest to the season; empty when it
// is not a date.
std::string IsoDate(std::string_view cardDate, long season);

// A young bird's ring of a clutch row that does not name its bird in the bird base (another
// breeder's, or too long for a key): "la anilla 34CD-101 es de otro criador".
std::string YoungRingProblem(std::string_view breederNumber, std::string_view token);

// A text field: what does not fit its width.
std::string WidthProblem(std::string_view text, size_t width);

// A parent's ring gives the bird a key of the bird base only with the breeder part before a
// "-": the warning the card shows of its two parents, empty when both are in the genealogy (or
// not given).
std::string RingWarning(const PairRecord& pair);

// What the card editor warns of, most urgent first, each a line for the card ("Aviso: ..."):
// the parents' rings, a clutch's date that is none, failed above the eggs or dead above the
// hatched, more rings than young reared, a young bird's ring of another breeder or too long for
// the base, a card with one parent, a hen on another card of the season, a bird that is the male
// here and the hen there. season is the breeder's season file as it stands, number this card's
// place in it (0 for a card not yet in it); dropped cards count for nothing.
std::vector<std::string> CardWarnings(const PairRecord& pair, std::string_view breederNumber,
                                      const std::vector<PairRecord>& season, long number);
