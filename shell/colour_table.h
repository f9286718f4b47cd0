// Colour roles and the table that maps them to colours for the monitor in use.
#pragma once

#include <array>
#include <cstdint>

enum ColourRole : int16_t {
  RoleNormal = 0,
  RoleSelected = 1,
  RoleItem = 2,
  RoleField = 3,
  RoleEditing = 4,
  RoleAttention = 5,
  RoleTitle = 6,
  RoleMale = 7,
  RoleFemale = 8,
};

// An F from the mark on: the ancestor tree's male panel, black on red (reversed in monochrome),
// stands out from every text of the card, the inbreeding screens and the plan.
constexpr ColourRole RoleMark = RoleMale;

struct ColourEntry {
  int16_t fg = 7;
  int16_t bg = 0;
};

struct ColourTable {
  std::array<ColourEntry, 9> entries{};
};

// MonitorType 2 selects the colour column; every other value the monochrome one.
ColourTable MakeColourTable(int16_t monitorType);
