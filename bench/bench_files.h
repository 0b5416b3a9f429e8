// Three open data files over an in-memory device, for the benchmarks of
// formulas and scripts that read fields:
//   1 items     (CODE A6, NAME A10, STOCK N6)
//   2 lines     (ORDER A6, ITEM A6, QTY N5)
//   3 customers (CODE A6, NAME A30)
// each keyed by its first field and holding a current record.
#pragma once

#include <cstdint>

#include "core/runtime.h"
#include "data/data_constants.h"
#include "data/dictionary_loader.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "platform/memory_file_system.h"
#include "shell/subsystems.h"

namespace vendalo::bench {

// Starts the subsystems (the caller stops them), loads the dictionary and
// opens the files.  REQUIRES: the core stores and the variables exist, and
// `files` is the runtime's file system.  False when any step fails.
inline bool OpenBenchFiles(Runtime& rt, MemoryFileSystem& files) {
  if (files.PutFile("\\App\\BEDICC.DAT",
                    "01**01items\r\n01       006 ACODE\r\n01       010 ANAME\r\n"
                    "01       006 NSTOCK\r\n31<0001006>\r\n"
                    "01**01lines\r\n01       006 AORDER\r\n01       006 AITEM\r\n"
                    "01       005 NQTY\r\n31<0001006>\r\n"
                    "01**01customers\r\n01       006 ACODE\r\n01       030 ANAME\r\n"
                    "31<0001006>\r\n") != perr::kOk)
    return false;
  if (StartSubsystems(rt) != 0) return false;
  if (LoadDictionary(rt, "\\App"_tv, "BE"_tv, "\\My Documents"_tv) != 0) return false;
  const char* records[] = {"A100  Widget       250", "O1    A100     12",
                           "C7    Harrington Wholesale Supplies"};
  for (std::uint16_t f = 1; f <= 3; ++f) {
    if (OpenDataFile(rt, f, 0) > recstat::kEndOfFile) return false;
    if (ClearRecord(rt, f, half::kBoth) != 0 ||
        SetRecord(rt, f, half::kCurrent, TextValue::Of(records[f - 1])) != 0)
      return false;
  }
  return true;
}

}  // namespace vendalo::bench
