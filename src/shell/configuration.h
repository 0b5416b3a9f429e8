// Configuration: step 6 of the runtime entry.
//
//  1 the start event (a non-zero answer ends configuration with it);
//  2 the language: environment element 4 becomes "EN" when empty;
//  3 names and folders: _TRACE from /TRACE: (yes-words count as 1) with
//    bit value 1 set; the application name (the /APNAME: value, else the
//    application code; its first comma field, cleaned) as element 2; the
//    description as element 3; folder set-up in its first mode;
//  4 with start flag 2, or flag 8 when the name differs from the code:
//    the data dictionary (prefix + "DICC.DAT", prefix + "REL.DAT", along
//    the document folders; "\My Documents" for the data files), once more
//    after folder set-up in its second mode when that fails; with flag 4
//    a dictionary that is not found (156, 164) is no error; when loaded,
//    one integer variable per file, named after it in lower case, holding
//    its number; then the font file;
//  5 otherwise the font file;
//    then, the folders being final, the language's message file is loaded
//    and the locale texts read again from it (shell/language_start.h);
//  6 when the result is 0 or 156, the ready event, whose answer becomes
//    the result;
//  7 a result of 0 clears the error record.
// A prefix shorter than two characters gives 156.
//
// Folder set-up.  First mode: element 5 (when empty) becomes the folder of
// the first word of the command line, element 7 (when empty) element 5
// joined with "Help".  Second mode: element 5 becomes the /DPATH: value,
// else "\Backup\Tevrin\APPS"; element 7 as in the first mode.
//
// The font file "KVFONT.PPN" (bare name first, then the document folder):
// its lines joined with ":" go on the definition stack while its first
// line, "height;width;style;face", registers the next font.  A missing
// file, or a first line without a positive height and width, changes
// nothing.
#pragma once

#include "core/result_code.h"

namespace vendalo {

class Runtime;
class EntryState;

inline constexpr const char* kFontFile = "KVFONT.PPN";
inline constexpr const char* kSecondDocumentFolder = "\\Backup\\Tevrin\\APPS";
inline constexpr const char* kDefaultDataFolder = "\\My Documents";

// Configures the application described by `entry`; 0 or the code that
// ended configuration.
[[nodiscard]] Code Configure(Runtime& rt, const EntryState& entry);

// The font-file step on its own (0 also when there is no font file).
[[nodiscard]] Code ReadFontFile(Runtime& rt);

}  // namespace vendalo
