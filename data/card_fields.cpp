/*
 * Checks and converts what is typed into a pair's card: years, counts, dates, rings and field
 * widths. The functions named Problem return a message in code page 437, or an empty string when
 * there is nothing to object to, and blank input counts as no problem. Dates pass through two
 * stages, DateForm for the way they are written and DateParts for the calendar, which lets
 * messages tell a malformed date from an impossible one. CardWarnings runs these checks over a
 * whole card and then compares its parents with the rest of the season.
 */
#include "data/card_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/bird_base.h"
#include "data/text_field.h"
#include "text/cp437.h"

namespace {

// «text», as a problem quotes what was given.
std::string Quoted(std::string_view text) {
  return Tx("«") + std::string(text) + Tx("»");
}

bool LeapYear(int year, int digits) {
  // Of two digits, the century is not known: 1904 to 2096 all leap every four years.
  return digits == 2 ? year % 4 == 0 : (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Day, month and year of a card's date: digits separated by "/", "-" or "."; false when it is
// not written as a date.
bool DateForm(std::string_view date, int& day, int& month, int& year, int& yearDigits) {
  const std::string d = TrimBoth(date);
  int parts[3] = {0, 0, 0}, digits[3] = {0, 0, 0}, k = 0;
  for (char c : d) {
    if (c >= '0' && c <= '9') {
      // Stopping at four digits also keeps the number far from overflowing; the stricter limit for
      // day and month is applied after the loop.
      if (digits[k] == 4) return false;
      parts[k] = parts[k] * 10 + (c - '0');
      ++digits[k];
    } else if ((c == '/' || c == '-' || c == '.') && k < 2 && digits[k] > 0) {
      ++k;
    } else {
      return false;
    }
  }
  if (k != 2 || digits[0] > 2 || digits[1] > 2 || (digits[2] != 2 && digits[2] != 4)) return false;
  // The results are written only for a well-formed date: "5-3.26" gives 5, 3, 26 and two year
  // digits, as separators may be mixed.
  day = parts[0], month = parts[1], year = parts[2], yearDigits = digits[2];
  return true;
}

// The same, true only for a day the calendar has.
bool DateParts(std::string_view date, int& day, int& month, int& year, int& yearDigits) {
  if (!DateForm(date, day, month, year, yearDigits)) return false;
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested first because it indexes the table. February has 29 days there, and the
  // next line refuses the 29th in common years.
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  return !(month == 2 && day == 29 && !LeapYear(year, yearDigits));
}

}  // namespace

bool IsParentYear(std::string_view text) {
  const double year = NumericValue(text);
  return year > 1000 && year < 3000;
}

std::string ParentYearProblem(std::string_view text) {
  const std::string year = TrimBoth(text);
  if (year.empty() || IsParentYear(year)) return {};
  return Quoted(year) + Tx(" no es un año de nacimiento (de 1001 a 2999)");
}

int16_t CardCount(std::string_view text) {
  const double v = std::nearbyint(NumericValue(text));  // halves to the even neighbour
  // Written as a negated comparison so that a NaN also ends here. Both limits are applied before
  // the cast, which is undefined for a value out of range: 40000 gives 32767.
  if (!(v >= std::numeric_limits<int16_t>::min())) return std::numeric_limits<int16_t>::min();
  if (v > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(v);
}

std::string CountProblem(std::string_view text) {
  const std::string v = TrimBoth(text);
  if (v.empty()) return {};
  const bool digits = v.find_first_not_of("0123456789", v[0] == '-' ? 1 : 0) == std::string::npos;
  // The order protects std::stol, which throws on a lone "-" and on numbers too large for a long.
  // Six characters are enough for "-32768".
  if (digits && v != "-" && v.size() <= 6 && std::stol(v) >= -32768 && std::stol(v) <= 32767)
    return {};
  return Quoted(v) + Tx(" no es un número de -32768 a 32767");
}

std::string DateProblem(std::string_view date) {
  const std::string d = TrimBoth(date);
  int day, month, year, digits;
  if (d.empty() || DateParts(d, day, month, year, digits)) return {};
  // "30/2/2026" is well formed, so it is reported as a day that does not exist, while "30/2" is
  // reported as no date.
  if (DateForm(d, day, month, year, digits)) return Tx("la fecha ") + d + Tx(" no existe");
  return Quoted(d) + Tx(" no es una fecha (día/mes/año)");
}

std::string SpreadsheetDateProblem(std::string_view typed, std::string& card) {
  std::string d = TrimBoth(typed);
  // Cleared first, so card is left empty for blank input and whenever a problem is returned.
  card.clear();
  if (d.empty()) return {};
  // aaaa-mm-dd as d/m/aaaa.
  if (d.size() >= 8 && d.size() <= 10 && d[4] == '-' &&
      std::all_of(d.begin(), d.begin() + 4, [](char c) { return c >= '0' && c <= '9'; })) {
    // "2026-3-5" is turned into "5/3/2026" here, so that the same two checks serve both ways of
    // writing. No day has four digits, so the two cannot be confused.
    const size_t second = d.find('-', 5);
    if (second != std::string::npos)
      d = d.substr(second + 1) + "/" + d.substr(5, second - 5) + "/" + d.substr(0, 4);
  }
  int day, month, year, digits;
  if (!DateForm(d, day, month, year, digits))
    return Quoted(TrimBoth(typed)) + Tx(" no es una fecha (día/mes/año)");
  if (!DateParts(d, day, month, year, digits))
    return Tx("el ") + TrimBoth(typed) + Tx(" no existe");
  // Up to eight characters are kept as typed, such as "5/3/2026". A reordered date differs from
  // what was typed, so "2026-3-5" goes on to become "05/03/26", as does "05/03/2026" for its
  // length.
  if (d.size() <= 8 && d == TrimBoth(typed)) {
    card = d;  // as written
    return {};
  }
  const auto two = [](int v) {
    return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
  };
  card = two(day) + "/" + two(month) + "/" + two(year % 100);
  return {};
}

std::string IsoDate(std::string_view cardDate, long season) {
  int day, month, year, digits;
  if (!DateParts(cardDate, day, month, year, digits)) return {};
  if (digits == 2) {
    // The year ending in these two digits nearest to the season.
    long best = year + season - season % 100;
    for (long candidate : {best - 100, best + 100})
      if (std::labs(candidate - season) < std::labs(best - season)) best = candidate;
    year = static_cast<int>(best);
  }
  // With the century now settled, the leap rule is applied in full: "29/2/00" passed with two
  // digits, but has no date if the year turns out to be 1900.
  if (month == 2 && day == 29 && !LeapYear(year, 4)) return {};
  const auto two = [](int v) {
    return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
  };
  // Four digits are all the form below can hold; a year outside them would lose its sign or
  // leading digits.
  if (year < 0 || year > 9999) return {};
  return two(year / 100) + two(year % 100) + "-" + two(month) + "-" + two(day);
}

std::string YoungRingProblem(std::string_view breederNumber, std::string_view token) {
  switch (CheckYoungRing(breederNumber, token)) {
    case YoungRingFault::OtherBreeder:
      return Tx("la anilla ") + std::string(token) + Tx(" es de otro criador");
    case YoungRingFault::TooLong:
      return Tx("la anilla ") + std::string(token) + Tx(" es demasiado larga para la base");
    default:
      return {};
  }
}

std::string WidthProblem(std::string_view text, size_t width) {
  // Trailing blanks are free, but leading ones take up room and count towards the width.
  const std::string v = TrimRight(text);
  if (v.size() <= width) return {};
  return Quoted(v) + Tx(" no cabe (") + std::to_string(width) + Tx(" caracteres como mucho)");
}

std::string RingWarning(const PairRecord& pair) {
  const auto lost = [](const ParentEntry& e) {
    // A parent is reported when its ring has text but yields no key; an empty ring gives no
    // warning.
    return !Trimmed(e.ring).empty() && AdultBirdKey(e.ring, e.year).empty();
  };
  const bool male = lost(pair.male), female = lost(pair.female);
  if (male && female) return Tx("Aviso: anillas sin \"-\": no entran en la genealogía");
  if (male) return Tx("Aviso: anilla del macho sin \"-\": no entra en la genealogía");
  if (female) return Tx("Aviso: anilla de la hembra sin \"-\": no entra en la genealogía");
  return {};
}

namespace {

std::string Clutch(size_t k) {
  return Tx("Aviso: puesta ") + std::to_string(k + 1) + ": ";
}

std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    // Without a further blank, find returns npos and min cuts it to the end of the text. Runs of
    // blanks yield no empty tokens.
    const size_t end = std::min(text.find(' ', i), text.size());
    tokens.push_back(text.substr(i, end - i));
    i = end;
  }
  return tokens;
}

}  // namespace

std::vector<std::string> CardWarnings(const PairRecord& pair, std::string_view breederNumber,
                                      const std::vector<PairRecord>& season, long number) {
  std::vector<std::string> out;
  if (std::string ring = RingWarning(pair); !ring.empty()) out.push_back(ring);
  for (size_t k = 0; k < 7; ++k) {
    const LayingEntry& c = pair.clutches[k];
    if (IsClutchEmpty(c)) continue;
    if (std::string date = DateProblem(Whole(c.date)); !date.empty())
      out.push_back(Clutch(k) + date);
    if (c.failed > c.eggs)
      out.push_back(Clutch(k) + Tx("más fallados (") + std::to_string(c.failed) +
                    Tx(") que huevos (") + std::to_string(c.eggs) + ")");
    if (c.dead > c.hatched)
      out.push_back(Clutch(k) + Tx("más bajas (") + std::to_string(c.dead) + Tx(") que nacidos (") +
                    std::to_string(c.hatched) + ")");
    // The field is taken at its fixed 50 characters rather than as a terminated string; a leading
    // zero byte stands for no rings.
    const std::vector<std::string_view> rings = Tokens(
        c.rings[0] == '\0' ? std::string_view() : TrimRightView(std::string_view(c.rings, 50)));
    // Held at zero when more died than hatched, which has its own warning above. With 4 hatched
    // and 1 dead, 3 were reared, so a fourth ring is reported; fewer rings than reared birds are
    // accepted.
    const long reared = std::max(0, c.hatched - c.dead);
    if (static_cast<long>(rings.size()) > reared)
      out.push_back(Clutch(k) + std::to_string(rings.size()) +
                    (rings.size() == 1 ? Tx(" anilla para ") : Tx(" anillas para ")) +
                    std::to_string(reared) +
                    (reared == 1 ? Tx(" cría criada") : Tx(" crías criadas")));
    for (std::string_view token : rings)
      if (std::string ring = YoungRingProblem(breederNumber, token); !ring.empty())
        out.push_back(Clutch(k) + ring);
  }
  const bool male = !TrimBoth(Whole(pair.male.ring)).empty();
  const bool hen = !TrimBoth(Whole(pair.female.ring)).empty();
  if (male != hen)
    out.push_back(male ? Tx("Aviso: la ficha tiene macho y le falta la hembra")
                       : Tx("Aviso: la ficha tiene hembra y le falta el macho"));
  const std::string maleKey = AdultBirdKey(pair.male.ring, pair.male.year);
  const std::string henKey = AdultBirdKey(pair.female.ring, pair.female.year);
  for (size_t i = 0; i < season.size(); ++i) {
    // The season may contain the card being checked, recognised by its number counted from 1;
    // without this skip it would clash with itself. Dropped pairs do not count.
    if (static_cast<long>(i) + 1 == number || season[i].status == Dropped) continue;
    const std::string otherMale = AdultBirdKey(season[i].male.ring, season[i].male.year);
    const std::string otherHen = AdultBirdKey(season[i].female.ring, season[i].female.year);
    const std::string where = Tx(" en la pareja ") + std::to_string(i + 1);
    // A male may have several hens in a season; a hen has one male.
    if (!henKey.empty() && henKey == otherHen)
      out.push_back(Tx("Aviso: la hembra está también") + where);
    // The tests for an empty key matter because two birds without a key would otherwise compare
    // equal and be reported as the same one.
    if (!henKey.empty() && henKey == otherMale)
      out.push_back(Tx("Aviso: la hembra figura como macho") + where);
    if (!maleKey.empty() && maleKey == otherHen)
      out.push_back(Tx("Aviso: el macho figura como hembra") + where);
  }
  return out;
}
