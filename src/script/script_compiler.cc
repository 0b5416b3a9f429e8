#include "script/script_compiler.h"

#include <cstring>

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "script/keywords.h"
#include "lang/script_runner_hook.h"
#include "script/script_line.h"
#include "script/script_runner.h"

namespace vendalo {

namespace {

// A comma list of names built in a fixed work buffer, with one target slot
// per name.  Once a name does not fit, it and every later name are left
// out of the list (their slots are still used), so they cannot be found.
struct NameList {
  char buffer[kNameListBuffer];
  std::uint16_t length = 0;
  std::uint16_t listed = 0;  // names in the list
  bool closed = false;
  std::uint16_t targets[kMaxLabels];
  std::uint16_t count = 0;

  Code Add(TextValue name, std::uint16_t target) {
    static_assert(kMaxLabels == kMaxEntryPoints, "one slot array serves both lists");
    if (count == kMaxLabels) return rc::kOutOfMemory;
    if (!closed) {
      // The separator goes before every name but the first (counted, so
      // that an empty first name keeps the fields in step with the slots).
      std::uint32_t comma = listed ? 1 : 0;
      if (length + comma + name.len > kNameListBuffer) {
        closed = true;
      } else {
        if (comma) buffer[length++] = ',';
        std::memcpy(buffer + length, name.ptr, name.len);
        length = static_cast<std::uint16_t>(length + name.len);
        ++listed;
      }
    }
    targets[count++] = target;
    return rc::kOk;
  }
  TextValue list() const { return TextValue(buffer, length); }
};

TextValue QueuedLine(const StringArea& sa, std::uint16_t first, std::uint16_t n) {
  return sa.Get(strlist::kLineQueue, static_cast<std::uint16_t>(first + n));
}

Code Fail(Runtime& rt, Code code) { return RecordError(rt, 1, module::kExecCompiler, code, code); }

// Sets the error detail from a format with one text and one statement
// number, then records the error.
Code FailWithDetail(Runtime& rt, Code code, const char* format, const TextValue* text,
                    std::uint16_t number) {
  ResultMark mark(rt.results());
  TextValue detail = text ? TextFormat(rt, 0xFFFF, format, text, unsigned{number})
                          : TextFormat(rt, 0xFFFF, format, unsigned{number});
  (void)SetErrorDetail(rt, code, detail.missing() ? TextValue() : detail);
  return Fail(rt, code);
}

constexpr const char kLabelNotFound[] = "\r\nLabel '%v' in line %u (+ remmarks) not found";
constexpr const char kCloserWithoutBlock[] =
    "\r\nFinal of Conditional or loop without \r\nBegin (Loop, Endif...) in line %u "
    "(+ remmarks)";

// Pass 2 over the placed statement table.
Code ResolveJumps(Runtime& rt, CompiledScript& s, const NameList& labels) {
  std::uint16_t open[kMaxOpenBlocks];
  std::uint16_t depth = 0;
  for (std::uint16_t i = 0; i < s.count; ++i) {
    Statement& st = s.statements[i];
    const std::uint16_t number = static_cast<std::uint16_t>(i + 1);
    if (st.code == stmt::kGoto || st.code == stmt::kGosub) {
      TextValue label = s.Text(i);
      std::uint16_t p = ListFind(labels.list(), label, ',');
      if (p == 0) return FailWithDetail(rt, rc::kSyntaxError, kLabelNotFound, &label, number);
      st.target = labels.targets[p - 1];
    }
    if (IsCloser(st.code)) {
      if (depth == 0) {
        return FailWithDetail(rt, rc::kSyntaxError, kCloserWithoutBlock, nullptr, number);
      }
      std::uint16_t opener = open[--depth];
      s.statements[opener].target = number;  // the statement after this closer
      st.target = opener;
    }
    if (IsOpener(st.code)) {
      if (depth == kMaxOpenBlocks) return Fail(rt, rc::kOutOfMemory);
      open[depth++] = i;
    }
  }
  // Blocks left open run to the end of the script.
  while (depth > 0) s.statements[open[--depth]].target = s.count;
  return rc::kOk;
}

}  // namespace

Code CompileQueuedLines(Runtime& rt, std::uint16_t first, std::uint16_t count,
                        CompiledScript* out) {
  (void)rt.hooks().SetAs(hook::kScriptRunner, static_cast<ScriptRunner>(&RunScript));
  StringArea& sa = rt.strings();

  // Pass 1: names and sizes.  The lines stay in the string area, which
  // nothing changes until the texts are copied, so the views hold.
  NameList labels, entries;
  std::uint16_t statements = 0;
  std::uint32_t texts_length = 0;
  for (std::uint16_t n = 0; n < count; ++n) {
    ScriptLine line = ClassifyLine(QueuedLine(sa, first, n));
    switch (line.kind) {
      case LineKind::kNothing:
        break;
      case LineKind::kLabel:
        if (labels.Add(line.name, statements)) return Fail(rt, rc::kOutOfMemory);
        break;
      case LineKind::kEntryPoint:
        if (entries.Add(line.name, statements)) return Fail(rt, rc::kOutOfMemory);
        break;
      case LineKind::kStatement:
        texts_length += line.text.len + (statements ? 1u : 0u);
        ++statements;
        break;
    }
  }
  if (texts_length > 0xFFFF) return Fail(rt, rc::kOutOfMemory);

  ScriptLayout layout = LayoutOf(statements, entries.count, entries.length, texts_length);
  if (layout.total > kMaxStorage) return Fail(rt, rc::kOutOfMemory);
  auto* storage = static_cast<unsigned char*>(rt.blocks().Allocate(kScriptOwner, layout.total, 0));
  if (!storage) return Fail(rt, rc::kOutOfMemory);

  CompiledScript s;
  s.count = statements;
  s.entry_count = entries.count;
  PlaceParts(&s, storage, layout, entries.length, static_cast<std::uint16_t>(texts_length));
  std::memcpy(s.entry_targets, entries.targets, entries.count * sizeof(std::uint16_t));
  std::memcpy(storage + layout.entry_names, entries.buffer, entries.length);

  // The statements themselves, in file order.
  char* texts = reinterpret_cast<char*>(storage + layout.texts);
  std::uint16_t i = 0, at = 0;
  for (std::uint16_t n = 0; n < count; ++n) {
    ScriptLine line = ClassifyLine(QueuedLine(sa, first, n));
    if (line.kind != LineKind::kStatement) continue;
    if (i > 0) texts[at++] = '\0';
    s.statements[i] = Statement{line.code, 0};
    s.text_starts[i] = at;
    std::memcpy(texts + at, line.text.ptr, line.text.len);
    at = static_cast<std::uint16_t>(at + line.text.len);
    ++i;
  }

  Code c = ResolveJumps(rt, s, labels);
  if (c) {
    (void)rt.blocks().Free(kScriptOwner, storage);
    return c;
  }
  *out = s;
  return rc::kOk;
}

}  // namespace vendalo
