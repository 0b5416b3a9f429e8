// The panels (PAN) of the example applications as a reader sees them: a
// field never starts right where a label of its row ends, so a label and
// the value beside it always have a blank between them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screen/panel_layout.h"

namespace vendalo {
namespace {

struct Label {
  std::string section;
  std::uint16_t row, column, length;
  std::string text;
};

// The label whose last cell is the one just before, or at, the field's
// first cell (empty when none).
std::string TouchingLabel(const std::vector<Label>& labels, const std::string& section,
                          std::uint16_t row, std::uint16_t column) {
  for (const Label& l : labels)
    if (l.section == section && l.row == row && l.column < column &&
        l.column + l.length >= column)
      return l.text;
  return "";
}

TEST(DemoPanels, EveryFieldStandsApartFromTheLabelBeforeIt) {
  int panels = 0;
  for (const char* app : {"/examples/vendalo", "/examples/guide"}) {
    for (const auto& entry : std::filesystem::directory_iterator(VENDALO_SOURCE_DIR + std::string(app))) {
      if (entry.path().extension() != ".PAN") continue;
      ++panels;
      const std::string name = entry.path().filename().string();
      std::ifstream in(entry.path());
      std::vector<Label> labels;
      struct Field {
        std::string section, line;
        std::uint16_t row, column;
      };
      std::vector<Field> fields;
      std::string line;
      while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 4 || line[0] != ' ') continue;
        const std::string section = line.substr(1, 2);
        std::string part = line.substr(3);
        if (!part.empty() && part.back() == '|') part.pop_back();
        PanelItem item;
        ASSERT_EQ(ParsePanelLine(TextValue::Of(part), &item), 0) << name << ": " << line;
        if (item.kind == PanelItem::kLabel)
          labels.push_back({section, item.row, item.column,
                            static_cast<std::uint16_t>(item.text.size()), item.text.str()});
        else if (item.kind == PanelItem::kField)
          fields.push_back({section, line, item.row, item.column});
      }
      for (const Field& f : fields) {
        const std::string label = TouchingLabel(labels, f.section, f.row, f.column);
        EXPECT_EQ(label, "") << name << ": the field of '" << f.line << "' starts right after '"
                             << label << "'";
      }
    }
  }
  EXPECT_GE(panels, 4) << "the example panels were not found";
}

}  // namespace
}  // namespace vendalo
