/*
 * Fills the table of nine role colours from one of two fixed lists, chosen by the monitor type;
 * both lists follow the order of the ColourRole values.
 */
#include "shell/colour_table.h"

ColourTable MakeColourTable(int16_t monitorType) {
  static constexpr ColourEntry kColour[9] = {{15, 1}, {0, 11}, {14, 1}, {0, 3}, {11, 0},
                                             {14, 1}, {10, 1}, {0, 12}, {0, 10}};
  static constexpr ColourEntry kMono[9] = {{7, 0},  {0, 7}, {7, 0},  {0, 15}, {15, 0},
                                           {15, 0}, {7, 0}, {0, 15}, {0, 15}};
  ColourTable t;
  for (int i = 0; i < 9; ++i) t.entries[i] = monitorType == 2 ? kColour[i] : kMono[i];
  return t;
}
