#include "shell/environment.h"

#include <cstring>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"

namespace vendalo {

TextValue EnvironmentElement(Runtime& rt, std::uint16_t element) {
  return rt.strings().Get(strlist::kEnvironment, element);
}

Code SetEnvironmentElement(Runtime& rt, std::uint16_t element, TextValue text) {
  return rt.strings().Set(strlist::kEnvironment, element, text);
}

TextValue ApplicationPrefix(Runtime& rt) {
  return TextSub(EnvironmentElement(rt, env::kAppName), 0, 2);
}

namespace {

// The placeholders that name one environment element.
struct ElementName {
  const char* name;
  std::uint16_t element;
};
constexpr ElementName kElementNames[] = {
    {"COMMANDLINE", env::kCommandLine}, {"APDESCRIP", env::kDescription},
    {"LANGMODULE", env::kLanguage},     {"DOCPATH", env::kDocPath},
    {"DATAPATH", env::kDataPath},       {"HELPPATH", env::kHelpPath},
};
// The placeholders that name a field of the database parameters, in field
// order.
constexpr const char* kDatabaseNames[] = {"DATABASE_HOST", "DATABASE_DBNAME", "DATABASE_USER",
                                          "DATABASE_PASSW"};

// Walks `text`, handing each piece of the result to `emit`.  The database
// fields are cleaned once, on first need, into `db` (temporaries that the
// caller keeps until it has copied the result).
class PlaceholderWalk {
 public:
  PlaceholderWalk(Runtime& rt, TextValue text) : rt_(rt), text_(text) {}

  // 0, or the code of a cleaning that failed.
  template <class Emit>
  Code Run(Emit&& emit) {
    std::uint16_t pos = 0;
    const std::uint16_t n = text_.size();
    while (pos < n) {
      std::uint16_t open = TextFindChar(text_, pos, '%', Scan::kPlain);
      std::uint16_t close =
          open == kNone ? kNone : TextFindChar(text_, open + 1, '%', Scan::kPlain);
      if (close == kNone) {
        emit(TextSub(text_, pos));
        break;
      }
      emit(TextSub(text_, pos, open - pos));
      TextValue value = Replacement(TextSub(text_, open + 1, close - open - 1));
      if (value.missing()) return value.code();
      emit(value);
      pos = close + 1;
    }
    return 0;
  }

 private:
  TextValue Replacement(TextValue name) {
    if (name.Is("APNAME")) return ApplicationPrefix(rt_);
    for (const ElementName& e : kElementNames)
      if (name.Is(e.name)) return EnvironmentElement(rt_, e.element);
    for (std::uint16_t k = 0; k < 4; ++k) {
      if (!name.Is(kDatabaseNames[k])) continue;
      if (!db_ready_) {
        TextValue params = EnvironmentElement(rt_, env::kDatabase);
        for (std::uint16_t f = 0; f < 4; ++f) {
          db_[f] = TextClean(rt_, ListField(params, ',', f + 1));
          if (db_[f].missing()) return db_[f];
        }
        db_ready_ = true;
      }
      return db_[k];
    }
    return TextValue();
  }

  Runtime& rt_;
  TextValue text_;
  TextValue db_[4];
  bool db_ready_ = false;
};

}  // namespace

TextValue ReplaceEnvironmentPlaceholders(Runtime& rt, TextValue text) {
  if (text.missing()) return text;
  ResultStack& rs = rt.results();
  ResultMark mark(rs);
  PlaceholderWalk walk(rt, text);
  // First the length, then the copy: the pieces are views into the text,
  // the string area or the cleaned database fields, none of which moves
  // between the two walks.
  std::uint32_t total = 0;
  if (Code c = walk.Run([&](TextValue piece) { total += piece.size(); }))
    return mark.Return(TextValue::Missing(c));
  if (total > 0xFFFF) return mark.Return(TextValue::Missing(rc::kStringTooLong));
  TextValue out = rs.PushBytes(static_cast<std::uint16_t>(total), 255);
  if (out.missing()) return mark.Return(out);
  char* dst = rs.TopData();
  (void)walk.Run([&](TextValue piece) {
    if (piece.size()) std::memcpy(dst, piece.data(), piece.size());
    dst += piece.size();
  });
  return mark.Return(out);
}

}  // namespace vendalo
