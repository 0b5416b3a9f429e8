/*
 * Turns a result code into the text the user sees and shows it in a message box. The layers build
 * on each other: a fixed name table covers the upper codes, the message catalog supplies the text
 * of the lower ones, and the full message adds the module and detail kept with the runtime's error
 * state. Reporting comes last: it shows that message and then deletes the detail, so the detail
 * has to be read before that point. Texts are assembled on the result stack, and where it has no
 * room the message gets shorter instead of failing.
 */
#include "core/error_messages.h"

#include "core/catalog.h"
#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/message_boxes.h"
#include "core/result_stack.h"
#include "core/runtime.h"

namespace vendalo {

namespace {

// These bounds size the table below: 185 - 122 + 1 = 64 entries, entry i naming code 122 + i. A
// row inserted or removed in the middle shifts the name of every later code.
constexpr Code kFirstNamed = 122;
constexpr Code kLastNamed = 185;

// Names of codes 122..185, shown to the user exactly as spelled here.
constexpr TextValue kNames[kLastNamed - kFirstNamed + 1] = {
    "User Canceled"_tv,          // 122
    "Null Expression"_tv,        // 123
    "Undef.Warning"_tv,          // 124
    "Type Warning"_tv,           // 125
    "Bad user data"_tv,          // 126
    "Out of Data"_tv,            // 127
    "Type Mismatch"_tv,          // 128
    "Loop Failure"_tv,           // 129
    "Disk I/O"_tv,               // 130
    "File I/O"_tv,               // 131
    "Procedure Execution"_tv,    // 132
    "PRCSTCKERROR"_tv,           // 133
    "TRANSUPERROR"_tv,           // 134
    "VARHANDLERROR"_tv,          // 135
    "DISKREADERROR"_tv,          // 136
    "DISKWRITERROR"_tv,          // 137
    "DISKOPENERROR"_tv,          // 138
    "NETACCESERROR"_tv,          // 139
    "BADEXPRESION"_tv,           // 140
    "INTERNALERROR"_tv,          // 141
    "FARHEAPINIERR"_tv,          // 142
    "Screen Environ"_tv,         // 143
    "INDEXCMDERROR"_tv,          // 144
    "OUTOFMEMORY"_tv,            // 145
    "STRINGTOOLONG"_tv,          // 146
    "SINTAXERROR"_tv,            // 147
    "FEATUREREMOVED"_tv,         // 148
    "DIMSTRUCERROR"_tv,          // 149
    "BADSTRINGTYPE"_tv,          // 150
    "BADFILENUMBER"_tv,          // 151
    "FORMATFAILURE"_tv,          // 152
    "STRCONCATERR"_tv,           // 153
    "MEMORYALLOCERR"_tv,         // 154
    "EXPCALCERROR"_tv,           // 155
    "LOADSTRERROR"_tv,           // 156
    "VARNAMEERROR"_tv,           // 157
    "BADCOMMANDLINE"_tv,         // 158
    "STROUTBOUND"_tv,            // 159
    "MEMTESTERROR"_tv,           // 160
    "FILEOUTBOUND"_tv,           // 161
    "SQLERROR"_tv,               // 162
    "BADINPUTDATA"_tv,           // 163
    "File Not Found"_tv,         // 164
    "File Exist"_tv,             // 165
    "File Opening"_tv,           // 166
    "CHILDEXECERROR"_tv,         // 167
    "DATAOUTBOUND"_tv,           // 168
    "FILENOTINIT"_tv,            // 169
    "COMMONCTLERROR"_tv,         // 170
    "DEVICETIMEOUT"_tv,          // 171
    "DEVICEIOERROR"_tv,          // 172
    "SYSTEMCMDERROR"_tv,         // 173
    "User Check Fail"_tv,        // 174
    "Permission Denied"_tv,      // 175
    "StructMemError"_tv,         // 176
    "ScreenStructErr"_tv,        // 177
    "Memory Leaks"_tv,           // 178
    "Windows Control Error"_tv,  // 179
    "Memory Overflow"_tv,        // 180
    "Variable ScreenField"_tv,   // 181
    TextValue(),                 // 182 has no name
    "Data Already exist"_tv,     // 183
    "Only Local Access"_tv,      // 184
    "Graphic Support Low"_tv,    // 185
};

constexpr TextValue kUndefined = "Undefined"_tv;

// The code a request for `code` is about: 65535 stands for the recorded
// error (and stays 65535 when nothing is recorded).
Code EffectiveCode(Runtime& rt, Code code) {
  // Code 0 passes through as well, so asking about success does not consult the record.
  if (code != rc::kUnstated) return code;
  return rt.error().code != 0 ? rt.error().code : rc::kUnstated;
}

// Appends `t` to `acc` on the result stack; on failure `acc` is kept as it
// was (the message just comes out shorter).
void Extend(ResultStack& rs, TextValue& acc, TextValue t) {
  TextValue next = rs.PushConcat(acc, t);
  if (next.present()) acc = next;
}

}  // namespace

// The range check must precede the subtraction that forms the index. 124 gives index 2,
// "Undef.Warning"; 182 is in range but its entry is empty, so it reads "Undefined", as do 121 and
// 65535.
TextValue CodeName(Code code) {
  if (code < kFirstNamed || code > kLastNamed) return kUndefined;
  TextValue name = kNames[code - kFirstNamed];
  return name.empty() ? kUndefined : name;
}

// Module numbers count from 1 in the comma-separated list; 0 means no module and gives an empty
// text.
TextValue ModuleName(std::uint16_t module_no) {
  if (module_no == 0) return TextValue();
  return ListField(kModuleList, ',', module_no);
}

TextValue TextOfCode(Runtime& rt, Code code) {
  code = EffectiveCode(rt, code);
  if (code == rc::kOk) return CatalogMessageNumber(rt, 5);
  // Codes 1 to 120 share one catalog text, message 8, and never reach the name table.
  if (code <= 120) return CatalogMessageNumber(rt, 8);
  // For these two codes the recorded detail replaces the name. Without a detail, 121 falls below
  // the table and ends as "Undefined".
  if (code == 121 || code == rc::kBadUserData) {
    TextValue detail = ErrorDetail(rt);
    if (!detail.empty()) return detail;
  }
  return CodeName(code);
}

// For an error the result is catalog message 9, the code's text, the module in parentheses, then a
// colon and the detail. If 164 counts as an error, that gives message 9 followed by "File Not
// Found(M): D" for module M and detail D. Module and detail come from the current error state even
// when the caller names a different code.
TextValue MessageOfCode(Runtime& rt, Code code) {
  ResultStack& rs = rt.results();
  ResultMark mark(rs);
  code = EffectiveCode(rt, code);
  // Load the catalog before any view into the string area is taken: the
  // first load changes the string area.
  LoadCatalog(rt);
  TextValue acc = rs.PushCopy(TextOfCode(rt, code));
  // With no room for the copy, start from an empty text so that the later parts still have
  // something to be joined to.
  if (acc.missing()) acc = TextValue();
  if (IsError(code)) {
    // The prefix goes in front, so Extend, which only appends, does not fit here.
    TextValue with_prefix = rs.PushConcat(CatalogMessageNumber(rt, 9), acc);
    if (with_prefix.present()) acc = with_prefix;
    TextValue module_name = ModuleName(rt.error().module);
    if (!module_name.empty()) {
      Extend(rs, acc, "("_tv);
      Extend(rs, acc, module_name);
      Extend(rs, acc, ")"_tv);
    }
    TextValue detail = ErrorDetail(rt);
    if (!detail.empty()) {
      Extend(rs, acc, ": "_tv);
      Extend(rs, acc, detail);
    }
  }
  TextValue out = mark.Return(acc);
  // Callers get an empty text, never a missing one.
  return out.missing() ? TextValue() : out;
}

Code ReportCode(Runtime& rt, Code code) {
  ResultMark mark(rt.results());
  const Code effective = EffectiveCode(rt, code);
  TextValue message = MessageOfCode(rt, code);
  // The file a script detail is about goes on a line of its own, the
  // detail staying as its readers know it.
  if (IsError(effective) && !ErrorSource(rt).empty()) {
    // The message is replaced only once both joins have worked, so "Script file" never appears
    // without the file name.
    TextValue with_line = rt.results().PushConcat(message, "\r\nScript file "_tv);
    if (with_line.present()) with_line = rt.results().PushConcat(with_line, ErrorSource(rt));
    if (with_line.present()) message = with_line;
  }
  if (IsError(effective)) {
    (void)ShowMessageBox(rt, message, TextValue(), box_type::kError);
  } else {
    (void)ShowMessageBox(rt, message, TextValue(), box_type::kWarning);
  }
  // Deleted only after the message has used it, so that the next report does not repeat this
  // detail.
  DeleteErrorDetail(rt);
  return mark.Release(rc::kOk);
}

}  // namespace vendalo
