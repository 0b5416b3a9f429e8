// Message boxes: the modal notices and plain questions of the runtime, the
// yes/no question and the assertion check.
//
// A box goes to the platform's MessageBoxHost (Platform::boxes); when that
// is null and the platform has a window system, to a host on that window
// system (WindowMessageBoxHost, owned by this store); without either, to a
// plain host owned by this store that writes the box to standard error and
// answers as if the box had been closed (see platform/plain_message_box.h).
#pragma once

#include <cstdint>
#include <memory>

#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"
#include "platform/message_box.h"

namespace vendalo {

class PlainMessageBox;
class WindowMessageBoxHost;
class WindowSystem;

// Box types: buttons, icon and default caption (message code).
namespace box_type {
inline constexpr int kInformation = 0;  // OK, information, 0014
inline constexpr int kWarning = 1;      // OK, warning, 0012
inline constexpr int kOkCancel = 2;     // OK and Cancel, information, 0014
inline constexpr int kError = 3;        // OK, error, 0013
inline constexpr int kRetryCancel = 4;  // Retry and Cancel, error, 0012
inline constexpr int kYesNo = 5;        // Yes and No, information, 0014
inline constexpr int kYesNoCancel = 6;  // Yes, No and Cancel, information, 0014
}  // namespace box_type

// The answer of a box for Cancel, Abort and Ignore.  OK, Retry and Yes
// answer the yes letter (first character of field 1 of message 0011), No
// the no letter (first character of field 2).
inline constexpr int kBoxCancelAnswer = 3;

class MessageBoxes final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kMessageBoxes;

  explicit MessageBoxes(Runtime& rt);
  ~MessageBoxes() override;

  // The window manager says whether the application has a main window.
  // Without one, input typed ahead of a box is discarded before it shows.
  void set_main_window(bool present) { main_window_ = present; }
  bool has_main_window() const { return main_window_; }

  // Platform::boxes, else the window system's host, else the plain one.
  MessageBoxHost& host();

 private:
  Runtime& rt_;
  bool main_window_ = false;
  std::unique_ptr<PlainMessageBox> fallback_;
  std::unique_ptr<WindowMessageBoxHost> window_host_;
  const WindowSystem* window_host_for_ = nullptr;
};

// The yes and no letters of the current catalog (message 0011); 'Y' and
// 'N' stand in for a field that is empty.
char YesLetter(Runtime& rt);
char NoLetter(Runtime& rt);

// Shows a modal box of type 0..6 (any other type is shown as type 0) with
// `caption`, or the type's default caption when it is empty.  Returns the
// yes letter, the no letter or kBoxCancelAnswer (see above).
int ShowMessageBox(Runtime& rt, TextValue text, TextValue caption, int type);

// A box of type 5 with the default caption: 1 when answered Yes, else 0.
int YesNoQuestion(Runtime& rt, TextValue text);

// When `condition` is false: shows `text` in a box captioned "Assertion
// Fail" with the error icon and appends it as a dated entry to
// "assertions.log".  Returns 0; 164 with the log's name as error detail
// when the log cannot be opened or written.  What the caller does after a
// failed assertion is its own business.
Code Assert(Runtime& rt, bool condition, TextValue text);

}  // namespace vendalo
