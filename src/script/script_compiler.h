// The script compiler: turns the lines of a script file into a compiled
// script (script/compiled_script.h).  Compiling evaluates nothing.
//
// Pass 1 classifies each line (script/script_line.h): blank lines and
// remarks make nothing; a label names the next statement; DEF_FN names an
// entry point at the next statement; every other line is a statement.
// Pass 2 resolves GOTO and GOSUB to their labels and pairs block closers
// with openers by position alone (any closer ends the innermost open
// block).  Resulting jump targets:
//   IF, IF_TRUE, IF_FALSE, DO_WHILE, DO_UNTIL   the statement after their closer
//   ELSE                                        the statement after the ELSE block's closer
//   LOOP, LOOP_WHILE, LOOP_UNTIL (and ENDIF)    their opener
//   GOTO, GOSUB                                 the first statement after the label
// A block still open at the end of the file runs to the end of the script:
// its opener's target is the statement count, so a false IF (or a loop
// whose condition fails) ends the run instead of starting it over.
//
// Statement numbers in messages are 1-based and count statements only;
// the messages say so with "(+ remmarks)".
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "script/compiled_script.h"

namespace vendalo {

class Runtime;

// Compiles `count` lines of the line queue (string list 37) from string
// `first` on; the queue itself is left as it is.  Registers the script
// runner as hook 1 first.  On success *out holds the new script with its
// storage block (owner kScriptOwner, which the caller takes over) and 0 is
// returned.  Errors, recorded with module EXEC_COMPILER, leave nothing
// allocated:
//   145  a 129th label or entry point, a 17th open block, more than 65535
//        bytes of statement texts or of storage, or no block to be had;
//   147  a GOTO / GOSUB label that is not defined (detail
//        "\r\nLabel '%s' in line %s (+ remmarks) not found"), or a closer
//        with no open block (detail "\r\nFinal of Conditional or loop
//        without \r\nBegin (Loop, Endif...) in line %s (+ remmarks)").
[[nodiscard]] Code CompileQueuedLines(Runtime& rt, std::uint16_t first, std::uint16_t count,
                                      CompiledScript* out);

}  // namespace vendalo
