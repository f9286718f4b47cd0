#include "print/breeding_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "data/text_field.h"
#include "print/pdf_document.h"
#include "text/cp437.h"
#include "text/spanish_numbers.h"

namespace {

constexpr double kWidth = kA4Long, kHeight = kA4Short;
constexpr double kLeft = 70, kRight = 760, kTop = 92, kBottom = 330;
constexpr double kTablePitch = 9.2, kSmallestPitch = 6.4;  // a line, mono advance twice

struct Series {
  Rate rate;
  const char* name;
  double target;  // in %
  double r, g, b;
};
// The targets of the breeding guides: 85 % fertile, 98 % reared, and their counterparts.
constexpr Series kRates[] = {{Rate::Ifa, "Ifa (fallos)", 15, 0.80, 0.15, 0.15},
                             {Rate::Iba, "Iba (bajas)", 2, 0.55, 0.25, 0.65},
                             {Rate::Ipn, "Ipn (nacidos)", 85, 0.10, 0.30, 0.75},
                             {Rate::Ipv, "Ipv (criados)", 98, 0.10, 0.50, 0.20}};

struct Bar {
  const char* name;
  double r, g, b;
};
constexpr Bar kBars[] = {{"huevos", 0.70, 0.70, 0.70},
                         {"fértiles", 0.55, 0.70, 0.95},
                         {"nacidos", 0.55, 0.85, 0.55},
                         {"criados", 0.98, 0.75, 0.40}};

double BarValue(int k, const BreedingCounts& c) {
  switch (k) {
    case 0:
      return c.eggs;
    case 1:
      return c.eggs - c.failed;
    case 2:
      return c.hatched;
    default:
      return c.hatched - c.dead;
  }
}

// A round top for the counts' axis.
double NiceTop(double most) {
  if (most <= 0) return 10;
  const double step = std::pow(10.0, std::floor(std::log10(most)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * step >= most) return m * step;
  return 10 * step;
}

std::string Whole(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", v);
  return text;
}

void Text(PdfDocument& doc, double x, double y, double size, const std::string& utf8,
          bool bold = false) {
  doc.SetFont(bold ? PdfDocument::Font::SansBold : PdfDocument::Font::Sans, size);
  doc.Text(x, y, utf8);
}

void DrawChart(PdfDocument& doc, const ChartData& chart) {
  const std::vector<SeasonCounts>& seasons = chart.statistics.seasons;
  const long first = seasons.front().year, last = seasons.back().year;
  const long years = last - first + 1;
  const double slot = (kRight - kLeft) / years;
  double most = 0;
  for (const SeasonCounts& s : seasons) most = std::max<double>(most, s.counts.eggs);
  const double top = NiceTop(most);
  const auto countY = [&](double v) { return kBottom - (kBottom - kTop) * v / top; };
  const auto rateY = [&](double r) { return kBottom - (kBottom - kTop) * r / 100; };
  const auto centre = [&](long year) { return kLeft + slot * (year - first + 0.5); };

  // Axes and their scales: counts on the left, rates on the right.
  doc.SetGrey(0.85);
  doc.SetLineWidth(0.3);
  for (int k = 0; k <= 4; ++k) doc.Line(kLeft, rateY(25.0 * k), kRight, rateY(25.0 * k));
  doc.SetGrey(0);
  doc.SetLineWidth(0.8);
  doc.Line(kLeft, kTop, kLeft, kBottom);
  doc.Line(kRight, kTop, kRight, kBottom);
  doc.Line(kLeft, kBottom, kRight, kBottom);
  for (int k = 0; k <= 4; ++k) {
    const std::string count = Whole(top * k / 4);
    doc.SetFont(PdfDocument::Font::Sans, 7);
    doc.Text(kLeft - 4 - doc.TextWidth(count), countY(top * k / 4) + 2.5, count);
    doc.Text(kRight + 4, rateY(25.0 * k) + 2.5, std::to_string(25 * k) + " %");
  }
  Text(doc, kLeft - 40, kTop - 8, 7, "pájaros");
  Text(doc, kRight - 10, kTop - 8, 7, "índices");

  // The bars of each season with cards.
  for (const SeasonCounts& s : seasons) {
    const double width = slot * 0.8 / 4;
    for (int k = 0; k < 4; ++k) {
      const double v = BarValue(k, s.counts);
      if (v <= 0) continue;
      doc.SetColour(kBars[k].r, kBars[k].g, kBars[k].b);
      doc.FillRectangle(centre(s.year) - slot * 0.4 + k * width, countY(v), width,
                        kBottom - countY(v));
    }
  }
  // The rates as lines, broken where a season has no cards; and their targets, dashed.
  for (const Series& series : kRates) {
    doc.SetColour(series.r, series.g, series.b);
    doc.SetLineWidth(0.8);
    doc.SetDashed(true);
    doc.Line(kLeft, rateY(series.target), kRight, rateY(series.target));
    doc.SetDashed(false);
    doc.SetFont(PdfDocument::Font::Sans, 6);
    doc.Text(kRight - 118, rateY(series.target) - 2,
             std::string("objetivo ") + series.name + " " + Whole(series.target) + " %");
    if (seasons.size() < 2) continue;  // one season: bars alone
    doc.SetLineWidth(1.4);
    std::vector<double> run;
    // A season alone between gaps is a mark, since a line needs two.
    const auto draw = [&] {
      if (run.size() >= 4)
        doc.Polyline(run);
      else if (run.size() == 2)
        doc.FillRectangle(run[0] - 1.6, run[1] - 1.6, 3.2, 3.2);
    };
    long previous = 0;
    for (const SeasonCounts& s : seasons) {
      const bool has = HasRate(series.rate, s.counts);
      if (!run.empty() && (!has || s.year != previous + 1)) {
        draw();
        run.clear();
      }
      if (has) {
        run.push_back(centre(s.year));
        run.push_back(rateY(std::clamp<double>(RateOf(series.rate, s.counts), 0, 100)));
      }
      previous = s.year;
    }
    draw();
  }
  doc.SetGrey(0);
  // The years, thinned out to what fits.
  const long step =
      std::max<long>(1, static_cast<long>(std::ceil(years * 26.0 / (kRight - kLeft))));
  doc.SetFont(PdfDocument::Font::Sans, 7);
  for (long y = first; y <= last; y += step) {
    const std::string label = std::to_string(y);
    doc.Text(centre(y) - doc.TextWidth(label) / 2, kBottom + 10, label);
  }
  // The legend.
  double x = kLeft;
  for (const Bar& bar : kBars) {
    doc.SetColour(bar.r, bar.g, bar.b);
    doc.FillRectangle(x, kBottom + 17, 8, 6);
    doc.SetGrey(0);
    Text(doc, x + 11, kBottom + 23, 7, bar.name);
    x += 60;
  }
  for (const Series& series : kRates) {
    doc.SetColour(series.r, series.g, series.b);
    doc.SetLineWidth(1.4);
    doc.Line(x, kBottom + 20, x + 10, kBottom + 20);
    doc.SetGrey(0);
    Text(doc, x + 13, kBottom + 23, 7, series.name);
    x += 75;
  }
}

}  // namespace

bool ChartOf(const std::filesystem::path& dir, const std::string& breeder, long firstYear,
             long lastYear, ChartData& chart, std::string& error) {
  chart = {};
  const std::string years = std::to_string(firstYear) + "-" + std::to_string(lastYear);
  if (TrimBoth(breeder).empty()) {
    const ClubStatistics club = ComputeClubStatistics(dir, firstYear, lastYear);
    chart.statistics = club.all;
    chart.title = "Estadísticas de cría del club (todos los criadores), " + years;
    // The best breeder of each rate over the range: fewest failures and losses, most hatched
    // and reared.
    for (const Series& series : kRates) {
      const bool low = series.rate == Rate::Ifa || series.rate == Rate::Iba;
      const std::pair<std::string, BreedingCounts>* best = nullptr;
      for (const auto& b : club.breeders) {
        if (!HasRate(series.rate, b.second)) continue;
        const float r = RateOf(series.rate, b.second);
        if (!best ||
            (low ? r < RateOf(series.rate, best->second) : r > RateOf(series.rate, best->second)))
          best = &b;
      }
      if (best)
        chart.best.push_back(std::string(low ? "Menos " : "Más ") +
                             (series.rate == Rate::Ifa   ? "fallos"
                              : series.rate == Rate::Iba ? "bajas"
                              : series.rate == Rate::Ipn ? "nacidos"
                                                         : "criados") +
                             " (" + std::string(series.name).substr(0, 3) +
                             "): " + cp437::ToUtf8(best->first) + ", " +
                             PercentText(RateOf(series.rate, best->second) / 100.0));
    }
  } else {
    char number[4];
    Store(number, breeder);
    PairRecord last{};
    chart.statistics = ComputeYearStatistics(dir, number, firstYear, lastYear, last);
    chart.title =
        "Estadísticas de cría del criador " + cp437::ToUtf8(TrimBoth(breeder)) + ", " + years;
  }
  if (!chart.statistics.read) {
    error = chart.statistics.error;
    return false;
  }
  return true;
}

bool StatisticsChartPdf(const ChartData& chart, std::string& pdf, std::string& error) {
  PdfDocument doc(kWidth, kHeight);
  Text(doc, kLeft, 34, 15, chart.title, true);
  const BreedingCounts& t = chart.statistics.total;
  Text(doc, kLeft, 50, 9,
       "Total: " + Whole(t.eggs) + " huevos, " + Whole(t.eggs - t.failed) + " fértiles, " +
           Whole(t.hatched) + " nacidos, " + Whole(t.hatched - t.dead) + " criados");
  for (size_t i = 0; i < chart.best.size(); ++i)
    Text(doc, kLeft + (i % 2) * 330, 63 + (i / 2) * 11, 8, chart.best[i]);
  if (chart.statistics.seasons.empty())
    Text(doc, kLeft, kTop + 40, 12, "No hay fichas en esos años.");
  else
    DrawChart(doc, chart);

  // The numbers, as the statistics screen shows them.
  std::vector<std::string> lines = {WideHeaderRow()};
  for (const SeasonCounts& s : chart.statistics.seasons)
    lines.push_back(WideSeasonRow(s.year, s.counts));
  const std::string totals = WideTotalsRow(t);
  lines.push_back(std::string(cp437::FromUtf8(lines[0]).size(), '='));
  lines.push_back(totals.empty() ? "*** No existen datos o estos son erróneos" : totals);
  // Up to thirty seasons the table shrinks to stay on the chart's page; a longer one goes
  // on over the next pages at full size.
  const double first = kBottom + 37, room = kHeight - 20 - first;
  const double fitted = room / static_cast<double>(lines.size() - 1);
  const double pitch = fitted >= kSmallestPitch ? std::min(kTablePitch, fitted) : kTablePitch;
  doc.SetMonoAdvance(pitch / 2);
  doc.SetGrey(0);
  double y = first;
  for (const std::string& line : lines) {
    if (y > kHeight - 20 + 0.01) {
      doc.NextPage();
      doc.SetMonoAdvance(pitch / 2);
      doc.Text(kLeft, 40, lines[0]);  // the header again over the rows that go on
      y = 40 + pitch;
    }
    doc.Text(kLeft, y, line);
    y += pitch;
  }
  return doc.Finish(pdf, error);
}

std::string StatisticsCsv(const ChartData& chart) {
  std::string csv = "\xEF\xBB\xBF";  // the byte-order mark spreadsheets read the accents by
  csv += "temporada,huevos,fallados,nacidos,bajas,criados,ifa,iba,ipn,ipv\r\n";
  const auto rate = [](Rate r, const BreedingCounts& c) {
    if (!HasRate(r, c)) return std::string();
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", RateOf(r, c));
    return std::string(text);
  };
  for (const SeasonCounts& s : chart.statistics.seasons) {
    const BreedingCounts& c = s.counts;
    csv += std::to_string(s.year) + "," + Whole(c.eggs) + "," + Whole(c.failed) + "," +
           Whole(c.hatched) + "," + Whole(c.dead) + "," + Whole(c.hatched - c.dead) + "," +
           rate(Rate::Ifa, c) + "," + rate(Rate::Iba, c) + "," + rate(Rate::Ipn, c) + "," +
           rate(Rate::Ipv, c) + "\r\n";
  }
  return csv;
}
