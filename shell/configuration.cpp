/*
 * Keeps the monitor type and the welcome sound in a file of two-byte records, 1 and 2, and holds
 * the screens that set them. Loading reads the records into Program or, on a first run, puts the
 * colour test and writes record 1 alone. The options screen changes Program directly while it is
 * open, then either writes both records or puts the old values back. BuildColourTable follows
 * wherever the monitor type has been settled.
 */
#include "shell/configuration.h"

#include "data/record_file.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

constexpr const char* kConfigFile = "zorvel.cfg";

// Record 2 is written only when both is set and record 1 went well. Error() is read after Close(),
// so its text has to outlive the close.
bool SaveSettings(Program& p, bool both) {
  RecordFile f(p.dir, kConfigFile, 2);
  bool ok = f.IsOpen() && f.Write(1, &p.MonitorType) && (!both || f.Write(2, &p.WelcomeSound));
  if (!ok) {
    f.Close();
    ShowMessage(p, Tx("No se ha podido guardar la configuración en zorvel.cfg. ") + f.Error());
  }
  return ok;
}

}  // namespace

void LoadConfiguration(Program& p) {
  // A first run writes the file once the colour test is answered, not before: a run that ends
  // before (a window too small, Ctrl-C) leaves nothing behind.
  const auto path = DataFilePath(p.dir, kConfigFile);
  std::error_code ec;
  // With an error code exists() does not throw; a check that fails counts as an absent file.
  if (path && !std::filesystem::exists(*path, ec)) {
    RunColourTest(p);
    BuildColourTable(p);
    SaveSettings(p, false);
    return;
  }
  RecordFile f(p.dir, kConfigFile, 2);
  // Only whole records count: a file too short for record 1 is a first run.
  long records = f.Count();
  if (records == 0) {
    // Closed first, because SaveSettings opens the same file itself.
    f.Close();
    RunColourTest(p);
    BuildColourTable(p);
    SaveSettings(p, false);
    return;
  }
  // Read into a local, so a failed read leaves the setting alone. After a first run the file holds
  // record 1 only, and WelcomeSound keeps the value the caller gave it.
  int16_t value = 0;
  if (f.Read(1, &value)) p.MonitorType = value;
  if (records >= 2 && f.Read(2, &value)) p.WelcomeSound = value;
}

void RunColourTest(Program& p) {
  Console& c = p.console;
  // Plain colour numbers instead of roles: the colour table is built only after this answer.
  c.SetColours(14, 4);
  c.ClearScreen();
  c.MoveCursor(10, 3, false);
  c.PrintLine("Si ve este texto de color AMARILLO con un fondo ROJO pulse [ENTER]");
  c.MoveCursor(11, 3);
  c.PrintLine(" en caso contrario:");
  c.SetColours(15, 0);
  c.MoveCursor(12, 20);
  c.PrintLine("pulse [ESC]");
  std::string key = WaitKey(p);
  // Any other key leaves MonitorType as it was.
  if (key == keys::Enter) p.MonitorType = 2;
  if (key == keys::Esc) p.MonitorType = 1;
}

void ShowOptionsScreen(Program& p) {
  // Kept for Esc, since the space bar changes Program at once.
  const int16_t monitorOnEntry = p.MonitorType, soundOnEntry = p.WelcomeSound;
  DrawScreenHeader(p);
  SetColourRole(p, RoleTitle);
  PrintLineAt(p, 10, 10, "Cambiar las opciones por defecto del programa:");
  PrintLineAt(p, 20, 3, "Flechas cursor arriba y abajo, espacio modifica opción");
  PrintLineAt(p, 21, 3, "[ENTER] Acepta valores, [ESC] Cancela acción");
  int option = 1;
  while (true) {
    SetColourRole(p, option == 1 ? RoleSelected : RoleItem);
    PrintLineAt(p, 12, 20, "( ) Ejecutar sonido de Bienvenida.");
    PrintAt(p, 12, 21, p.WelcomeSound == 1 ? "*" : " ");
    SetColourRole(p, option == 2 ? RoleSelected : RoleItem);
    PrintLineAt(p, 13, 20, "( ) Activar monitor monocromo.");
    PrintAt(p, 13, 21, p.MonitorType == 1 ? "*" : " ");
    SetColourRole(p, RoleNormal);
    std::string key = WaitKey(p);
    switch (ScanCode(key)) {
      case scan::Space:
        if (option == 1)
          p.WelcomeSound = p.WelcomeSound == 1 ? 0 : 1;
        else
          p.MonitorType = p.MonitorType == 1 ? 2 : 1;
        break;
      case scan::Down:
        ++option;
        break;
      case scan::Up:
        --option;
        break;
      case scan::Enter:
        BuildColourTable(p);
        SaveSettings(p, true);
        return;
      case scan::Esc:
        p.MonitorType = monitorOnEntry;
        p.WelcomeSound = soundOnEntry;
        BuildColourTable(p);
        return;
      default:
        break;
    }
    // Down on option 2 gives 3 and wraps to 1; Up on option 1 gives 0 and wraps to 2.
    if (option < 1) option = 2;
    if (option > 2) option = 1;
  }
}
