/*
 * Prints the prompt with the breeder's name in the title colours, which stay current afterwards.
 */
#include "pairs/menu_prompt.h"

#include "data/text_field.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

void DrawBreederMenuPrompt(Program& p, const BreederRecord& breeder) {
  SetColourRole(p, RoleTitle);
  p.console.MoveCursor(17, 7);
  p.console.PrintText(Trimmed(breeder.name) + Tx(", elige la opción del menu y pulsa [enter]"));
}
