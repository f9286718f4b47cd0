/*
 * Turns a bird's variety, typed as free Spanish text, into the classes seen at each colour locus
 * and the factors it carries unseen. ReadVariety drives it: Words folds the text into tokens,
 * matches them to the tables and joins two-word phrases; Reader takes the meanings in order, and
 * Observed turns what it gathered into class masks. ReadVariety then compares the carried factors
 * with the visible ones, dropping those that add nothing and refusing those that cannot be. Word
 * order matters, because a marker such as "/" switches Reader from the shown part to the carried
 * part for the rest of the text. A reading that fails carries an error text and no observation.
 */
#include "breeding/colour_variety.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <set>

namespace {

// What a word means. Synonyms share a meaning; a breed and a word that lives only inside
// phrases mean themselves.
enum class M : uint8_t {
  Negro,
  Verde,
  Bronce,
  Gris,
  Bruno,
  Canela,
  Agata,
  Isabela,
  Satine,
  // Reached only through kPhrases, like JaspeSD, JaspeDD, BlancoDominante, BlancoRecesivo and
  // DoubleCarrier: no row of kWords gives them.
  AgataSatine,
  Pastel,
  Opal,
  Onix,
  Feo,
  Topacio,
  Eumo,
  Cobalto,
  Urucum,
  Lutino,
  Albino,
  Jaspe,
  JaspeSD,
  JaspeDD,
  Amarillo,
  Naranja,
  Rojo,
  Marfil,
  Rosa,
  Blanco,
  BlancoDominante,
  BlancoRecesivo,
  Intenso,
  Nevado,
  Mosaico,
  Lipocromo,
  Marker,
  DoubleCarrier,
  Paspartu,
  Possible,
  And,
  Nothing,
  Breed,
  PhraseOnly
};

struct Entry {
  std::string_view word;
  M meaning;
};

// Words are written as Folded leaves them, lower case and without accents ("espanola"), or no
// token would ever equal them. A new word can also make a beginning ambiguous that was accepted
// before: "can" already fits both "canario" and "canela", which differ in meaning.
constexpr Entry kWords[] = {
    {"negro", M::Negro},
    {"verde", M::Verde},
    {"bronce", M::Bronce},
    {"cobre", M::Bronce},
    {"gris", M::Gris},
    {"pizarra", M::Gris},
    {"azul", M::Gris},
    {"bruno", M::Bruno},
    {"canela", M::Canela},
    {"marron", M::Canela},
    {"agata", M::Agata},
    {"isabela", M::Isabela},
    {"isabel", M::Isabela},
    {"isabelino", M::Isabela},
    {"satine", M::Satine},
    {"satinado", M::Satine},
    {"pastel", M::Pastel},
    {"opal", M::Opal},
    {"opalo", M::Opal},
    {"onix", M::Onix},
    {"onyx", M::Onix},
    {"feo", M::Feo},
    {"phaeo", M::Feo},
    {"rubino", M::Feo},
    {"ino", M::Feo},
    {"topacio", M::Topacio},
    {"topaz", M::Topacio},
    {"eumo", M::Eumo},
    {"cobalto", M::Cobalto},
    {"urucum", M::Urucum},
    {"lutino", M::Lutino},
    {"albino", M::Albino},
    {"jaspe", M::Jaspe},
    {"amarillo", M::Amarillo},
    {"naranja", M::Naranja},
    {"rojo", M::Rojo},
    {"marfil", M::Marfil},
    {"rosa", M::Rosa},
    {"blanco", M::Blanco},
    {"plata", M::Blanco},
    {"intenso", M::Intenso},
    {"nevado", M::Nevado},
    {"schimmel", M::Nevado},
    {"mosaico", M::Mosaico},
    {"lipocromo", M::Lipocromo},
    {"lipocromico", M::Lipocromo},
    {"/", M::Marker},
    {"portador", M::Marker},
    {"portadora", M::Marker},
    {"split", M::Marker},
    {"paspartu", M::Paspartu},
    {"posible", M::Possible},
    {"posiblemente", M::Possible},
    {"probable", M::Possible},
    {"y", M::And},
    {"e", M::And},
    {"de", M::Nothing},
    {"del", M::Nothing},
    {"con", M::Nothing},
    {"color", M::Nothing},
    {"canario", M::Nothing},
    {"clasico", M::Nothing},
    {"ancestral", M::Nothing},
    {"melanico", M::Nothing},
    {"macho", M::Nothing},
    {"hembra", M::Nothing},
    {"factor", M::Nothing},
    {"fondo", M::Nothing},
    {"timbrado", M::Breed},
    {"roller", M::Breed},
    {"harzer", M::Breed},
    {"malinois", M::Breed},
    {"waterslager", M::Breed},
    {"gloster", M::Breed},
    {"fife", M::Breed},
    {"border", M::Breed},
    {"lizard", M::Breed},
    {"norwich", M::Breed},
    {"yorkshire", M::Breed},
    {"lancashire", M::Breed},
    {"crest", M::Breed},
    {"giboso", M::Breed},
    {"rizado", M::Breed},
    {"llarguet", M::Breed},
    {"frise", M::Breed},
    {"gibber", M::Breed},
    {"espanola", M::Breed},
    {"raza", M::Breed},
    {"alas", M::PhraseOnly},
    {"ala", M::PhraseOnly},
    {"grises", M::PhraseOnly},
    {"ali", M::PhraseOnly},
    {"grigie", M::PhraseOnly},
    {"sd", M::PhraseOnly},
    {"dd", M::PhraseOnly},
    {"simple", M::PhraseOnly},
    {"dilucion", M::PhraseOnly},
    {"doble", M::PhraseOnly},
    {"dominante", M::PhraseOnly},
    {"recesivo", M::PhraseOnly},
    {"passe", M::PhraseOnly},
    {"partout", M::PhraseOnly},
    {"linea", M::PhraseOnly},
};

struct Abbreviation {
  std::string_view shortWord, word;
};
// Looked up before beginnings of words, so "pas" is pastel although "paspartu" and "passe" begin
// the same way. Each full word must be in kWords, because Understand returns whatever EntryOf
// finds for it and sets no error of its own.
constexpr Abbreviation kAbbreviations[] = {
    {"ag", "agata"},
    {"br", "bruno"},
    {"is", "isabela"},
    {"isa", "isabela"},
    {"neg", "negro"},
    {"ngo", "negro"},
    {"vd", "verde"},
    {"sat", "satine"},
    {"past", "pastel"},
    {"pst", "pastel"},
    {"pas", "pastel"},
    {"op", "opal"},
    {"ox", "onix"},
    {"top", "topacio"},
    {"tpz", "topacio"},
    {"eu", "eumo"},
    {"am", "amarillo"},
    {"ama", "amarillo"},
    {"amar", "amarillo"},
    {"roj", "rojo"},
    {"rj", "rojo"},
    {"mf", "marfil"},
    {"marf", "marfil"},
    {"bl", "blanco"},
    {"bco", "blanco"},
    {"dom", "dominante"},
    {"rec", "recesivo"},
    {"int", "intenso"},
    {"nev", "nevado"},
    {"mos", "mosaico"},
    {"p", "portador"},
    {"pt", "portador"},
    {"port", "portador"},
    {"pos", "posible"},
    {"pp", "paspartu"},
    {"pasepartu", "paspartu"},
    {"paspartou", "paspartu"},
};

struct Phrase {
  std::string_view first, second;
  M meaning;
};
// Pairs are matched on the words of kWords, not on their meanings, so each synonym needs its own
// row ("satine" and "satinado"). Abbreviations are already expanded by then: "bl dom" matches
// blanco dominante.
constexpr Phrase kPhrases[] = {
    {"negro", "bruno", M::Negro},
    {"agata", "satine", M::AgataSatine},
    {"agata", "satinado", M::AgataSatine},
    {"negro", "satine", M::AgataSatine},
    {"negro", "satinado", M::AgataSatine},
    {"alas", "grises", M::Pastel},
    {"ala", "gris", M::Pastel},
    {"ali", "grigie", M::Pastel},
    {"jaspe", "sd", M::JaspeSD},
    {"simple", "dilucion", M::JaspeSD},
    {"jaspe", "dd", M::JaspeDD},
    {"doble", "dilucion", M::JaspeDD},
    {"factor", "rojo", M::Rojo},
    {"blanco", "dominante", M::BlancoDominante},
    {"plata", "dominante", M::BlancoDominante},
    {"blanco", "recesivo", M::BlancoRecesivo},
    {"plata", "recesivo", M::BlancoRecesivo},
    {"doble", "portador", M::DoubleCarrier},
    {"doble", "portadora", M::DoubleCarrier},
    {"passe", "partout", M::Paspartu},
    {"linea", "macho", M::Nothing},
    {"linea", "hembra", M::Nothing},
};

// A word of the variety once understood: what it means, and the words as written (normalised).
struct Word {
  M meaning;
  // The first is quoted in errors, so the user sees what was typed; the second is the table's
  // spelling, used to name a breed in full.
  std::string written, canonical;
};

// The letters of one code point folded: accents dropped, lower case. Empty for a separator.
std::string Folded(char32_t c) {
  if (c < 0x80) {
    if (c >= 'A' && c <= 'Z') return std::string(1, static_cast<char>(c - 'A' + 'a'));
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      return std::string(1, static_cast<char>(c));
    // Blanks, dots, hyphens and other ASCII signs end a word, so "neg." is read as "neg".
    return {};
  }
  static constexpr std::pair<std::u32string_view, char> kFolds[] = {
      {U"áàâäãåÁÀÂÄÃÅ", 'a'}, {U"éèêëÉÈÊË", 'e'}, {U"íìîïÍÌÎÏ", 'i'}, {U"óòôöõÓÒÔÖÕ", 'o'},
      {U"úùûüÚÙÛÜ", 'u'},     {U"ñÑ", 'n'},       {U"çÇ", 'c'},       {U"ÿ", 'y'}};
  for (const auto& [letters, plain] : kFolds)
    if (letters.find(c) != std::u32string_view::npos) return std::string(1, plain);
  // Another letter of another alphabet stays as it is, and is not understood.
  if (c == U'¿' || c == U'¡' || c == U'«' || c == U'»' || c == U'º' || c == U'ª' || c == U'·')
    return {};
  std::string out;
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

// The code points of UTF-8 text; a byte that is not UTF-8 stands for itself (Latin-1).
std::u32string CodePoints(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length of the sequence; 0 marks a byte that cannot begin
    // one. A sequence cut off by the end of the text, or with a wrong continuation byte, is
    // invalid too.
    int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    bool valid = length > 0 && i + length <= s.size();
    for (int k = 1; valid && k < length; ++k)
      valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      // Only this one byte is consumed, and reading resumes at the next. A lone F1 becomes U+00F1,
      // which is ñ in Latin-1, so text in that encoding is still folded properly.
      out += static_cast<char32_t>(b);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For ñ, C3 B1: C3 leaves 3, and 3 shifted by six with 0x31 added is F1.
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += c;
    i += length;
  }
  return out;
}

// The field's first 40 characters as tokens: words, "/" and "posible" for ? and ¿.
std::vector<std::string> Tokens(std::string_view utf8) {
  std::u32string text = CodePoints(utf8);
  // The cut comes after decoding, so it counts characters and cannot split an accented letter in
  // two.
  if (text.size() > 40) text.resize(40);
  std::vector<std::string> tokens;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) tokens.push_back(word);
    word.clear();
  };
  for (char32_t c : text) {
    // These signs are tokens of their own and need no blanks around them: "negro/br" gives
    // "negro", "/", "br".
    if (c == U'/' || c == U'?' || c == U'¿') {
      flush();
      tokens.push_back(c == U'/' ? "/" : "posible");
      continue;
    }
    const std::string folded = Folded(c);
    if (folded.empty())
      flush();
    else
      word += folded;
  }
  flush();
  return tokens;
}

