/*
 * Checks how variety words become evidence about each locus. ReadVariety takes the words and the
 * sex; in its reading, seen holds a bit mask per locus of the classes the bird may be in, while
 * carriedZ and carried hold the declared hidden factors. One bit set means the class is known, and
 * AllClasses means that the words do not tell. An error leaves the reading blank, whereas a
 * warning leaves it in use. PhaseIsOpen then tells whether two carried chromosomes still need
 * their phase from elsewhere.
 */
#include "breeding/colour_variety.h"

#include <gtest/gtest.h>

namespace {

// The mask for one known class: class 0, the factor not showing, is 1, class 1 is 2, class 2 is 4.
// Masks join with |, so "one or two doses" is 2 | 4 = 6. The result has eight bits, so cls must
// stay within 0 to 7.
uint8_t One(int cls) {
  return static_cast<uint8_t>(1u << cls);
}

}  // namespace

TEST(ColourVariety, ErrorsStopTheVarietyBeingUsed) {
  struct Case {
    const char* variety;
    Sex sex;
    const char* error;
  };
  // Messages quote words after clean-up: lower case, no accents, abbreviations written out, so
  // "rec." comes back as 'recesivo'. Verde stands for negro on a yellow ground, which is why it
  // clashes with bruno as a type and with factor rojo as a ground. Three separate sex-linked
  // carriers are refused because a cock has just two Z to put them on. Opal and ónix share a
  // locus, so a bird showing opal has no copy left for ónix.
  const Case cases[] = {
      {"Verde pintón", Sex::Male, "no entiendo 'pinton'"},
      {"Cob", Sex::Male, "no entiendo 'cob': puede ser cobalto o cobre"},
      {"Can", Sex::Male, "no entiendo 'can': puede ser canario o canela"},
      {"Amarillo dominante", Sex::Male, "no entiendo 'dominante' sin 'blanco' delante"},
      {"Amarillo rec.", Sex::Male, "no entiendo 'recesivo' sin 'blanco' delante"},
      {"Verde alas", Sex::Male, "no entiendo 'alas'"},
      {"Oliva", Sex::Male, "no entiendo 'oliva'"},
      {"Negro /negro", Sex::Male, "no se puede ser portador de 'negro'"},
      {"Amarillo /blanco dominante", Sex::Male, "no se puede ser portador de 'blanco dominante'"},
      {"Negro ágata", Sex::Male, "dos tipos a la vez: negro y ágata"},
      {"Verde bruno", Sex::Male, "dos tipos a la vez: negro y bruno"},
      {"Amarillo rojo", Sex::Male, "dos colores de fondo a la vez: amarillo y rojo"},
      {"Verde factor rojo", Sex::Male, "dos colores de fondo a la vez: amarillo y rojo"},
      {"Amarillo intenso mosaico", Sex::Male, "dos categorías a la vez: intenso y mosaico"},
      {"Blanco rojo", Sex::Male, "blanco y otro color de fondo a la vez"},
      {"Blanco recesivo marfil", Sex::Male, "blanco y otro color de fondo a la vez"},
      {"Verde /bruno", Sex::Hen,
       "una hembra no puede ser portadora de bruno: es un factor ligado al sexo"},
      {"Verde /bruno /pastel", Sex::Hen,
       "una hembra no puede ser portadora de bruno, pastel: es un factor ligado al sexo"},
      {"Canela /pastel", Sex::Male,
       "con 'canela' no se sabe si es bruno o isabela: escribe el tipo para anotar portadores"},
      {"Negro /bruno /ágata /pastel", Sex::Male,
       "no se sabe cómo van esos portadores en los dos cromosomas Z: escribe juntos los que van "
       "juntos"},
      {"Negro opal /ónix", Sex::Male, "con opal a la vista no se puede ser portador de ónix"},
  };
  for (const Case& c : cases) {
    const VarietyReading r = ReadVariety(c.variety, c.sex);
    EXPECT_EQ(r.error, c.error) << c.variety;
    // Words understood before the error must not linger: every locus goes back to unseen and no
    // carried Z remains, so no half-read variety can pass as evidence.
    EXPECT_EQ(r.seen, Unseen()) << c.variety;
    EXPECT_TRUE(r.carriedZ.empty()) << c.variety;
  }
}

