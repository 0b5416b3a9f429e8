// Turning result codes into words: the names of the codes and modules, the
// one-line text of a code, the full message of a code and the error message
// box that shows it.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The modules an error can be recorded with, numbered from 1 (see the
// module namespace of core/result_code.h).
inline constexpr TextValue kModuleList =
    "STRINGINIT,STRINGASSIGN,STRCONCAT,VARNMASSIGN,SQLCONNECT,SQLEXEC,EXEC_COMPILER,"
    "Malloc-MemAcums,ExecRunTime,VarStruct,ExpExec,Sort,BufferFld,DynStrings,StructFuncs,"
    "FormatStrings,Streams,DataFile,LocalLists,Screens,Devices,HtmlScan"_tv;

// The name of a code as the user sees it ("File Not Found", "SINTAXERROR",
// "Undef.Warning"); "Undefined" for a code without a name (below 122, 182,
// above 185).  A view of static storage.
TextValue CodeName(Code code);

// The name of module `module_no` (field of kModuleList); empty for 0 and
// for numbers beyond the list.  A view of static storage.
TextValue ModuleName(std::uint16_t module_no);

// One line of text for a code:
//   65535      the code in the error record instead (65535, "Undefined",
//              when nothing is recorded);
//   0          message 0005;
//   1..120     message 0008;
//   121, 126   the error detail when it is not empty, else the name;
//   otherwise  the name, or "Undefined".
// A view (static storage, the catalog or the detail in the string area:
// lifetime rule of core/text_value.h).
TextValue TextOfCode(Runtime& rt, Code code);

// The full message: the text of the code; for an error (128 or more)
// preceded by message 0009 and followed by "(" module name ")" when the
// error record names a module and by ": " and the detail when there is one.
// In English: "Error File Not Found(DataFile): clients.FD".  A copy on the
// result stack (return convention); when the stack cannot hold it all the
// message is shorter (empty at worst), never missing.
TextValue MessageOfCode(Runtime& rt, Code code);

// The error message box: shows the message of the code (box type 3 with
// caption message 0013 for an error, else type 1 with caption 0012), then
// deletes the error detail; the error record stays.  Returns 0.
Code ReportCode(Runtime& rt, Code code);

}  // namespace vendalo
