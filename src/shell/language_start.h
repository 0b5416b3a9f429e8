// The run's language at start-up.
//
// The catalog can find the message file only once the language
// (environment element 4) and the document folder (element 5) are known,
// and it loads only once.  So start-up holds the load from its first step
// (HoldCatalogLoad); the locale texts of its early steps come from the
// built-in English table.  Configuration, once the folders are final (after
// the dictionary, whose second attempt may move the document folder, and
// before the ready event runs the application's calculation files), calls
// StartLanguage: the message file is loaded and the locale texts are read
// again from it, so that dates, month names, number settings and every
// message box from then on, start-up's own error box included, speak the
// language.
#pragma once

#include "core/result_code.h"

namespace vendalo {

class Runtime;

// Holds the catalog load until StartLanguage (core/catalog.h).
void HoldCatalogLoad(Runtime& rt);

// Environment element 0 from catalog texts 0019 and 0117: 0, or the
// string area's or result stack's code.
[[nodiscard]] Code SetLocaleTextsFromCatalog(Runtime& rt);

// Releases the hold, loads the message file of the current language from
// the document folder (nothing is reported when there is none: the
// built-in table answers) and sets the locale texts from the catalog.
[[nodiscard]] Code StartLanguage(Runtime& rt);

}  // namespace vendalo
