/*
 * Builds the text line of a menu window from the environment's description, the date, the
 * database, the document folder and a fixed site text.
 */
#include "programs/menu_status_line.h"

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/paths.h"
#include "lang/dates.h"
#include "shell/environment.h"

namespace vendalo {

TextValue MenuStatusLine(Runtime& rt) {
  ResultMark mark(rt.results());
  ResultStack& rs = rt.results();
  const TextValue description = rs.PushCopy(EnvironmentElement(rt, env::kDescription));
  const TextValue today = ShowDate(rt, TextValue("", 0), 1);
  const TextValue database =
      rs.PushCopy(TextUnquote(ListField(EnvironmentElement(rt, env::kDatabase), ',', 2)));
  const TextValue folder = rs.PushCopy(EnvironmentElement(rt, env::kDocPath));
  // Slashes are trimmed first so that the name part is the last folder: "/data/docs/" gives
  // "docs".
  const TextValue last = SplitPath(rt, TextTrimSet(folder, "\\/"_tv, 2), part::kName);
  // The first missing part, in this order, is returned in place of the line.
  for (const TextValue& t : {description, today, database, folder, last})
    if (t.missing()) return mark.Return(t);
  return mark.Return(TextFormat(rt, 0xFFFF, " %v  |  %v  |  %v %v |  %v  ", &description, &today,
                                &database, &last, &kSiteText));
}

}  // namespace vendalo