// The pointer leads into the static table, so it stays valid and can be kept in the token list.
// Null when no row has exactly this word.
const Entry* EntryOf(std::string_view word) {
  for (const Entry& e : kWords)
    if (e.word == word) return &e;
  return nullptr;
}

// Two entries mean the same when their meanings are one (a breed or a phrase word only itself).
bool SameMeaning(const Entry& a, const Entry& b) {
  // Breeds share one meaning but are different words, and so are the phrase words; a beginning
  // that fits two of them must count as ambiguous.
  if (a.meaning != b.meaning) return false;
  return (a.meaning != M::Breed && a.meaning != M::PhraseOnly) || a.word == b.word;
}

// A token understood: a word, an abbreviation, or the beginning of words that all mean the same.
const Entry* Understand(const std::string& token, std::string& error) {
  // An exact word wins over a longer one that begins with it: "ala" is itself and not a short form
  // of "alas".
  if (const Entry* e = EntryOf(token)) return e;
  for (const Abbreviation& a : kAbbreviations)
    if (a.shortWord == token) return EntryOf(a.word);
  std::vector<const Entry*> candidates;
  // One or two letters are never completed; they must be a word or an abbreviation. Three are
  // enough when the candidates agree: "por" fits "portador" and "portadora", both markers, and is
  // accepted.
  if (token.size() >= 3)
    for (const Entry& e : kWords)
      if (e.word.size() > token.size() && e.word.substr(0, token.size()) == token)
        candidates.push_back(&e);
  if (candidates.empty()) {
    error = "no entiendo '" + token + "'";
    return nullptr;
  }
  bool one = true;
  for (const Entry* e : candidates) one = one && SameMeaning(*e, *candidates.front());
  if (one) return candidates.front();
  // The set puts the choices in alphabetical order: "can" gives "no entiendo 'can': puede ser
  // canario o canela".
  std::set<std::string_view> words;
  for (const Entry* e : candidates) words.insert(e->word);
  error = "no entiendo '" + token + "': puede ser ";
  bool first = true;
  for (std::string_view w : words) {
    if (!first) error += " o ";
    error += w;
    first = false;
  }
  return nullptr;
}

