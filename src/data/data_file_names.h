// The physical files of a dictionary file f: its data file (extension
// "FD"), its index file ("DIR", or "NDX" when _COMPAT has the bit of value
// 2) in the file's folder, and its lock file (the bare name with the
// extension "lock", at the root).  Names are copies on the result stack
// (return convention); a file that is not declared gives the empty text.
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

class Runtime;

// File kinds, as numbered by the file-system layer (data/paths.h
// FileKindExtension); plus 128 gives the extension in lower case.
namespace filekind {
inline constexpr std::uint16_t kBare = 1;
inline constexpr std::uint16_t kData = 2;
inline constexpr std::uint16_t kIndex = 3;
inline constexpr std::uint16_t kIndexCompat = 4;
inline constexpr std::uint16_t kTemporary = 5;
inline constexpr std::uint16_t kText = 6;
inline constexpr std::uint16_t kLowerCase = 128;
}  // namespace filekind

// Kind 1: the file's bare name; any other kind: the folder joined with the
// name and the kind's extension.
TextValue PhysicalFileName(Runtime& rt, std::uint16_t f, std::uint16_t kind);
// The kind of index file in use: 3, or 4 when _COMPAT has the bit of value 2.
std::uint16_t IndexFileKind(Runtime& rt);
TextValue LockFileName(Runtime& rt, std::uint16_t f);
// The comma list, in file order, of PhysicalFileName of every file.
TextValue NamesOfAllFiles(Runtime& rt, std::uint16_t kind);

}  // namespace vendalo