TEST(ColourVariety, WarningsLeaveTheVarietyInUse) {
  VarietyReading r = ReadVariety("Verde timbrado", Sex::Male);
  EXPECT_TRUE(r.Used());
  EXPECT_EQ(r.warnings,
            std::vector<std::string>{"'timbrado' es una raza, no un color: no se tiene en cuenta"});
  // The breed name is dropped and the rest is still read: verde gives brown not showing.
  EXPECT_EQ(r.seen[kBrown], One(0));
  r = ReadVariety("Bruno /bruno", Sex::Male);
  EXPECT_EQ(r.warnings, std::vector<std::string>{"'/bruno' no añade nada: ya se ve"});
  // A cock showing bruno has it on both Z already, so the redundant word must not create a carried
  // chromosome.
  EXPECT_TRUE(r.carriedZ.empty());
  r = ReadVariety("Rojo marfil /marfil", Sex::Male);
  EXPECT_EQ(r.warnings, std::vector<std::string>{"'/marfil' no añade nada: ya se ve"});
  // A hen carrying what she shows only adds nothing.
  r = ReadVariety("Isabela /bruno", Sex::Hen);
  EXPECT_TRUE(r.Used()) << r.error;
}

TEST(ColourVariety, WhatEachWordSays) {
  // Abbreviations, prefixes, accents, capitals and separators.
  for (const char* v : {"isab. pastel", "ISABELA PASTEL", "is pst", "Isabelino alas grises"}) {
    const VarietyReading r = ReadVariety(v, Sex::Male);
    EXPECT_TRUE(r.Used()) << v << ": " << r.error;
    // Isabela is bruno and dilute together, so one word sets two loci. The last spelling reaches
    // pastel through "alas grises", though "alas" without its second word is an error.
    EXPECT_EQ(r.seen[kBrown], One(1)) << v;
    EXPECT_EQ(r.seen[kDilute], One(1)) << v;
    EXPECT_EQ(r.seen[kPastel], One(1)) << v;
    EXPECT_EQ(r.seen[kOpal], One(0)) << v;           // a type word: what is not written is absent
    EXPECT_EQ(r.seen[kRed], AllClasses(kRed)) << v;  // no ground word: unseen
  }
  VarietyReading r = ReadVariety("negro-bruno opa rj", Sex::Male);
  EXPECT_TRUE(r.Used()) << r.error;
  // "negro-bruno" is a single type, in which brown does not show, and not the two types at once
  // that "Verde bruno" is.
  EXPECT_EQ(r.seen[kBrown], One(0));
  EXPECT_EQ(r.seen[kOpal], One(1));
  // Rojo is class 2, two red factors. A ground word also settles that the bird is not dominant
  // white and, without marfil, that ivory does not show.
  EXPECT_EQ(r.seen[kRed], One(2));
  EXPECT_EQ(r.seen[kDominantWhite], One(0));
  EXPECT_EQ(r.seen[kIvory], One(0));
  // Two of one locus combine; canela leaves D unseen; a feo hides what melanin would show.
  r = ReadVariety("Ónix opal", Sex::Male);
  // Class 3 is the bird with one opal and one ónix, where each word alone would give another
  // class.
  EXPECT_EQ(r.seen[kOpal], One(3));
  r = ReadVariety("Canela", Sex::Male);
  EXPECT_EQ(r.seen[kBrown], One(1));
  // Canela may be bruno or isabela, so brown is known and dilute is left open.
  EXPECT_EQ(r.seen[kDilute], AllClasses(kDilute));
  r = ReadVariety("Bruno feo", Sex::Male);
  EXPECT_EQ(r.seen[kPhaeo], One(1));
  EXPECT_EQ(r.seen[kPastel], AllClasses(kPastel));
  // Grounds and whites.
  r = ReadVariety("Rosa", Sex::Male);
  // Rosa is red and ivory in one word; marfil by itself, below, is ivory on a ground without red.
  EXPECT_EQ(r.seen[kRed], One(2));
  EXPECT_EQ(r.seen[kIvory], One(1));
  r = ReadVariety("Marfil", Sex::Male);
  EXPECT_EQ(r.seen[kRed], One(0));
  EXPECT_EQ(r.seen[kIvory], One(1));
  r = ReadVariety("Bl. dom.", Sex::Male);
  EXPECT_EQ(r.seen[kDominantWhite], One(1));
  // The whites are not symmetrical. A dominant white that shows rules out two recessive whites,
  // but recessive white, read next, covers the dominant one and leaves it unseen. Both hide the
  // ground, so red stays open here.
  EXPECT_EQ(r.seen[kRecessiveWhite], One(0));
  EXPECT_EQ(r.seen[kRed], AllClasses(kRed));
  r = ReadVariety("Plata recesivo", Sex::Male);
  EXPECT_EQ(r.seen[kRecessiveWhite], One(1));
  EXPECT_EQ(r.seen[kDominantWhite], AllClasses(kDominantWhite));
  r = ReadVariety("Gris", Sex::Male);  // black on a white of unknown kind
  EXPECT_EQ(r.seen[kBrown], One(0));
  EXPECT_EQ(r.seen[kDominantWhite], AllClasses(kDominantWhite));
  EXPECT_EQ(r.seen[kRecessiveWhite], AllClasses(kRecessiveWhite));
  r = ReadVariety("Verde jaspe", Sex::Male);
  // Two bits: jaspe without a dose may be single or double, and "doble dilución" narrows it to
  // class 2.
  EXPECT_EQ(r.seen[kJaspe], One(1) | One(2));
  r = ReadVariety("Verde doble dilución", Sex::Male);
  EXPECT_EQ(r.seen[kJaspe], One(2));
  r = ReadVariety("Amarillo nevado", Sex::Male);
  EXPECT_EQ(r.seen[kIntensive], One(0));
  EXPECT_EQ(r.seen[kMosaic], AllClasses(kMosaic));
  // The same words under the sex-linked mosaic rules: nevado now also says that mosaic does not
  // show, where before it said nothing of it.
  r = ReadVariety("Amarillo nevado", Sex::Male, {true});
  EXPECT_EQ(r.seen[kMosaic], One(0));
}