// The words of the variety, phrases joined; false with the first word not understood.
bool Words(std::string_view utf8, std::vector<Word>& words, std::string& error) {
  // Every token is resolved before any phrase is looked for, since a phrase may be written with
  // abbreviations in either place. The text as typed is kept beside the entry for the messages.
  std::vector<std::pair<std::string, const Entry*>> tokens;
  for (const std::string& t : Tokens(utf8)) {
    const Entry* e = Understand(t, error);
    if (!e) return false;
    tokens.push_back({t, e});
  }
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Entry& e = *tokens[i].second;
    if (i + 1 < tokens.size()) {
      const Phrase* phrase = nullptr;
      // Only neighbours join. In "ágata/satiné" the "/" stands between the two words, so they stay
      // a shown ágata and a carried satiné, while "ágata satiné" is a single type.
      for (const Phrase& p : kPhrases)
        if (p.first == e.word && p.second == tokens[i + 1].second->word) phrase = &p;
      if (phrase) {
        words.push_back({phrase->meaning, tokens[i].first + " " + tokens[i + 1].first,
                         std::string(phrase->first) + " " + std::string(phrase->second)});
        // Skips the second word of the phrase, which must not be read again by itself.
        ++i;
        continue;
      }
    }
    // What remains here found no partner, so a lone "doble" or "dominante" stops the reading.
    if (e.meaning == M::PhraseOnly) {
      if (e.word == "dominante" || e.word == "recesivo")
        error = "no entiendo '" + std::string(e.word) + "' sin 'blanco' delante";
      else
        error = "no entiendo '" + tokens[i].first + "'";
      return false;
    }
    words.push_back({e.meaning, tokens[i].first, std::string(e.word)});
  }
  return true;
}

