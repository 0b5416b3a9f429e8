// The phase that follows a phase window of the document program, and what
// happens to the line table's current line on the way.
#include <gtest/gtest.h>

#include "programs/document_line_table.h"
#include "programs/document_program.h"
#include "programs/programs_fixture.h"

namespace vendalo::programs_testing {
namespace {

class DocumentPhaseTest : public ProgramsTest {
 protected:
  std::uint16_t Table(std::uint16_t lines_in_use, std::uint16_t current) {
    const LineColumnSpec cols[] = {{4, 1}};
    std::uint16_t table = kNoLineTable;
    EXPECT_EQ(CreateLineTable(rt, cols, 1, 4, line_mode::kDocument, 10, &table), 0);
    for (std::uint16_t k = 1; k <= lines_in_use; ++k)
      EXPECT_EQ(WriteCell(rt, table, k, 1, "x"_tv), 0);
    EXPECT_EQ(SetCurrentLine(rt, table, current), 0);
    return table;
  }
};

TEST_F(DocumentPhaseTest, TheLastActionChoosesThePhase) {
  struct Case {
    std::uint16_t phase;
    std::int32_t user01;
    std::uint16_t next;
  };
  const Case cases[] = {
      {1, 0, 0}, {1, 2, 0}, {1, 3, 0}, {1, 5, 2},   // back out of the header ends the program
      {2, 0, 1}, {2, 3, 1}, {2, 5, 3}, {2, 10, 2},  // a deleted line keeps the lines phase
      {3, 3, 2}, {3, 5, 1}, {3, 7, 3},              // a saved summary starts a new header
  };
  for (const Case& c : cases) {
    bool free_lines = true;
    EXPECT_EQ(NextPhase(rt, c.phase, c.user01, kNoLineTable, &free_lines), c.next)
        << "phase " << c.phase << " after " << c.user01;
    EXPECT_FALSE(free_lines);
  }
}

TEST_F(DocumentPhaseTest, TheCurrentLineFollowsThePhase) {
  struct Case {
    std::uint16_t phase;
    std::int32_t user01;
    std::uint16_t current_before;
    std::uint16_t current_after;
    bool freed;
  };
  const Case cases[] = {
      {2, 5, 2, kSummaryLine, false},  // into the summary
      {3, 3, kSummaryLine, 3, false},  // back from the summary: the lines in use
      {2, 3, 2, 0, false},             // back to the header
      {1, 3, 0, 0, true},              // out of the program: the table goes
  };
  for (const Case& c : cases) {
    const std::uint16_t table = Table(3, c.current_before);
    bool free_lines = false;
    (void)NextPhase(rt, c.phase, c.user01, table, &free_lines);
    EXPECT_EQ(free_lines, c.freed) << "phase " << c.phase << " after " << c.user01;
    EXPECT_EQ(CurrentLine(rt, table), c.current_after) << "phase " << c.phase;
    EXPECT_EQ(FreeLineTable(rt, table), 0);
  }
}

}  // namespace
}  // namespace vendalo::programs_testing
