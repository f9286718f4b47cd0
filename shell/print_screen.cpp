#include "shell/print_screen.h"

#include <string>

#include "shell/keys.h"
#include "shell/screenkit.h"

namespace {

// Row 13 says what the program waits for while the job goes to the printer.
class ScreenPrintProgress : public PrintProgress {
 public:
  explicit ScreenPrintProgress(Program& p) : p_(p) {}
  void Sending(std::string_view printer) override {
    PrintAt(p_, 13, 3, std::string(70, ' '));
    PrintAt(p_, 13, 3,
            printer.empty() ? std::string("Buscando la impresora...")
                            : "Enviando el trabajo a la impresora " + std::string(printer) + "...");
    p_.console.Present();
  }
  bool Sent(size_t done, size_t total) override {
    // A large job: how far it is, and [Esc] stops it (it stays in impresiones/).
    if (total >= (64u << 10)) {
      PrintAt(p_, 14, 3, std::string(70, ' '));
      PrintAt(p_, 14, 3,
              "Enviados " + std::to_string(done >> 10) + " de " + std::to_string(total >> 10) +
                  " KB. [Esc] lo para.");
      ShowHelpLine(p_, " Enviando a la impresora: [Esc] lo para y lo guarda en impresiones/ ");
      p_.console.Present();
    }
    for (std::string key; !(key = p_.console.ReadKeyIfAny()).empty();)
      if (key == keys::Esc) return false;
    return true;
  }

 private:
  Program& p_;
};

}  // namespace

void FinishPrintJob(Program& p) {
  ScreenPrintProgress progress(p);
  const std::string told = p.printer.End(progress);
  // What was typed while the job went must not dismiss the message unseen.
  p.console.DiscardTypedKeys();
  if (!told.empty()) ShowLongMessage(p, told);
}