// The values index kTypeNames, kTypeBrown and kTypeDilute, so the four must keep the same order.
enum Type { kNegro, kBruno, kCanela, kAgata, kIsabela, kSatine, kAgataSatine };
constexpr const char* kTypeNames[] = {"negro",   "bruno",  "canela",      "ágata",
                                      "isabela", "satiné", "ágata satiné"};
// The alleles a type shows at B and D; -1: unseen.
constexpr int kTypeBrown[] = {0, 1, 1, 0, 1, 1, 0};
// Canela is the one type with an unseen entry: it shows brown, but may be bruno (0 here) or
// isabela (1). That is why it is refused once a Z factor is to be noted as carried.
constexpr int kTypeDilute[] = {0, 0, -1, 1, 1, 2, 2};
// The position is the class at the red locus, as Observed writes it directly: 0 yellow, 1 orange,
// 2 red.
constexpr const char* kGroundNames[] = {"amarillo", "naranja", "rojo"};
constexpr const char* kCategoryNames[] = {"intenso", "nevado", "mosaico"};
// Ordered from vague to exact, because SetWhite keeps the larger value when a plain "blanco" is
// made precise.
enum White { kNoWhite, kSomeWhite, kDominant, kRecessive };

// A factor that may be carried on a Z: the alleles put in and its name.
struct ZFactor {
  M meaning;
  // One allele for each Z locus; 0 means the factor puts nothing there, not that it puts the wild
  // allele. This lets several factors be merged into one chromosome.
  std::array<uint8_t, kZLoci> put;
  const char* name;
};
constexpr ZFactor kZFactors[] = {
    {M::Bruno, {1, 0, 0, 0, 0}, "bruno"},
    {M::Agata, {0, 1, 0, 0, 0}, "ágata"},
    {M::Satine, {1, 2, 0, 0, 0}, "satiné"},
    {M::Isabela, {1, 1, 0, 0, 0}, "isabela"},
    {M::AgataSatine, {0, 2, 0, 0, 0}, "ágata satiné"},
    {M::Pastel, {0, 0, 1, 0, 0}, "pastel"},
    {M::Marfil, {0, 0, 0, 1, 0}, "marfil"},
    {M::Mosaico, {0, 0, 0, 0, 1}, "mosaico"},
};

