// Ending the program from deep inside a screen: thrown to main, which restores the terminal.
#pragma once

#include <string>

struct ProgramEnd {
  int status = 0;
  // Printed on the normal terminal after leaving full-screen mode (code page 437).
  std::string farewell;
};
