/*
 * Turns the keys, focus changes and scanned characters of field controls into actions and hands
 * the remaining messages to the procedure that was replaced. The install functions wrap the old
 * procedure in a closure, which sends each message through EditFieldMessage or
 * CheckBoxFieldMessage. Both work on the one FieldKeyboard of the window manager, so a Shift
 * pressed in one field still counts after the focus has moved to another, and a scan sequence
 * builds up over many character messages.
 */
#include "screen/field_procedures.h"

#include <memory>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "lang/field_types.h"
#include "lang/system_variables.h"
#include "platform/window_system.h"
#include "screen/action_codes.h"
#include "screen/action_dispatch.h"
#include "screen/key_table.h"
#include "screen/keymap_table.h"
#include "screen/window_manager.h"

namespace vendalo {

namespace {

constexpr unsigned char kGroupSeparator = 0x1D;

// What a field procedure does not handle goes to the procedure it replaced.
std::uint32_t Pass(const WindowProc& old, const Message& m) { return old ? old(m) : 0; }

// Shift and Ctrl: true when the key was one of them (its bit follows it).
bool TrackModifier(FieldKeyboard& kb, Key key, bool down) {
  std::uint8_t bit;
  if (key == Key::kShift) {
    bit = keyboard_bit::kShift;
  } else if (key == Key::kCtrl) {
    bit = keyboard_bit::kCtrl;
  } else {
    return false;
  }
  if (down) {
    kb.bits |= bit;
  } else {
    // Clears only the released key's bit: with Shift and Ctrl held (3), releasing Shift leaves 2
    // and an open scan sequence stays open.
    kb.bits &= static_cast<std::uint8_t>(~bit);
  }
  return true;
}

// The held modifiers must match exactly. Tab with both Shift and Ctrl held gives 3, matches
// neither case and gets its ordinary code from the key table.
std::uint16_t FieldKeyCode(const FieldKeyboard& kb, Key key) {
  const std::uint8_t held = kb.bits & (keyboard_bit::kShift | keyboard_bit::kCtrl);
  if (key == Key::kTab && held == keyboard_bit::kShift) return key_code::kShiftTab;
  if (key == Key::kEnd && held == keyboard_bit::kCtrl) return key_code::kCtrlEnd;
  return KeyCodeOf(key);
}

// Step 3 of edit fields, for one character.
void ScanCharacter(Runtime& rt, WindowHandle control, unsigned char c) {
  FieldKeyboard& kb = rt.store<WindowManager>().keyboard();
  if (!(kb.bits & keyboard_bit::kScanning)) {
    if (c == kGroupSeparator) {
      kb.bits |= keyboard_bit::kScanning;
      kb.scan_length = 0;
      kb.scan_dropped = 0;
    }
    return;
  }
  // A second group separator is itself below 0x20, so it closes the open sequence instead of
  // starting a new one.
  if (c >= 0x20) {
    // One place stays free for the NUL: at length 30 a character is stored, at length 31 it is
    // only counted as dropped.
    if (kb.scan_length + 1 < FieldKeyboard::kScanCapacity) {
      kb.scan[kb.scan_length++] = static_cast<char>(c);
    } else {
      ++kb.scan_dropped;
    }
    return;
  }
  kb.scan[kb.scan_length] = '\0';
  const TextValue text(kb.scan, kb.scan_length);
  const Code pushed = rt.strings().Append(strlist::kScriptValues, text);
  // The sequence is closed before the action is dispatched, and also after a failed push, so a
  // handler that causes further character messages does not add to the old text.
  kb.scan_length = 0;
  kb.bits &= static_cast<std::uint8_t>(~keyboard_bit::kScanning);
  if (pushed == rc::kOk)
    (void)DispatchAction(rt, control, MakeAction(action::kScanComplete));
}

std::uint32_t EditFieldMessage(Runtime& rt, const WindowProc& old, const Message& m) {
  FieldKeyboard& kb = rt.store<WindowManager>().keyboard();
  switch (m.code) {
    case kMsgKeyDown: {
      const auto key = static_cast<Key>(m.param1);
      // Modifiers are tracked before the scan test, so their bits stay right for keys that arrive
      // during a sequence.
      if (TrackModifier(kb, key, true)) return Pass(old, m);
      // Keys of an open sequence trigger no keymap action and leave _LASTKEY alone; a closing
      // Return only counts as character 0x0D in ScanCharacter.
      if (kb.bits & keyboard_bit::kScanning) return Pass(old, m);
      const std::uint16_t code = FieldKeyCode(kb, key);
      (void)SetStateWord(rt, sysvar::kLastKey, code);
      if (code == key_code::kPlain) return Pass(old, m);
      if (const std::uint16_t act = KeymapActionFor(rt, code)) {
        // Cleared before the dispatch because the action may take the focus to a window that does
        // not track keys; the release of Ctrl would then go unseen and the bit would stay set.
        kb.bits &= static_cast<std::uint8_t>(~keyboard_bit::kCtrl);
        (void)DispatchAction(rt, m.window, act);
      }
      return 0;
    }
    case kMsgKeyUp:
      TrackModifier(kb, static_cast<Key>(m.param1), false);
      return Pass(old, m);
    case kMsgChar:
      ScanCharacter(rt, m.window, static_cast<unsigned char>(m.param1));
      return Pass(old, m);
    case kMsgSetFocus:
      if (DispatchAction(rt, m.window, MakeAction(action::kFocusEntered)) == rc::kBadUserData)
        return 0;
      return Pass(old, m);
    case kMsgKillFocus:
      (void)DispatchAction(rt, m.window, MakeAction(action::kFocusLeft));
      return Pass(old, m);
    case kMsgFieldCommand:
      (void)DispatchAction(rt, m.window, MakeAction(action::kFieldCommand));
      return 0;
    default:
      return Pass(old, m);
  }
}

void ToggleCheckBox(Runtime& rt, WindowHandle box, std::uint16_t shown_width) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws) return;
  if (ws->IsChecked(box)) {
    ws->SetCheck(box, false);
    ws->SetText(box, std::string_view());
    return;
  }
  ws->SetCheck(box, true);
  // The mark lives until the function returns, and so past the SetText that reads the shown text.
  ResultMark mark(rt.results());
  const TextValue shown = ShowValue(rt, 'L', "1"_tv, shown_width);
  ws->SetText(box, shown.view());
}

