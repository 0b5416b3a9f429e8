/*
 * Answers message boxes without a user and keeps a record of the last one. Show picks an answer,
 * checks it against the button set, stores what was asked and, when there is a stream, writes the
 * text that Format builds. The request to discard input is merely recorded.
 */
#include "platform/plain_message_box.h"

namespace vendalo {

namespace {

// Latin-1 bytes as UTF-8, with CR LF, lone CR and lone LF as "\n".
void AppendUtf8(std::string& out, std::string_view latin1) {
  for (std::size_t i = 0; i < latin1.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(latin1[i]);
    if (c == '\r') {
      out.push_back('\n');
      if (i + 1 < latin1.size() && latin1[i + 1] == '\n') ++i;
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      // Two bytes cover 0x80 to 0xFF: 0xE9 becomes 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

std::string_view IconName(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kInformation: return "information";
    case BoxIcon::kWarning: return "warning";
    case BoxIcon::kError: return "error";
  }
  return "information";
}

// Written out by hand, so it must be kept in step with BoxButtonList and BoxAnswerLabel.
std::string_view ButtonsText(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::kOk: return "<OK>";
    case BoxButtons::kOkCancel: return "<OK> <Cancel>";
    case BoxButtons::kRetryCancel: return "<Retry> <Cancel>";
    case BoxButtons::kYesNo: return "<Yes> <No>";
    case BoxButtons::kYesNoCancel: return "<Yes> <No> <Cancel>";
  }
  return "<OK>";
}

}  // namespace

std::string PlainMessageBox::Format(std::string_view text, std::string_view caption,
                                    BoxButtons buttons, BoxIcon icon, BoxAnswer answer) {
  std::string out = "[";
  AppendUtf8(out, caption);
  out.append("] (");
  out.append(IconName(icon));
  out.append(")\n");
  AppendUtf8(out, text);
  // Text with or without a final break is written the same way, and empty text adds no line.
  if (!text.empty() && out.back() != '\n') out.push_back('\n');
  out.append(ButtonsText(buttons));
  out.append(" -> ");
  out.append(BoxAnswerLabel(answer));
  out.push_back('\n');
  return out;
}

BoxAnswer PlainMessageBox::Show(std::string_view text, std::string_view caption,
                                BoxButtons buttons, BoxIcon icon, bool discard_pending_input) {
  BoxAnswer answer = ClosingAnswer(buttons);
  if (!queue_.empty()) {
    // A queued answer is used up even if the check below rejects it; the fixed answer stays for
    // later boxes.
    answer = queue_.front();
    queue_.pop_front();
  } else if (fixed_) {
    answer = *fixed_;
  }
  // For example, kYes for an OK/Cancel box turns into kCancel.
  if (!BoxOffers(buttons, answer)) answer = ClosingAnswer(buttons);

  ++shown_;
  last_text_.assign(text);
  last_caption_.assign(caption);
  last_buttons_ = buttons;
  last_icon_ = icon;
  last_discard_ = discard_pending_input;
  if (out_) {
    const std::string s = Format(text, caption, buttons, icon, answer);
    std::fwrite(s.data(), 1, s.size(), out_);
    std::fflush(out_);
  }
  return answer;
}

}  // namespace vendalo