TEST(ColourVariety, TheCarriedPart) {
  // One chromosome: the visible Z with the factors written together put in.
  VarietyReading r = ReadVariety("Negro /isabela", Sex::Male);
  // ASSERT, not EXPECT, because the next line indexes the vector and must not run when it is
  // empty.
  ASSERT_EQ(r.carriedZ.size(), 1u);
  // One entry per sex-linked locus, 1 where the factor is put on. Isabela fills brown and dilute
  // on the same chromosome, so there is one carried Z and no phase to ask about.
  EXPECT_EQ(r.carriedZ[0].put, (std::array<uint8_t, kZLoci>{1, 1, 0, 0, 0}));
  EXPECT_FALSE(PhaseIsOpen(r));
  r = ReadVariety("Ágata portador de bruno", Sex::Male);
  ASSERT_EQ(r.carriedZ.size(), 1u);
  EXPECT_EQ(r.carriedZ[0].put[kBrown], 1);
  // Two chromosomes: the phase is open unless the words say trans.
  r = ReadVariety("Negro /bruno /ágata", Sex::Male);
  // Factors after separate slashes, or joined by "e", go on separate chromosomes.
  EXPECT_EQ(r.carriedZ.size(), 2u);
  EXPECT_TRUE(PhaseIsOpen(r));
  r = ReadVariety("Verde split bruno e ágata", Sex::Male);
  EXPECT_EQ(r.carriedZ.size(), 2u);
  EXPECT_TRUE(PhaseIsOpen(r));
  for (const char* v : {"Negro paspartú", "Negro pp", "Negro passe partout",
                        "Negro doble portador bruno y ágata"}) {
    r = ReadVariety(v, Sex::Male);
    EXPECT_EQ(r.carriedZ.size(), 2u) << v;
    EXPECT_TRUE(r.trans) << v;
    EXPECT_FALSE(PhaseIsOpen(r)) << v;
  }
  // Ivory goes on the first carried Z.
  r = ReadVariety("Negro /marfil /bruno", Sex::Male);
  ASSERT_EQ(r.carriedZ.size(), 1u);
  // Two slashes, yet one chromosome: marfil joins bruno's Z, though it was written first, and sets
  // the fourth entry.
  EXPECT_EQ(r.carriedZ[0].put, (std::array<uint8_t, kZLoci>{1, 0, 0, 1, 0}));
  // Autosomal carriers are items of their own; a ground word there still describes the bird;
  // "posible" and "?" leave the next factor undeclared.
  r = ReadVariety("Negro /opal feo rojo", Sex::Male);
  // carried covers just the autosomal loci, which are numbered after the Z ones, so kZLoci has to
  // be taken off the index.
  EXPECT_EQ(r.carried[kOpal - kZLoci], 1);
  EXPECT_EQ(r.carried[kPhaeo - kZLoci], 1);
  EXPECT_EQ(r.seen[kRed], One(2));
  EXPECT_TRUE(r.carriedZ.empty());
  r = ReadVariety("Negro /bruno ?opal", Sex::Male);
  EXPECT_EQ(r.carriedZ.size(), 1u);
  EXPECT_EQ(r.carried[kOpal - kZLoci], 0);
  r = ReadVariety("Amarillo /blanco", Sex::Hen);
  EXPECT_TRUE(r.Used());
  // Plain "/blanco" means recessive white, since dominant white cannot be carried. The locus is
  // autosomal, so a hen may carry it too.
  EXPECT_EQ(r.carried[kRecessiveWhite - kZLoci], 1);
  // Carrying is no observation.
  r = ReadVariety("Verde /opal", Sex::Male);
  EXPECT_EQ(r.seen[kOpal], One(0));
}
