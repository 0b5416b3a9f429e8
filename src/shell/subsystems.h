// Wiring of the subsystems that offer operations to each other through the
// evaluator's providers, the built-in table, the hook table and the data
// links: one place, used by the runtime entry and by the developers' tool,
// so that both run expressions in the same world.
#pragma once

#include "core/result_code.h"

namespace vendalo {

class Runtime;

// After the core stores and the variables exist: registers the built-ins
// (values, data files and screens), field references in expressions,
// relational updates for the save phase, bracket substitution and the
// snapshot link of whole-script runs.  0 or the first code.
[[nodiscard]] Code StartSubsystems(Runtime& rt);

// Frees what the subsystems hold in registered blocks, in order: open data
// files are closed first (which saves their changed indexes), then record
// lists, loaded scripts, window records and the variables.  0 or the first
// code; the core stores are released by the caller afterwards.
[[nodiscard]] Code StopSubsystems(Runtime& rt);

}  // namespace vendalo
