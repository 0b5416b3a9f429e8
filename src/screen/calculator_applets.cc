#include "screen/calculator_applets.h"

#include "core/list_ops.h"

namespace vendalo {

TextValue AppletCommand(TextValue entry) {
  switch (ListFind(kAppletNames, entry, ',')) {
    case 1: return kCalculatorCommand;
    case 2: return kAddAppletCommand;
    default: return TextValue();
  }
}

}  // namespace vendalo
