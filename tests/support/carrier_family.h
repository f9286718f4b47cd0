// The records the carrier tests share: breeder 12AB. G x H (2023) gave D (Bruno) and S; S x K
// gave the green hens 6 and 7 and Y (8), who has no card. Elsewhere 10 and 11, both Bruno, gave
// the hen 13, green on her card: that cannot be.
#pragma once

#include <string>

#include "tests/support/bird_family.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class CarrierFamilyTest : public ProgramTest {
 protected:
  CarrierFamilyTest() {
    WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("12AB", "2026")));
    WriteSeason("12AB024.DAT", {MakePair("12AB-1", "2023", "12AB-2", "2023", "Verde", "Verde")});
    WriteSeason("12AB025.DAT", {MakePair("12AB-4", "2024", "12AB-5", "2023", "Verde", "Verde"),
                                MakePair("12AB-9", "2023", "12AB-3", "2024", "Verde", "Bruno"),
                                MakePair("12AB-10", "2023", "12AB-11", "2023", "Bruno", "Bruno")});
    Cards2026("Verde");
    Family()
        .Child("12AB32024", "12AB12023", "12AB22023")
        .Child("12AB42024", "12AB12023", "12AB22023")
        .Child("12AB62025", "12AB42024", "12AB52023")
        .Child("12AB72025", "12AB42024", "12AB52023")
        .Child("12AB82025", "12AB42024", "12AB52023")
        .Child("12AB132025", "12AB102023", "12AB112023")
        .WriteBase(dir);
  }
  // The season 2026 with the hen 13 of the colour given: "Bruno" mends the records.
  void Cards2026(const std::string& hen13) {
    WriteSeason("12AB026.DAT", {MakePair("12AB-20", "2023", "12AB-6", "2025", "Verde", "Verde"),
                                MakePair("12AB-21", "2023", "12AB-7", "2025", "Verde", "Verde"),
                                MakePair("12AB-14", "2023", "12AB-13", "2025", "Verde", hen13)});
  }
};
