/*
 * Finds a built-in's number by searching the names list in the string area, and fills an empty
 * list during the lookup, so no earlier set-up call is needed.
 */
#include "lang/builtin_names.h"

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"

namespace vendalo {

namespace {

// Fills environment element 8 from the constant list; 0 or the string
// area's code.
Code FillNames(Runtime& rt) {
  ResultMark mark(rt.results());
  TextValue list = rt.results().PushCopy(kBuiltinNames);
  if (list.missing()) return list.code();
  // Points into the copy just pushed, the same bytes that `list` views, so the replaced commas
  // show in what is stored below.
  char* w = rt.results().TopData();
  for (std::uint16_t i = 0; i < list.len; ++i)
    if (w[i] == ',') w[i] = '\0';
  return rt.strings().Set(strlist::kEnvironment, kBuiltinNamesElement, list);
}

}  // namespace

std::uint16_t FindBuiltin(Runtime& rt, TextValue name) {
  if (name.empty()) return 0;
  TextValue names = rt.strings().Get(strlist::kEnvironment, kBuiltinNamesElement);
  if (names.empty()) {
    if (FillNames(rt) != 0) return 0;
    names = rt.strings().Get(strlist::kEnvironment, kBuiltinNamesElement);
  }
  ResultMark mark(rt.results());
  return ListFindFolded(rt, names, name, 1);
}

}  // namespace vendalo