// A factor carried on an autosome: its locus, allele and name.
struct AutosomalFactor {
  M meaning;
  int locus;
  uint8_t allele;
  const char* name;
};
// "Blanco" alone in the carried part is taken as recessive white. Both rows have the same name, so
// AutosomalName gives one answer whichever it meets first.
constexpr AutosomalFactor kAutosomalFactors[] = {
    {M::Blanco, kRecessiveWhite, 1, "blanco recesivo"},
    {M::BlancoRecesivo, kRecessiveWhite, 1, "blanco recesivo"},
    {M::Opal, kOpal, 1, "opal"},
    {M::Onix, kOpal, 2, "ónix"},
    {M::Feo, kPhaeo, 1, "feo"},
    {M::Topacio, kPhaeo, 2, "topacio"},
    {M::Eumo, kEumo, 1, "eumo"},
    {M::Cobalto, kCobalt, 1, "cobalto"},
    {M::Urucum, kUrucum, 1, "urucum"},
};
const char* AutosomalName(int locus, uint8_t allele) {
  for (const AutosomalFactor& f : kAutosomalFactors)
    if (f.locus == locus && f.allele == allele) return f.name;
  return "";
}

constexpr const char* kCanelaError =
    "con 'canela' no se sabe si es bruno o isabela: escribe el tipo para anotar portadores";

// What the words say, gathered as they come.
struct Reader {
  // Held by reference: the rules given to ReadVariety must outlive the Reader.
  const VarietyRules& rules;
  std::string error{};
  std::vector<std::string> warnings{};
  int type = -1, ground = -1, category = -1, jaspe = 0;  // jaspe: 1 SD, 2 DD, 3 either
  bool ivory = false, pastel = false, carriedPart = false, possible = false, doubleCarrier = false;
  bool trans = false;
  White white = kNoWhite;
  // Both bits together, 3, are the compound of the two mutants, and Observed uses that number
  // directly as the class: "opal ónix" gives 1 | 2 = 3.
  uint8_t opal = 0, phaeo = 0;  // bits: 1 the first mutant, 2 the second
  bool eumo = false, cobalt = false, urucum = false;
  std::vector<CarriedChromosome> carriedZ{};
  bool zOpen = false;  // the last carried Z takes the next Z factor
  // Indexed by locus minus kZLoci; 0 means nothing is carried there.
  std::array<uint8_t, kLoci - kZLoci> carried{};

  void Fail(const std::string& text) {
    // The first error stays. Reading goes on after it, so later contradictions, often only
    // consequences of the first, do not replace it.
    if (error.empty()) error = text;
  }
  void SetType(int t) {
    if (type < 0)
      type = t;
    else if (type != t)
      Fail(std::string("dos tipos a la vez: ") + kTypeNames[type] + " y " + kTypeNames[t]);
  }
  void SetGround(int g) {
    if (ground < 0)
      ground = g;
    else if (ground != g)
      Fail(std::string("dos colores de fondo a la vez: ") + kGroundNames[ground] + " y " +
           kGroundNames[g]);
  }
  void SetWhite(White w) {
    // "Gris" or "blanco" may come before or after the exact kind: the exact one replaces it here,
    // and a later vague word is ignored by the branch below.
    if (white == kNoWhite || white == kSomeWhite)
      white = std::max(white, w);
    else if (w != kSomeWhite && w != white)
      Fail("dos colores de fondo a la vez: blanco dominante y blanco recesivo");
  }
  void SetCategory(int c) {
    if (category < 0)
      category = c;
    else if (category != c)
      Fail(std::string("dos categorías a la vez: ") + kCategoryNames[category] + " y " +
           kCategoryNames[c]);
  }
  void SetJaspe(int j) {
    // A plain "jaspe" is 3 until something more exact comes. "Jaspe simple dilución" arrives as 3
    // and then 1, and ends as 1; a plain "jaspe" after SD leaves it at 1.
    if (jaspe == 0 || jaspe == 3)
      jaspe = j == 3 && jaspe ? jaspe : j;
    else if (j != 3 && j != jaspe)
      Fail("dos jaspes a la vez: jaspe SD y jaspe DD");
  }

