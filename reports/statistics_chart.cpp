/*
 * Asks for a breeder or the club and a range of years, gathers the chart data and prints it as one
 * job, which carries the numbers as text and a function that makes the chart's PDF.
 */
#include "reports/statistics_chart.h"

#include <memory>

#include "breeding/breeding_chart_data.h"
#include "data/text_field.h"
#include "print/breeding_chart.h"
#include "reports/report_input.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

void ShowStatisticsChart(Program& p) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 3, " Introduce criador (en blanco para todo el club), año inicio y año final.");
  PrintAt(p, 4, 3, " Se imprimirá un gráfico de cada temporada en una hoja A4 apaisada.");
  long first = 0, last = 0;
  // Asking stores the typed number in CurrentBreeder, so the record is saved first; for the club
  // it is put back even when the years are refused.
  const BreederRecord before = p.CurrentBreeder;
  const bool asked = AskBreederAndYears(p, first, last);
  const std::string number = Trimmed(p.CurrentBreeder.breederNumber);
  const bool club = MeansTheClub(number);
  // The club is no breeder: the one at work stays the current one.
  if (club) p.CurrentBreeder = before;
  if (!asked) return;
  ChartData chart;
  std::string error;
  if (!ChartOf(p.dir, club ? "" : number, first, last, chart, error)) {
    ShowFailure(p, Tx("No se puede leer un archivo de parejas; no se ha impreso nada. ") + error);
    return;
  }
  // The PDF maker shares ownership of this copy, so the data lasts as long as the job holds the
  // function.
  const auto kept = std::make_shared<ChartData>(chart);
  p.printer.Begin(
      {"graficos",
       "ZORVEL: gráficos de cría " + std::to_string(first) + "-" + std::to_string(last) +
           (club ? " del club" : " del criador " + cp437::ToUtf8(number)),
       [kept](std::string& pdf, std::string& e) { return StatisticsChartPdf(*kept, pdf, e); }});
  p.printer.Write(ChartText(chart));
  FinishPrintJob(p);
}
