#include "print/breeding_chart.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/text_field.h"
#include "print/pdf_document.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace {

constexpr double kWidth = kA4Long, kHeight = kA4Short;
constexpr double kLeft = 70, kRight = 760, kTop = 92, kBottom = 330;
constexpr double kTablePitch = 9.2, kSmallestPitch = 6.4;  // a line, mono advance twice

// The colours of the rates' lines and of the bars, in the order of ChartRates and ChartBars.
struct Colour {
  double r, g, b;
};
constexpr Colour kRateColours[] = {
    {0.80, 0.15, 0.15}, {0.55, 0.25, 0.65}, {0.10, 0.30, 0.75}, {0.10, 0.50, 0.20}};
constexpr Colour kBarColours[] = {
    {0.70, 0.70, 0.70}, {0.55, 0.70, 0.95}, {0.55, 0.85, 0.55}, {0.98, 0.75, 0.40}};

// A round top for the counts' axis.
double NiceTop(double most) {
  if (most <= 0) return 10;
  const double step = std::pow(10.0, std::floor(std::log10(most)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * step >= most) return m * step;
  return 10 * step;
}

std::string Whole(double v) {
  return DecimalText(v, 0);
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
    const std::array<double, 4> bars = ChartBars(s.counts);
    for (int k = 0; k < 4; ++k) {
      const double v = bars[k];
      if (v <= 0) continue;
      doc.SetColour(kBarColours[k].r, kBarColours[k].g, kBarColours[k].b);
      doc.FillRectangle(centre(s.year) - slot * 0.4 + k * width, countY(v), width,
                        kBottom - countY(v));
    }
  }
  // The rates as lines, broken where a season has no cards; and their targets, dashed.
  for (size_t k = 0; k < ChartRates().size(); ++k) {
    const RateSeries& series = ChartRates()[k];
    doc.SetColour(kRateColours[k].r, kRateColours[k].g, kRateColours[k].b);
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
  for (size_t k = 0; k < kBarNames.size(); ++k) {
    doc.SetColour(kBarColours[k].r, kBarColours[k].g, kBarColours[k].b);
    doc.FillRectangle(x, kBottom + 17, 8, 6);
    doc.SetGrey(0);
    Text(doc, x + 11, kBottom + 23, 7, kBarNames[k]);
    x += 60;
  }
  for (size_t k = 0; k < ChartRates().size(); ++k) {
    doc.SetColour(kRateColours[k].r, kRateColours[k].g, kRateColours[k].b);
    doc.SetLineWidth(1.4);
    doc.Line(x, kBottom + 20, x + 10, kBottom + 20);
    doc.SetGrey(0);
    Text(doc, x + 13, kBottom + 23, 7, ChartRates()[k].name);
    x += 75;
  }
}

}  // namespace

bool StatisticsChartPdf(const ChartData& chart, std::string& pdf, std::string& error) {
  PdfDocument doc(kWidth, kHeight);
  Text(doc, kLeft, 34, 15, chart.title, true);
  Text(doc, kLeft, 50, 9, ChartTotalsLine(chart.statistics.total));
  for (size_t i = 0; i < chart.best.size(); ++i)
    Text(doc, kLeft + (i % 2) * 330, 63 + (i / 2) * 11, 8, chart.best[i]);
  if (chart.statistics.seasons.empty())
    Text(doc, kLeft, kTop + 40, 12, "No hay fichas en esos años.");
  else
    DrawChart(doc, chart);

  // The numbers, as the statistics screen shows them.
  const std::vector<std::string> lines = ChartTableLines(chart);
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
