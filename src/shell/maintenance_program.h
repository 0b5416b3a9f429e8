// The maintenance program (program type Reorg): for every data file of
// the dictionary it can remove a stale lock file and reorganise the file,
// and it can back the data up or restore it.
//
// The options are the bits of _USER01 while the program runs:
//   1 UnLock, 2 Reorg., 4 Backup, 8 Restore
// offered in the accept form "Reorg. Options", ticked at first with 7
// when a backup is due (shell/maintenance_backup.h), else with 3.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

namespace maintenance {
inline constexpr std::int32_t kUnlock = 1;
inline constexpr std::int32_t kReorganise = 2;
inline constexpr std::int32_t kBackup = 4;
inline constexpr std::int32_t kRestore = 8;
inline constexpr char kOptions[] = "UnLock,Reorg.,Backup,Restore";
inline constexpr char kFormTitle[] = "Reorg. Options";
}  // namespace maintenance

// For each dictionary file in order, its name shown in the popup text: with
// UnLock its lock file deleted, with Reorg. the file reorganised; the first
// failure stops.  Then, when all went well, Backup or Restore copies the
// folder (Restore wins when both are set).  A reorganisation that an
// earlier run left unfinished and that this run finished or rolled back is
// told in an information box.  0 or the first failure's code.
[[nodiscard]] Code RunMaintenance(Runtime& rt, std::int32_t options);

// The program: _USER01 and bit 16 of _AUXSTAT are changed only while it
// runs; the options form cancelled (or nothing ticked) is 122 and nothing
// is done; success shows message 0005.  The arguments are not used.
[[nodiscard]] Code ReorgProgram(Runtime& rt, TextValue arguments, std::uint16_t mode);

}  // namespace vendalo
