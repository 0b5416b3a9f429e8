/*
 * Keeps the lines as fixed-width strings with the columns side by side, so a cell is found by
 * adding up the widths before it. Lines and columns count from 1. SetCell, Insert, Delete and
 * TrimBlank keep _LLST in step with the number of lines. Insert and Delete set both changed bits,
 * SetCell sets only the lowest, and TrimBlank sets none.
 */
#include "programs/document_program_lines.h"

#include <algorithm>
#include <cctype>

#include "lang/system_variables.h"

namespace vendalo {

namespace {

std::string Upper(std::string_view t) {
  // Blanks are dropped anywhere in the text, not just at its ends. The cast matters because
  // toupper is undefined for negative char values.
  std::string out;
  for (char c : t)
    if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::uint8_t LineModeOf(std::string_view text) {
  const std::string t = Upper(text);
  if (t == "ALONE") return line_mode::kAlone;
  if (t == "DOCUMENT") return line_mode::kDocument;
  if (t == "NAVIGATION") return line_mode::kNavigation;
  return line_mode::kDocument;
}

DocumentLines::DocumentLines(std::vector<DocumentColumn> columns, std::uint16_t max_lines,
                             std::uint8_t mode)
    : columns_(std::move(columns)), max_(max_lines ? max_lines : kDefaultMaxLines), mode_(mode) {}

std::string DocumentLines::Cell(std::uint16_t line, std::uint16_t column) const {
  if (line < 1 || line > in_use() || column < 1 || column > column_count()) return {};
  // With widths 4, 6 and 3, column 3 starts at offset 10.
  std::uint16_t offset = 0;
  for (std::uint16_t i = 1; i < column; ++i) offset = static_cast<std::uint16_t>(offset + columns_[i - 1].width);
  return lines_[line - 1].substr(offset, columns_[column - 1].width);
}

bool DocumentLines::Blank(std::uint16_t k) const {
  if (k < 1 || k > in_use()) return true;
  return lines_[k - 1].find_first_not_of(' ') == std::string::npos;
}

void DocumentLines::Changed(Runtime& rt) {
  changed_ |= 3;
  (void)SetStateWord(rt, sysvar::kLLst, in_use());
}

Code DocumentLines::SetCell(Runtime& rt, std::uint16_t line, std::uint16_t column,
                            std::string_view text) {
  if (line < 1 || line > max_ || column < 1 || column > column_count()) return rc::kDataOutBound;
  std::uint16_t width = 0;
  for (const DocumentColumn& c : columns_) width = static_cast<std::uint16_t>(width + c.width);
  while (in_use() < line) {
    lines_.emplace_back(width, ' ');
    (void)SetStateWord(rt, sysvar::kLLst, in_use());
  }
  std::uint16_t offset = 0;
  for (std::uint16_t i = 1; i < column; ++i) offset = static_cast<std::uint16_t>(offset + columns_[i - 1].width);
  const std::uint16_t w = columns_[column - 1].width;
  // Cut or padded to exactly w; any other length would shift the columns behind it.
  std::string cell(text.substr(0, w));
  cell.resize(w, ' ');
  lines_[line - 1].replace(offset, w, cell);
  changed_ |= 1;
  return rc::kOk;
}

Code DocumentLines::Delete(Runtime& rt, std::uint16_t k) {
  if (k < 1 || k > in_use()) return rc::kDataOutBound;
  lines_.erase(lines_.begin() + (k - 1));
  Changed(rt);
  return rc::kOk;
}

Code DocumentLines::Insert(Runtime& rt, std::uint16_t k) {
  if (k < 1 || k > max_) return rc::kDataOutBound;
  std::uint16_t width = 0;
  for (const DocumentColumn& c : columns_) width = static_cast<std::uint16_t>(width + c.width);
  if (k > in_use() + 1) k = static_cast<std::uint16_t>(in_use() + 1);
  lines_.insert(lines_.begin() + (k - 1), std::string(width, ' '));
  if (in_use() > max_) lines_.pop_back();
  Changed(rt);
  return rc::kOk;
}

void DocumentLines::TrimBlank(Runtime& rt) {
  bool dropped = false;
  while (!lines_.empty() && Blank(in_use())) {
    lines_.pop_back();
    dropped = true;
  }
  if (dropped) (void)SetStateWord(rt, sysvar::kLLst, in_use());
  // The summary marker exceeds any line count and has to be exempt, or trimming would overwrite
  // it.
  if (current != kSummaryLine && current > in_use()) current = in_use();
}

}  // namespace vendalo
