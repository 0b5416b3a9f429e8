// The command line of the runtime: how the process's words become one text,
// its normal form, and the lookup of its options.
//
// Options are written NAME:value or NAME=value after "/" (or "-" / "--",
// which the normal form turns into "/").  The normal form of the command
// line is environment element 1 (shell/environment.h); the lookups below
// read it from there.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The option table, numbered from 1.  Option 1 names two spellings of one
// presence option ("?" and "HELP"); see OptionValue.
inline constexpr TextValue kOptionTable =
    "?;HELP,APNAME,APSTART,DPATH,SCRWID,SCRHIG,INPUT,OUTPUT,FILE,INDEX,DEVICE,RUN,MODE,TRACE,"
    "CONFIG,HOST,DATABASE,USER,PASSW"_tv;

namespace opt {
inline constexpr std::uint16_t kHelp = 1;
inline constexpr std::uint16_t kApName = 2;
inline constexpr std::uint16_t kApStart = 3;
inline constexpr std::uint16_t kDPath = 4;
inline constexpr std::uint16_t kScrWid = 5;
inline constexpr std::uint16_t kScrHig = 6;
inline constexpr std::uint16_t kInput = 7;
inline constexpr std::uint16_t kOutput = 8;
inline constexpr std::uint16_t kFile = 9;
inline constexpr std::uint16_t kIndex = 10;
inline constexpr std::uint16_t kDevice = 11;
inline constexpr std::uint16_t kRun = 12;
inline constexpr std::uint16_t kMode = 13;
inline constexpr std::uint16_t kTrace = 14;
inline constexpr std::uint16_t kConfig = 15;
inline constexpr std::uint16_t kHost = 16;
inline constexpr std::uint16_t kDatabase = 17;
inline constexpr std::uint16_t kUser = 18;
inline constexpr std::uint16_t kPassw = 19;
inline constexpr std::uint16_t kCount = 19;
}  // namespace opt

// The values MODE may list, by position (OptionPosition(rt, opt::kMode, ...)).
inline constexpr TextValue kModeValues = "ADMIN,PRNTOFILE"_tv;
inline constexpr std::uint16_t kModePrintToFile = 2;

// A command line given as a list of words: the words from the second on
// (the first is the program as the host started it) joined with single
// blanks; a last character of code 13 or below (a line end left by a
// script) is dropped.  Host-side text, made before the runtime exists.
std::string JoinCommandWords(std::span<const std::string_view> words);

// The wide command line as 8-bit text (a copy on the result stack):
// code points up to 255 are kept, every other one (a surrogate pair
// counting as one) becomes "?".  Missing 146 when longer than 65535.
TextValue WideToText(Runtime& rt, std::u16string_view wide);

// The normal form (a copy): blanks and tabs trimmed at both ends; every run
// of blanks outside quotes reduced to one; then every " --" and every " -"
// outside quotes replaced by " /".  So "a  --TRACE:9" becomes "a /TRACE:9".
TextValue CommandLineNormalForm(Runtime& rt, TextValue line);

// The value of option `name` in `command_line` (normal form), as a copy:
//   - NAME: is searched, then NAME=, skipping quoted text; an occurrence
//     counts at the start or right after one of ": &/";
//   - the value runs to the next of ": &/" outside quotes, then is cleaned
//     (TextClean: a bare value comes back upper-cased, a quoted or padded
//     one keeps its case);
//   - an empty result is retried once with the name lower-cased (first
//     character at or below "`") or upper-cased (otherwise); so /apname:xx
//     is found as APNAME, /ApName:XX is not;
//   - a name of several spellings separated by ";" tries each in turn;
//   - the presence option ("?;HELP") reads "YES" when one of its spellings
//     occurs with an empty value.
// An absent option gives an empty text; a result-stack failure a missing
// text with its code.
TextValue OptionValueIn(Runtime& rt, TextValue command_line, TextValue name);
// OptionValueIn on environment element 1.
TextValue OptionValue(Runtime& rt, TextValue name);
// The value of option n (1 to 19) of kOptionTable; empty for other numbers.
TextValue OptionByNumber(Runtime& rt, std::uint16_t n);
// The 1-based position of option n's value in the comma list; 0 when the
// option is absent or its value is not in the list.
std::uint16_t OptionPosition(Runtime& rt, std::uint16_t n, TextValue list);

}  // namespace vendalo
