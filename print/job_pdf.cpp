#include "print/job_pdf.h"

#include "print/pdf_document.h"
#include "text/cp437.h"

namespace {

constexpr size_t kLineWidth = 80;
constexpr double kLinePitch = 12;  // 6 lines to the inch
constexpr double kTopMargin = 36;
constexpr double kAdvance = 6.6;  // 80 columns leave a margin of 12 mm on each side of A4

}  // namespace

std::vector<std::vector<std::string>> JobSheets(std::string_view stream) {
  std::vector<std::vector<std::string>> sheets;
  std::vector<std::string> sheet;
  size_t i = 0;
  while (i < stream.size()) {
    size_t end = stream.find_first_of("\n\f", i);
    if (end == std::string_view::npos) end = stream.size();
    std::string_view line = stream.substr(i, end - i);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (end < stream.size() && stream[end] == '\f') {
      if (!line.empty()) sheet.push_back(cp437::ToUtf8(line));
      sheets.push_back(std::move(sheet));
      sheet.clear();
      i = end + 1;
      if (stream.substr(i, 2) == "\r\n")
        i += 2;
      else if (stream.substr(i, 1) == "\n")
        i += 1;
      continue;
    }
    // A line too long for the sheet folds at its last blank that fits, as one folds text by
    // hand; only a run of 80 characters without a blank is cut.
    while (line.size() > kLineWidth) {
      size_t cut = line.substr(0, kLineWidth + 1).rfind(' ');
      if (cut == std::string_view::npos || cut == 0) cut = kLineWidth;
      sheet.push_back(cp437::ToUtf8(line.substr(0, cut)));
      line.remove_prefix(cut);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    }
    sheet.push_back(cp437::ToUtf8(line));
    i = end + 1;
  }
  if (!sheet.empty()) sheets.push_back(std::move(sheet));
  return sheets;
}

bool MakeJobPdf(std::string_view stream, std::string& pdf, std::string& error) {
  PdfDocument doc(kA4Short, kA4Long);
  doc.SetMonoAdvance(kAdvance);
  const double left = (kA4Short - kAdvance * kLineWidth) / 2;
  bool first = true;
  for (const std::vector<std::string>& sheet : JobSheets(stream)) {
    if (!first) doc.NextPage();
    first = false;
    double y = kTopMargin + kLinePitch;
    for (const std::string& line : sheet) {
      doc.Text(left, y, line);
      y += kLinePitch;
    }
  }
  return doc.Finish(pdf, error);
}