bool DispatchesEscAction(std::uint16_t code) {
  return code == 0 || code == 1 || code == key_code::kEsc || code == key_code::kShiftTab ||
         code == key_code::kTab;
}

std::uint32_t CheckBoxFieldMessage(Runtime& rt, const WindowProc& old, std::uint16_t width,
                                   const Message& m) {
  FieldKeyboard& kb = rt.store<WindowManager>().keyboard();
  switch (m.code) {
    case kMsgMouseUp:
      // The box was created with a style that does not toggle itself, so passing the click on does
      // not undo this.
      ToggleCheckBox(rt, m.window, width);
      return Pass(old, m);
    case kMsgKeyDown: {
      const auto key = static_cast<Key>(m.param1);
      if (TrackModifier(kb, key, true)) return Pass(old, m);
      if (key == Key::kSpace) {
        ToggleCheckBox(rt, m.window, width);
        return 0;
      }
      const std::uint16_t code = FieldKeyCode(kb, key);
      if (!DispatchesEscAction(code)) return Pass(old, m);
      (void)SetStateWord(rt, sysvar::kLastKey, code);
      // _LASTKEY keeps the code of the key really pressed, so a handler of the Esc action can
      // still tell Tab from Esc.
      if (const std::uint16_t act = KeymapActionFor(rt, key_code::kEsc))
        (void)DispatchAction(rt, m.window, act);
      return 0;
    }
    case kMsgKeyUp:
      TrackModifier(kb, static_cast<Key>(m.param1), false);
      return Pass(old, m);
    case kMsgKillFocus:
      (void)DispatchAction(rt, m.window, MakeAction(action::kFocusLeft));
      return Pass(old, m);
    default:
      return Pass(old, m);
  }
}

}  // namespace

void InstallEditFieldProcedure(Runtime& rt, WindowHandle control) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws) return;
  // The closure must exist before ReplaceProcedure can return the old procedure, so both share a
  // slot that is filled afterwards; while it is empty, Pass answers 0. The closure refers to rt,
  // which must outlive it.
  auto old = std::make_shared<WindowProc>();
  *old = ws->ReplaceProcedure(control, [&rt, old](const Message& m) {
    return EditFieldMessage(rt, *old, m);
  });
}

void InstallCheckBoxFieldProcedure(Runtime& rt, WindowHandle control,
                                   std::uint16_t shown_width) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws) return;
  // The same shared slot as for edits; the width is copied into the closure because each later
  // toggle formats the text with it.
  auto old = std::make_shared<WindowProc>();
  *old = ws->ReplaceProcedure(control, [&rt, old, shown_width](const Message& m) {
    return CheckBoxFieldMessage(rt, *old, shown_width, m);
  });
}

}  // namespace vendalo
