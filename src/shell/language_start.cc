#include "shell/language_start.h"

#include "core/catalog.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "lang/locale_texts.h"

namespace vendalo {

void HoldCatalogLoad(Runtime& rt) { rt.store<Catalog>().HoldLoad(); }

// Message 0019, NUL, message 0117, NUL, blank.
Code SetLocaleTextsFromCatalog(Runtime& rt) {
  ResultMark mark(rt.results());
  // A copy: asking for the next message may load the catalog into the
  // string area, which moves what a view of it points at.
  TextValue numbers = rt.results().PushCopy(CatalogMessage(rt, "0019"_tv));
  if (numbers.missing()) return mark.Release(numbers.code());
  TextValue dates = CatalogMessage(rt, "0117"_tv);
  if (dates.missing()) return mark.Release(dates.code());
  return mark.Release(SetLocaleTexts(rt, numbers, dates));
}

Code StartLanguage(Runtime& rt) {
  rt.store<Catalog>().ReleaseLoad();
  LoadCatalog(rt);
  return SetLocaleTextsFromCatalog(rt);
}

}  // namespace vendalo