  // A word of what the bird shows; false when it is no such word.
  bool Shows(M m) {
    switch (m) {
      case M::Negro:
        SetType(kNegro);
        return true;
      case M::Verde:
        SetType(kNegro);
        SetGround(0);
        return true;
      case M::Bronce:
        SetType(kNegro);
        SetGround(2);
        return true;
      case M::Gris:
        SetType(kNegro);
        SetWhite(kSomeWhite);
        return true;
      case M::Bruno:
        SetType(kBruno);
        return true;
      case M::Canela:
        SetType(kCanela);
        return true;
      case M::Agata:
        SetType(kAgata);
        return true;
      case M::Isabela:
        SetType(kIsabela);
        return true;
      case M::Satine:
        SetType(kSatine);
        return true;
      case M::AgataSatine:
        SetType(kAgataSatine);
        return true;
      case M::Pastel:
        pastel = true;
        return true;
      case M::Opal:
        opal |= 1;
        return true;
      case M::Onix:
        opal |= 2;
        return true;
      case M::Feo:
        phaeo |= 1;
        return true;
      case M::Topacio:
        phaeo |= 2;
        return true;
      case M::Eumo:
        eumo = true;
        return true;
      case M::Cobalto:
        cobalt = true;
        return true;
      case M::Urucum:
        urucum = true;
        return true;
      case M::Lutino:
        // No type is set, so Observed leaves the brown and dilute loci unseen: a lutino does not
        // tell which melanin it hides.
        phaeo |= 1;
        SetGround(0);
        return true;
      case M::Albino:
        phaeo |= 1;
        SetWhite(kSomeWhite);
        return true;
      case M::Jaspe:
        SetJaspe(3);
        return true;
      case M::JaspeSD:
        SetJaspe(1);
        return true;
      case M::JaspeDD:
        SetJaspe(2);
        return true;
      case M::Amarillo:
        SetGround(0);
        return true;
      case M::Naranja:
        SetGround(1);
        return true;
      case M::Rojo:
        SetGround(2);
        return true;
      case M::Marfil:
        ivory = true;
        return true;
      case M::Rosa:
        SetGround(2);
        ivory = true;
        return true;
      case M::Blanco:
        SetWhite(kSomeWhite);
        return true;
      case M::BlancoDominante:
        SetWhite(kDominant);
        return true;
      case M::BlancoRecesivo:
        SetWhite(kRecessive);
        return true;
      case M::Intenso:
        SetCategory(0);
        return true;
      case M::Nevado:
        SetCategory(1);
        return true;
      case M::Mosaico:
        SetCategory(2);
        return true;
      case M::Lipocromo:
        return true;
      default:
        return false;
    }
  }

  // A word of the carried part.
  void Carries(const Word& w) {
    for (const ZFactor& f : kZFactors) {
      // When the mosaic is not sex-linked it is passed over here and ends in the switch below,
      // where it is read as a category the bird shows.
      if (f.meaning != w.meaning || (f.meaning == M::Mosaico && !rules.mosaicSexLinked)) continue;
      // A merely possible factor is dropped, not noted. The flag is spent on the next Z or
      // autosomal factor only: in "/posible bruno ágata" bruno is left out and ágata is kept.
      if (possible) {
        possible = false;
        return;
      }
      // Factors written in a row share one Z: "/bruno ágata" gives a single chromosome with brown
      // 1 and dilute 1. "/bruno y ágata" or "/bruno /ágata" closes the first, and ágata opens a
      // second.
      if (!zOpen) carriedZ.emplace_back();
      zOpen = true;
      for (int l = 0; l < kZLoci; ++l)
        if (f.put[l]) carriedZ.back().put[l] = f.put[l];
      carriedZ.back().factors.push_back(f.name);
      return;
    }
    for (const AutosomalFactor& f : kAutosomalFactors) {
      if (f.meaning != w.meaning) continue;
      // An autosomal factor also closes the open Z, so Z factors on either side of it go on
      // different chromosomes.
      zOpen = false;
      if (possible) {
        possible = false;
        return;
      }
      uint8_t& slot = carried[f.locus - kZLoci];
      // Two different mutants of one locus, such as opal and ónix, would take up both chromosomes
      // and be visible as the compound. Naming the same one twice is harmless.
      if (slot && slot != f.allele)
        Fail(std::string("no se puede ser portador de ") + AutosomalName(f.locus, slot) + " y de " +
             f.name + " a la vez: juntos se ven");
      slot = f.allele;
      return;
    }
    switch (w.meaning) {
      case M::Canela:
        return Fail(kCanelaError);
      case M::Amarillo:
      case M::Naranja:
      case M::Rojo:
      case M::Rosa:
      case M::Intenso:
      case M::Nevado:
      case M::Mosaico:
      case M::Lipocromo:
        // Ground and category words after the marker still describe what the bird shows:
        // "negro/bruno amarillo" is a yellow-ground bird carrying bruno.
        Shows(w.meaning);
        return;
      default:
        return Fail("no se puede ser portador de '" + w.written + "'");
    }
  }

  void Take(const Word& w) {
    switch (w.meaning) {
      case M::Marker:
        carriedPart = true;
        zOpen = false;
        return;
      case M::DoubleCarrier:
        carriedPart = doubleCarrier = true;
        zOpen = false;
        return;
      case M::Paspartu:
        carriedPart = trans = true;
        zOpen = false;
        // Paspartu means bruno on one Z and ágata on the other, so both chromosomes are written
        // out here and the phase is known.
        carriedZ.push_back({{1, 0, 0, 0, 0}, {"bruno"}});
        carriedZ.push_back({{0, 1, 0, 0, 0}, {"ágata"}});
        return;
      case M::Possible:
        possible = true;
        return;
      case M::And:
        zOpen = false;
        return;
      case M::Nothing:
        return;
      case M::Breed:
        warnings.push_back("'" + w.canonical + "' es una raza, no un color: no se tiene en cuenta");
        return;
      default:
        break;
    }
    if (carriedPart)
      Carries(w);
    else
      Shows(w.meaning);
  }
};

