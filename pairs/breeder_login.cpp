#include "pairs/breeder_login.h"

#include <cstdio>
#include <cstring>

#include "breeders/enrolment.h"
#include "data/breeder_file.h"
#include "data/pair_record.h"
#include "data/record_file.h"
#include "data/text_field.h"
#include "pairs/pair_maintenance.h"
#include "pairs/pair_searches.h"
#include "shell/companion_programs.h"
#include "shell/cp437.h"
#include "shell/field_editor.h"
#include "shell/program_end.h"
#include "shell/screenkit.h"
#include "shell/screens.h"

namespace {

// One echoed line of input at the cursor; Backspace removes the last character, Enter ends.
std::string ReadLine(Program& p, size_t maxLength) {
  Console& c = p.console;
  const int row = c.CursorRow(), column = c.CursorColumn();
  std::string line;
  c.MoveCursor(row, column, true);
  while (true) {
    std::string key = WaitKey(p);
    if (key == keys::Enter) break;
    if (key == keys::Backspace) {
      if (!line.empty()) {
        line.pop_back();
        c.MoveCursor(row, column + static_cast<int>(line.size()));
        c.PrintText(" ");
      }
    } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 &&
               line.size() < maxLength) {
      line += key;
      c.MoveCursor(row, column);
      c.PrintText(line);
    }
    c.MoveCursor(row, column + static_cast<int>(line.size()), true);
  }
  c.PrintLine("");
  return line;
}

}  // namespace

void BreederLogin(Program& p) {
  DrawScreenHeader(p);
  PrintAt(p, 10, 4, "Introduce tu número de criador: ");
  std::string number = TrimBoth(ReadLine(p, 20));
  if (number.empty()) return;
  number = ToUpper(number);
  if (!FindBreeder(p, number)) {
    Store(p.CurrentBreeder.breederNumber, number);
    EnrolBreeder(p);
    return;
  }
  for (int attempt = 1; attempt <= 3; ++attempt) {
    PrintAt(p, 10 + attempt, 4, "[ " + std::to_string(attempt) + " ] ");
    if (AskPassword(p, p.CurrentBreeder)) {
      PairMenu(p, p.CurrentBreeder);
      return;
    }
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
  std::string typed = ReadMaskedKey(p);
  p.console.PrintLine("");
  return typed == Trimmed(breeder.password) ? 1 : 0;
}

std::string ReadMaskedKey(Program& p) {
  std::string text;
  for (int keysRead = 0; keysRead < 10; ++keysRead) {
    std::string key = WaitKey(p);
    if (key == keys::Enter) break;
    text += key;
    p.console.PrintText("*");
  }
  p.console.PrintLine("");
  return text;
}

long CountPairs(Program& p, const char (&breederNumber)[4], const char (&workingYear)[4]) {
  RecordFile f(p.dir, PairFileName(breederNumber, workingYear), kPairRecordSize);
  return f.Count();
}

unsigned char ReadBreederMenuKey(Program& p, const BreederRecord& breeder) {
  SetColourRole(p, RoleTitle);
  p.console.MoveCursor(17, 7);
  p.console.PrintText(Trimmed(breeder.name) + Tx(", elige la opción del menu y pulsa [enter]"));
  SetColourRole(p, RoleNormal);
  return static_cast<unsigned char>(WaitKey(p).back());
}

void PairMenu(Program& p, BreederRecord& breeder) {
  static constexpr const char* kItems[] = {"[1] Altas ",
                                           "[2] Bajas",
                                           "[3] Modificación",
                                           "[4] Busquedas",
                                           "[5] Cambio año en curso",
                                           "[6] Ayuda",
                                           "[7] Vuelta a menu ppal."};
  int cursor = 1;
  while (true) {
    DrawScreenHeader(p);
    PrintAt(p, 3, 50, "N. de criador  : ");
    p.console.PrintText(std::string_view(breeder.breederNumber, 4));
    PrintAt(p, 4, 50, "Ejercicio de   : ");
    p.console.PrintText(std::string_view(breeder.workingYear, 4));
    char count[32];
    std::snprintf(count, sizeof count, "N. de parejas  : %4ld",
                  CountPairs(p, breeder.breederNumber, breeder.workingYear));
    PrintAt(p, 5, 50, count);
    SetColourRole(p, RoleNormal);
    DrawFrame(p, 6, 4, 15, 31);
    int chosen = 0;
    while (chosen == 0) {
      SetColourRole(p, RoleTitle);
      PrintAt(p, 6, 6, " GESTION DE PAREJAS ");
      for (int i = 1; i <= 7; ++i) {
        SetColourRole(p, i == cursor ? RoleSelected : RoleItem);
        PrintAt(p, 7 + i, 7, kItems[i - 1]);
      }
      unsigned char k = ReadBreederMenuKey(p, breeder);
      if (k >= '1' && k <= '7')
        cursor = k - '0';
      else if (k == 72)
        cursor = cursor == 1 ? 7 : cursor - 1;
      else if (k == 80)
        cursor = cursor == 7 ? 1 : cursor + 1;
      else if (k == 13)
        chosen = cursor;
    }
    switch (chosen) {
      case 1:
        AddPairs(p, breeder);
        break;
      case 2:
        DropPairs(p, breeder);
        break;
      case 3:
        ModifyPairs(p, breeder);
        break;
      case 4:
        SearchPairs(p, breeder);
        break;
      case 5:
        ChangeWorkingYear(p, breeder);
        break;
      case 6:
        StartHelpViewer(p);
        break;
      default:
        if (p.PairDataChanged != 0) {
          DrawScreenHeader(p);
          PrintAt(p, 3, 3,
                  "Se han modificado las bases de datos. Si desea realizar alguna consulta");
          PrintAt(p, 4, 3,
                  "de ascendencia o descendencia, deberá regenerar la base de datos general.");
          PrintAt(p, 6, 3,
                  "Dependiendo del volumen de datos, esta operación puede llevar un buen rato.");
          PrintAt(p, 8, 3, "Desea regenerar la base de datos general (s/n)?");
          if (AskYesNo(p) == 0)
            RegenerateBirdBase(p);
          else
            p.PairDataChanged = 0;
        }
        return;
    }
  }
}

void ChangeWorkingYear(Program& p, BreederRecord& breeder) {
  DrawScreenHeader(p);
  DrawFrame(p, 10, 20, 12, 60);
  PrintAt(p, 11, 23, "Introduce el año de cría: ");
  std::string oldValue(breeder.workingYear, 4), typed;
  int16_t result = 0;
  EditField(p, oldValue, typed, 11, 49, 4, 4, result);
  if (result != EditAccept) return;
  char previous[4];
  std::memcpy(previous, breeder.workingYear, 4);
  Store(breeder.workingYear, typed);
  std::string error;
  if (!SaveWorkingYear(p.dir, breeder, error)) {
    std::memcpy(breeder.workingYear, previous, 4);  // the screen keeps showing what is stored
    p.console.ClearScreen();
    ShowMessage(p, Tx("No se ha podido guardar el año de cría. ") + error);
  }
}
