#include "pairs/breeder_login.h"

#include "data/breeder_file.h"
#include "data/text_field.h"
#include "shell/line_input.h"
#include "shell/program_end.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

LoginOutcome BreederLogin(Program& p) {
  DrawScreenHeader(p);
  PrintAt(p, 10, 4, "Introduce tu número de criador: ");
  std::string number = TrimBoth(ReadLine(p, 20));
  if (number.empty()) return LoginLeft;
  number = ToUpper(number);
  std::string error;
  FindResult found = FindBreeder(p.dir, number, p.CurrentBreeder, error);
  // A number stored in lower case (from elsewhere, or typed so before) is still this breeder.
  if (found == BreederNotFound)
    found = FindBreederIgnoringCase(p.dir, number, p.CurrentBreeder, error);
  if (found == BreederFileFailed) {
    ShowFailure(p, Tx("No se puede leer el archivo de criadores. ") + error);
    return LoginLeft;
  }
  if (found == BreederNotFound) {
    Store(p.CurrentBreeder.breederNumber, number);
    return LoginUnknownBreeder;
  }
  for (int attempt = 1; attempt <= 3; ++attempt) {
    PrintAt(p, 10 + attempt, 4, "[ " + std::to_string(attempt) + " ] ");
    const int answer = AskPassword(p, p.CurrentBreeder);
    if (answer == 1) return LoginAccepted;
    if (answer < 0) return LoginLeft;  // [Esc]: no try counted, back to the main menu
  }
  DrawScreenHeader(p);
  const std::string first = "Ha sobrepasado el limite máximo de intentos.";
  const std::string second = "Para intentarlo de nuevo arranque el programa :(";
  PrintAt(p, 10, 20, first);
  PrintAt(p, 11, 20, second);
  // Full-screen mode is about to end: the two lines are printed again on the plain terminal.
  throw ProgramEnd{1, Tx(first + "\n" + second + "\n")};
}

int AskPassword(Program& p, const BreederRecord& breeder) {
  if (!HasPassword(breeder)) return 1;
  p.console.PrintText(std::string(breeder.name, sizeof breeder.name) +
                      Tx(", introduce tu clave de acceso por favor: "));
  const std::optional<std::string> typed = ReadMaskedKey(p);
  if (!typed) return -1;
  p.console.PrintLine("");
  return *typed == Trimmed(breeder.password) ? 1 : 0;
}
