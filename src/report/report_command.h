// The Report program: the three forms of its command, the report
// definition read onto the definition stack, the report run with its
// record selection, and the choice of the output device.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Flags of RunReport.
namespace reportflag {
inline constexpr std::uint16_t kFromWindow = 1;  // keywords of the current window's screen
inline constexpr std::uint16_t kOnce = 2;        // run once, no limits form
inline constexpr std::uint16_t kCaptureFirst = 4;
}  // namespace reportflag

// The arguments of the Report program type:
//   "FILE.PPN,n"     (exactly two comma fields, extension PPN) the report of
//                    section n of the definition file; 122 answers 0;
//   five or more comma fields: the accept form (163 here: no accept
//                    program of kind 5 is registered);
//   anything else    a direct print: field 2 must read as 0 (else 147 with
//                    the command as detail); ":" become ","; field 1 the
//                    device, field 2 the document (a single field: the
//                    document), FILE= the data files to open.
[[nodiscard]] Code RunReportCommand(Runtime& rt, TextValue args);

// The Report program type (11) for the program dispatcher: the command's
// arguments run as RunReportCommand; the mode is not used.
[[nodiscard]] Code RunReportProgram(Runtime& rt, TextValue arguments, std::uint16_t mode);

// Registers RunReportProgram as the program of type 11.
void RegisterReports(Runtime& rt);

// Run report, first form: the definition lines of section `section` of
// `file` pushed on the definition stack for the run, SET$ evaluated, the
// report run with `flags`, the stack popped.
[[nodiscard]] Code RunReport(Runtime& rt, TextValue file, std::uint16_t section,
                             std::uint16_t flags);

// Report run: device D, document N (";" script file), settings S, open-file
// snapshot O, the caller's condition.  Keywords come from the definition
// stack (or their variables).
[[nodiscard]] Code ReportRun(Runtime& rt, TextValue device, TextValue document,
                             TextValue settings, TextValue snapshot, TextValue condition,
                             std::uint16_t flags);

// The device actually used: D when its name (before its first option) is
// not empty; else PRN$ followed by D; else "\My Documents\reports.txt"
// followed by D, after an information box shows that path.  One temporary.
TextValue ResolveReportDevice(Runtime& rt, TextValue device);

}  // namespace vendalo
