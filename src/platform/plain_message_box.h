// A message box host without a window system: each box is written to a
// stream (standard error by default) as a few plain lines, and the answer
// comes from a setting instead of a user.
//
// Answers, in order of precedence:
//  1. the queued answers, one per box (QueueAnswers);
//  2. the fixed answer (SetFixedAnswer);
//  3. otherwise the answer of a box closed without a button: Cancel when
//     the set has Cancel, No for Yes/No, OK for OK alone.  That default
//     never confirms anything, so an unattended run cannot agree to a
//     deletion or an overwrite it was asked about.
// An answer that the box's buttons do not offer is replaced by the closed
// answer of rule 3.
//
// Text is Latin-1; the written form is UTF-8, with CR LF and lone CR or LF
// as line breaks.
#pragma once

#include <cstdio>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/message_box.h"

namespace vendalo {

class PlainMessageBox final : public MessageBoxHost {
 public:
  // `out` receives the written boxes (not owned; null: nothing is written).
  explicit PlainMessageBox(std::FILE* out = stderr) : out_(out) {}

  void SetFixedAnswer(BoxAnswer answer) { fixed_ = answer; }
  void QueueAnswers(std::initializer_list<BoxAnswer> answers) {
    queue_.insert(queue_.end(), answers.begin(), answers.end());
  }
  // Back to rule 3 only.
  void ClearAnswers() {
    queue_.clear();
    fixed_.reset();
  }

  BoxAnswer Show(std::string_view text, std::string_view caption, BoxButtons buttons,
                 BoxIcon icon, bool discard_pending_input) override;

  // What the last box showed (for tests and transcripts).
  int shown() const { return shown_; }
  const std::string& last_text() const { return last_text_; }
  const std::string& last_caption() const { return last_caption_; }
  BoxButtons last_buttons() const { return last_buttons_; }
  BoxIcon last_icon() const { return last_icon_; }
  bool last_discarded_input() const { return last_discard_; }

  // The written form of a box and its answer (UTF-8, lines ending in \n):
  //   [caption] (icon)
  //   text lines
  //   <OK> <Cancel> -> Cancel
  static std::string Format(std::string_view text, std::string_view caption, BoxButtons buttons,
                            BoxIcon icon, BoxAnswer answer);

 private:
  std::FILE* out_;
  std::deque<BoxAnswer> queue_;
  std::optional<BoxAnswer> fixed_;
  int shown_ = 0;
  std::string last_text_;
  std::string last_caption_;
  BoxButtons last_buttons_ = BoxButtons::kOk;
  BoxIcon last_icon_ = BoxIcon::kInformation;
  bool last_discard_ = false;
};

}  // namespace vendalo
