#include "core/message_boxes.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "core/catalog.h"
#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/string_area.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/plain_message_box.h"
#include "platform/platform_defaults.h"
#include "platform/window_system.h"

namespace vendalo {

namespace {

struct BoxKind {
  BoxButtons buttons;
  BoxIcon icon;
  std::uint16_t caption_message;
};

// By box type 0..6.
constexpr BoxKind kKinds[] = {
    {BoxButtons::kOk, BoxIcon::kInformation, 14},
    {BoxButtons::kOk, BoxIcon::kWarning, 12},
    {BoxButtons::kOkCancel, BoxIcon::kInformation, 14},
    {BoxButtons::kOk, BoxIcon::kError, 13},
    {BoxButtons::kRetryCancel, BoxIcon::kError, 12},
    {BoxButtons::kYesNo, BoxIcon::kInformation, 14},
    {BoxButtons::kYesNoCancel, BoxIcon::kInformation, 14},
};

constexpr TextValue kAssertCaption = "Assertion Fail"_tv;
constexpr std::string_view kAssertLog = "assertions.log";

// First character of field `n` of message 0011, or `fallback`.
char AnswerLetter(Runtime& rt, std::uint16_t n, char fallback) {
  TextValue field = ListField(CatalogMessageNumber(rt, 11), ',', n);
  return field.empty() ? fallback : field[0];
}

// A copy on the result stack; the empty text when the stack is full (the
// box is then shown with less).  Before the stack exists (a failing
// start-up) the text itself: nothing can move it then.
TextValue CopyOrEmpty(ResultStack& rs, TextValue t) {
  if (t.missing()) return TextValue();
  if (!rs.exists()) return t;
  TextValue c = rs.PushCopy(t);
  return c.missing() ? TextValue() : c;
}

void TwoDigits(std::string& out, int v) {
  out.push_back(static_cast<char>('0' + (v / 10) % 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

// Appends a dated entry holding `text` to the log file `log_name`:
//   *****************************\r\n
//    Date:<date> - Time:<hh:mm> - User:0\r\n
//   <text>\r\n**********************\r\n\r\n
// The date is day-month-year for ES, FR and IT, month-day-year otherwise.
// 164 with the name as error detail when the log cannot be opened, 131 when
// it is not written whole; else 0.  Writes through the platform's files
// directly: the log is appended in one piece and needs nothing of the
// stream table.
Code AppendLogEntry(Runtime& rt, TextValue text, std::string_view log_name) {
  FileSystem& fs = FilesOf(rt.platform());
  const TextValue name = TextValue::Of(log_name);
  std::unique_ptr<File> file;
  std::uint64_t size = 0;
  if (fs.Open(log_name, open_mode::kRead | open_mode::kWrite | open_mode::kCreate, &file) !=
          perr::kOk ||
      !file || file->Size(&size) != perr::kOk || file->Seek(size) != perr::kOk)
    return SetErrorDetail(rt, rc::kFileNotFound, name);

  const DateTime now = ClockOf(rt.platform()).Now();
  const bool day_first =
      ListFind("ES,FR,IT"_tv, rt.strings().Get(strlist::kEnvironment, kEnvLanguage), ',') != 0;
  std::string entry = "*****************************\r\n Date:";
  TwoDigits(entry, day_first ? now.day : now.month);
  entry.push_back('-');
  TwoDigits(entry, day_first ? now.month : now.day);
  entry.push_back('-');
  TwoDigits(entry, now.year / 100);
  TwoDigits(entry, now.year);
  entry.append(" - Time:");
  TwoDigits(entry, now.hour);
  entry.push_back(':');
  TwoDigits(entry, now.minute);
  entry.append(" - User:0\r\n");
  entry.append(text.view());
  entry.append("\r\n**********************\r\n\r\n");

  std::size_t put = 0;
  const PlatformError we = file->Write(entry.data(), entry.size(), &put);
  const PlatformError ce = file->Close();
  if (we != perr::kOk || put != entry.size() || ce != perr::kOk)
    return SetErrorDetail(rt, rc::kFileIo, name);
  return rc::kOk;
}

}  // namespace

MessageBoxes::MessageBoxes(Runtime& rt) : rt_(rt) {}

MessageBoxes::~MessageBoxes() = default;

MessageBoxHost& MessageBoxes::host() {
  if (rt_.platform().boxes) return *rt_.platform().boxes;
  if (WindowSystem* ws = rt_.platform().windows) {
    if (!window_host_ || window_host_for_ != ws) {
      window_host_ = std::make_unique<WindowMessageBoxHost>(*ws);
      window_host_for_ = ws;
    }
    return *window_host_;
  }
  if (!fallback_) fallback_ = std::make_unique<PlainMessageBox>();
  return *fallback_;
}

char YesLetter(Runtime& rt) { return AnswerLetter(rt, 1, 'Y'); }

char NoLetter(Runtime& rt) { return AnswerLetter(rt, 2, 'N'); }

int ShowMessageBox(Runtime& rt, TextValue text, TextValue caption, int type) {
  if (type < 0 || type >= static_cast<int>(std::size(kKinds))) type = box_type::kInformation;
  const BoxKind& kind = kKinds[type];
  ResultStack& rs = rt.results();
  ResultMark mark(rs);
  // The texts may be views into the string area, which the first catalog
  // load (and anything run while the box is open) changes: copy them first.
  TextValue body = CopyOrEmpty(rs, text);
  TextValue title = CopyOrEmpty(rs, caption);
  LoadCatalog(rt);
  if (title.empty()) title = CopyOrEmpty(rs, CatalogMessageNumber(rt, kind.caption_message));

  MessageBoxes& boxes = rt.store<MessageBoxes>();
  const BoxAnswer answer = boxes.host().Show(body.view(), title.view(), kind.buttons, kind.icon,
                                             !boxes.has_main_window());
  switch (answer) {
    case BoxAnswer::kOk:
    case BoxAnswer::kRetry:
    case BoxAnswer::kYes:
      return static_cast<unsigned char>(YesLetter(rt));
    case BoxAnswer::kNo:
      return static_cast<unsigned char>(NoLetter(rt));
    case BoxAnswer::kCancel:
    case BoxAnswer::kAbort:
    case BoxAnswer::kIgnore:
      break;
  }
  return kBoxCancelAnswer;
}

int YesNoQuestion(Runtime& rt, TextValue text) {
  const int answer = ShowMessageBox(rt, text, TextValue(), box_type::kYesNo);
  return answer == static_cast<unsigned char>(YesLetter(rt)) ? 1 : 0;
}

Code Assert(Runtime& rt, bool condition, TextValue text) {
  if (condition) return rc::kOk;
  ResultMark mark(rt.results());
  TextValue own = CopyOrEmpty(rt.results(), text);
  (void)ShowMessageBox(rt, own, kAssertCaption, box_type::kError);
  return mark.Release(AppendLogEntry(rt, own, kAssertLog));
}

}  // namespace vendalo
