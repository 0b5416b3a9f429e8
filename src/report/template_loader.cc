// Loading templates: files read through the line queue, directives
// expanded depth first.
#include "report/template_loader.h"

#include <cstring>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/line_reader.h"
#include "lang/evaluator.h"

namespace vendalo {
namespace {

// ParseTemplateLine reads this prefix as a blank row and column 1, so each line of a dynamic file
// is printed one row below the line before it.
constexpr TextValue kDynamicPrefix = "    1"_tv;

enum class Directive { kNone, kInclude, kDynamic };

// The names of the files being read, outermost first (views that live on
// the result stack below the current file's lines).
struct IncludeChain {
  TextValue names[kMaxIncludeDepth + 1];
  std::uint16_t depth = 0;
};

// Folds only the ASCII letters, so "Head.tpl" and "HEAD.TPL" are the same file. Two spellings of
// one path are not recognized as equal; such a cycle is ended by the depth limit in LoadFile.
bool SameName(TextValue a, TextValue b) {
  if (a.size() != b.size()) return false;
  for (std::uint16_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// `argument` is set only for a directive and is a view into `line`. A directive with no blank
// after its word gets an empty argument, which Expand refuses as a file not found.
Directive DirectiveOf(TextValue line, TextValue* argument) {
  if (line.size() < 6 || line[5] != ':') return Directive::kNone;
  TextValue words = TextSub(line, 5);
  std::uint16_t blank = TextFindChar(words, 0, ' ', Scan::kPlain);
  TextValue first = blank == kNone ? words : TextSub(words, 0, blank);
  Directive d = first.Is(":INCLUDE")        ? Directive::kInclude
                : first.Is(":DYNAMIC_LINE") ? Directive::kDynamic
                                            : Directive::kNone;
  if (d != Directive::kNone) *argument = blank == kNone ? TextValue() : TextTrim(TextSub(words, blank));
  return d;
}

// Reads the lines of `name` as one temporary, the lines joined by LF (a
// line never holds one).
TextValue ReadAll(Runtime& rt, TextValue name) {
  StringArea& sa = rt.strings();
  // The queue may already hold lines of another reader. This file's lines begin at index `before`,
  // and only those are read and deleted here.
  const std::uint16_t before = sa.Count(strlist::kLineQueue);
  const std::uint16_t n = ReadLines(rt, name, 0, 0);
  if (n == 0xFFFF) {
    // A failed read may have queued some lines; they are taken off from the end. The loop stops
    // when a deletion fails, as the count would then never fall.
    while (sa.Count(strlist::kLineQueue) > before) {
      if (sa.Delete(strlist::kLineQueue, sa.Count(strlist::kLineQueue) - 1)) break;
    }
    RecordError(rt, 1, module::kDevices, rc::kFileNotFound, 0);
    SetErrorDetail(rt, rc::kFileNotFound, name);
    return TextValue::Missing(rc::kFileNotFound);
  }
  std::uint32_t total = 0;
  // Each line counts one byte more for its LF: lines of 3 and 0 characters need 5 bytes. The sum
  // is kept in 32 bits so that a total above 65535 is noticed before it is cut down for PushBytes.
  for (std::uint16_t i = 0; i < n; ++i) total += sa.Get(strlist::kLineQueue, before + i).size() + 1;
  TextValue out;
  if (total > 0xFFFF) {
    out = TextValue::Missing(rc::kStringTooLong);
  } else {
    out = rt.results().PushBytes(static_cast<std::uint16_t>(total), 255);
    if (out.present()) {
      char* p = rt.results().TopData();
      for (std::uint16_t i = 0; i < n; ++i) {
        TextValue l = sa.Get(strlist::kLineQueue, before + i);
        std::memcpy(p, l.data(), l.size());
        p += l.size();
        *p++ = '\n';
      }
    }
  }
  // The index stays at `before` because the following lines move up after each deletion. This runs
  // even when the text could not be built, so the queue ends as it was found.
  for (std::uint16_t i = 0; i < n; ++i) {
    if (Code c = sa.Delete(strlist::kLineQueue, before); c && out.present()) {
      rt.results().ReleaseTo(rt.results().top() - 1);
      return TextValue::Missing(c);
    }
  }
  return out;
}

Code LoadFile(Runtime& rt, TextValue name, bool dynamic, IncludeChain* chain);

// Evaluates a directive's file name and loads that file.
Code Expand(Runtime& rt, Directive d, TextValue argument, IncludeChain* chain) {
  ResultMark mark(rt.results());
  TextValue name = TextOrLiteral(rt, argument);
  if (name.missing()) return mark.Release(name.code());
  name = TextTrim(name);
  if (name.empty()) {
    RecordError(rt, 1, module::kDevices, rc::kFileNotFound, 0);
    return mark.Release(SetErrorDetail(rt, rc::kFileNotFound, argument));
  }
  return mark.Release(LoadFile(rt, name, d == Directive::kDynamic, chain));
}

Code LoadFile(Runtime& rt, TextValue name, bool dynamic, IncludeChain* chain) {
  for (std::uint16_t i = 0; i < chain->depth; ++i) {
    // The depth is tested inside the loop, which does not run for the outermost file. With 8 files
    // open, a ninth is refused whatever its name.
    if (SameName(chain->names[i], name) || chain->depth >= kMaxIncludeDepth) {
      RecordError(rt, 1, module::kDevices, rc::kLoopFailure, 0);
      return SetErrorDetail(rt, rc::kLoopFailure, name);
    }
  }
  ResultMark mark(rt.results());
  // The chain keeps a view of this copy, so it must stay on the result stack until the file's
  // lines are done; the mark taken just before releases it.
  TextValue kept = rt.results().PushCopy(name);
  if (kept.missing()) return mark.Release(kept.code());
  TextValue all = ReadAll(rt, kept);
  if (all.missing()) return mark.Release(all.code());
  chain->names[chain->depth++] = kept;
  Code result = 0;
  // Each line in `all` ends with LF, so the search finds one for each start. At the largest size,
  // 65535 bytes, the last LF is at 65534 and `at` becomes 65535, which still fits.
  for (std::uint16_t at = 0; at < all.size() && result == 0;) {
    std::uint16_t end = TextFindChar(all, at, '\n', Scan::kPlain);
    TextValue line = TextSub(all, at, end - at);
    at = end + 1;
    ResultMark one(rt.results());
    // Lines of a dynamic file are not looked at for directives: an ":INCLUDE" in it becomes
    // ordinary template text behind the prefix.
    if (dynamic) {
      TextValue prefixed = TextJoin(rt, kDynamicPrefix, TextValue(), line);
      result = prefixed.missing() ? prefixed.code()
                                  : rt.strings().Append(kTemplateList, prefixed);
      continue;
    }
    TextValue argument;
    Directive d = DirectiveOf(line, &argument);
    if (d == Directive::kNone) {
      result = rt.strings().Append(kTemplateList, line);
    } else {
      result = Expand(rt, d, argument, chain);
    }
  }
  // Reached after a failed line too, since the loop ends through `result` and not by a return. The
  // chain is thus back at the including file's depth.
  --chain->depth;
  return mark.Release(result);
}

}  // namespace

Code LoadTemplate(Runtime& rt, TextValue name) {
  IncludeChain chain;
  return LoadFile(rt, name, false, &chain);
}

}  // namespace vendalo