// A mask has one bit for each class of a locus; this is the mask that admits one class alone.
uint8_t One(int cls) {
  return static_cast<uint8_t>(1u << cls);
}

// What the words say of each locus.
ColourObservation Observed(const Reader& r) {
  ColourObservation o = Unseen();
  // Only feo by itself, not topacio or the compound, counts as hiding the melanin. Then an
  // unwritten opal or pastel stays unseen instead of being ruled out.
  const bool typed = r.type >= 0, feo = r.phaeo == 1;
  if (typed) {
    o[kBrown] = One(kTypeBrown[r.type]);
    if (kTypeDilute[r.type] >= 0) o[kDilute] = One(kTypeDilute[r.type]);
  }
  // A factor not written is taken as absent where the melanin shows it would be seen.
  const auto factor = [&](int locus, int cls, bool wildWhenAbsent) {
    // The number given is the class, except for a jaspe of unstated kind, where 3 becomes the two
    // classes 1 and 2. For opal and phaeo 3 remains class 3, the compound.
    if (cls > 0)
      o[locus] = static_cast<uint8_t>(cls == 3 && locus == kJaspe ? One(1) | One(2) : One(cls));
    else if (wildWhenAbsent)
      o[locus] = One(0);
  };
  factor(kPastel, r.pastel, typed && !feo);
  factor(kOpal, r.opal, typed && !feo);
  factor(kEumo, r.eumo, typed && !feo);
  factor(kCobalt, r.cobalt, typed && !feo);
  factor(kUrucum, r.urucum, typed && !feo);
  factor(kJaspe, r.jaspe, typed && !feo);
  factor(kPhaeo, r.phaeo, typed);
  if (r.white == kDominant) {
    o[kDominantWhite] = One(1);
    o[kRecessiveWhite] = One(0);
  } else if (r.white == kRecessive) {
    // Dominant white is left unseen, since a recessive white bird may have it without showing it.
    // A white of unstated kind says nothing of either locus or of the ground.
    o[kRecessiveWhite] = One(1);
  } else if (r.white == kNoWhite && (r.ground >= 0 || r.ivory)) {
    o[kDominantWhite] = One(0);
    o[kRecessiveWhite] = One(0);
    // "Marfil" with no ground named leaves ground at -1, which is read as yellow, class 0.
    o[kRed] = One(std::max(r.ground, 0));
    o[kIvory] = One(r.ivory);
  }
  // Mosaico leaves the intensive locus unseen, while intenso is class 1 and nevado class 0.
  if (r.category == 0 || r.category == 1) o[kIntensive] = One(r.category == 0);
  if (r.rules.mosaicSexLinked && r.category >= 0) o[kMosaic] = One(r.category == 2);
  return o;
}

std::string Joined(const std::vector<std::string>& parts, const char* between) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : between) + p;
  return out;
}

}  // namespace

uint8_t VisibleZAllele(const ColourObservation& seen, int locus) {
  const uint8_t mask = seen[locus];
  // 0 is returned both for the wild allele and for a locus that is unseen or leaves several
  // classes open. Callers that compare it with a mutant allele need not tell these apart.
  if (mask == AllClasses(locus) || (mask & (mask - 1)) != 0) return 0;
  return static_cast<uint8_t>(std::countr_zero(mask));
}

bool PhaseIsOpen(const VarietyReading& reading) {
  // Two carried chromosomes were named but nothing said that they are the two different Z of the
  // bird; "doble portador" and "paspartu" do say so.
  return reading.carriedZ.size() == 2 && !reading.trans;
}

VarietyReading ReadVariety(std::string_view utf8, Sex sex, const VarietyRules& rules) {
  VarietyReading out;
  std::vector<Word> words;
  std::string error;
  if (!Words(utf8, words, error)) {
    out.error = error;
    return out;
  }
  Reader r{rules};
  for (const Word& w : words) r.Take(w);
  // "doble portador bruno ágata": the two factors named are the two Z.
  if (r.doubleCarrier && r.carriedZ.size() == 1 && r.carriedZ[0].factors.size() == 2) {
    // A copy, because clear() destroys the original. Each factor's alleles are fetched again from
    // the table by name, since the merged chromosome no longer tells which allele came from which
    // factor.
    const CarriedChromosome both = r.carriedZ[0];
    r.carriedZ.clear();
    for (const std::string& name : both.factors)
      for (const ZFactor& f : kZFactors)
        if (name == f.name) r.carriedZ.push_back({f.put, {name}});
  }
  if (r.doubleCarrier) r.trans = true;
  // Yellow is allowed beside white and has no effect, as Observed reads the ground only when no
  // white was named.
  if (r.white != kNoWhite && (r.ground == 1 || r.ground == 2 || r.ivory))
    r.Fail("blanco y otro color de fondo a la vez");
  out.seen = Observed(r);

  // Ivory (and the sex-linked mosaic) far along the chain goes on the first carried Z.
  const auto farOnly = [](const CarriedChromosome& c) {
    return !c.put[kBrown] && !c.put[kDilute] && !c.put[kPastel];
  };
  const auto first = std::find_if_not(r.carriedZ.begin(), r.carriedZ.end(), farOnly);
  if (first != r.carriedZ.end()) {
    for (auto it = r.carriedZ.begin(); it != r.carriedZ.end();) {
      if (it == first || !farOnly(*it)) {
        ++it;
        continue;
      }
      for (int l = 0; l < kZLoci; ++l)
        if (it->put[l]) first->put[l] = it->put[l];
      first->factors.insert(first->factors.end(), it->factors.begin(), it->factors.end());
      it = r.carriedZ.erase(it);
    }
  }
  // A carried Z that is the visible one, and a carried allele that shows, add nothing.
  for (auto it = r.carriedZ.begin(); it != r.carriedZ.end();) {
    bool same = true;
    // Loci where the carried Z puts nothing do not count. On a bruno, "/bruno" is dropped, but
    // "/isabela" (brown 1, dilute 1) stays, because its dilute allele is not visible.
    for (int l = 0; l < kZLoci; ++l)
      if (it->put[l] && it->put[l] != VisibleZAllele(out.seen, l)) same = false;
    if (!same) {
      ++it;
      continue;
    }
    r.warnings.push_back("'/" + Joined(it->factors, " ") + "' no añade nada: ya se ve");
    it = r.carriedZ.erase(it);
  }
  for (int l = kZLoci; l < kLoci; ++l) {
    uint8_t& allele = r.carried[l - kZLoci];
    const uint8_t mask = out.seen[l];
    // Nothing to reconcile when the locus is unseen or visibly wild; in both cases the factor can
    // really be carried.
    if (!allele || mask == AllClasses(l) || mask == One(0)) continue;
    // The classes that hold the allele: the mutant on both, or in the compound.
    const uint8_t holding = l == kOpal || l == kPhaeo ? One(allele) | One(3) : One(1);
    // A shown opal has mask 0b0010. Carried opal is held by classes 1 and 3, 0b1010, which covers
    // it, so it only warns. Carried ónix is held by 2 and 3, 0b1100, which does not, so it fails.
    if ((mask & holding) == mask) {
      r.warnings.push_back(std::string("'/") + AutosomalName(l, allele) +
                           "' no añade nada: ya se ve");
    } else {
      static constexpr const char* kShown[2][3] = {{"opal", "ónix", "opal-ónix"},
                                                   {"feo", "topacio", "feo-topacio"}};
      // The mask has a single bit here, and class 1 is the first name: 0b0010 gives 1 - 1 = 0,
      // "opal".
      const int shown = std::countr_zero(mask) - 1;
      r.Fail(std::string("con ") + kShown[l == kPhaeo][shown] +
             " a la vista no se puede ser portador de " + AutosomalName(l, allele));
    }
    // Clears the slot in the Reader itself through the reference, so the factor does not reach the
    // result.
    allele = 0;
  }
  if (!r.carriedZ.empty()) {
    std::vector<std::string> names;
    for (const CarriedChromosome& c : r.carriedZ)
      names.insert(names.end(), c.factors.begin(), c.factors.end());
    // These checks come after the redundant chromosomes are gone, so a hen written "bruno /bruno"
    // gets the warning and not the error.
    if (r.type == kCanela) r.Fail(kCanelaError);
    if (sex == Sex::Hen)
      r.Fail("una hembra no puede ser portadora de " + Joined(names, ", ") +
             ": es un factor ligado al sexo");
    if (r.carriedZ.size() > 2)
      r.Fail(
          "no se sabe cómo van esos portadores en los dos cromosomas Z: escribe juntos los "
          "que van juntos");
  }
  // Warnings are handed over even when the reading fails below.
  out.warnings = r.warnings;
  if (!r.error.empty()) {
    out.error = r.error;
    // Leaves no half-read observation beside an error; the carried fields have not been filled
    // yet.
    out.seen = Unseen();
    return out;
  }
  out.carriedZ = r.carriedZ;
  // Checked again because one of the two chromosomes may have been dropped as already visible, and
  // a single one has no phase.
  out.trans = r.trans && r.carriedZ.size() == 2;
  out.carried = r.carried;
  return out;
}
