// The message catalog: every text the runtime shows is asked for by a
// four-digit message code ("0001".."0130").  The catalog answers from the
// message file of the current language when one was loaded, else from the
// caller's default text or the built-in English table.
//
// Message file "KV_LANG_<language>.MSJ" in the document folder, one message
// per line: characters 1-4 the code (TextInteger; a line whose code is 0 -
// blank lines, remarks - is skipped), character 5 a separator, characters 6
// to the end the text, where backslash-n stands for CR LF.  Codes ascend;
// codes skipped inside the file's range read as empty texts.  A file of 256
// lines or more is not used at all.
//
// Loaded catalog: the texts of all messages, concatenated, are element 2 of
// string list 9; `ends_[j]` is the offset just after message j; a range
// maps a run of codes to its first entry.  The catalog is loaded lazily by
// the first message request and never reloaded: a later change of the
// language code only changes the localized file names.  Start-up holds the
// load until configuration has named the language and the document folder
// (shell/language_start.h), so that its early requests do not spend it.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"

namespace vendalo {

// Languages by number (1-based) and their file-name suffixes.
inline constexpr TextValue kLanguageList = "EN,ES,FR,DE,IT"_tv;
inline constexpr TextValue kLanguageSuffixes = "_en,_es,_fr,_de,_it"_tv;
// The language number that stands for the current language.
inline constexpr std::uint16_t kCurrentLanguage = 0xFFFF;
// Environment list element holding the current language code.
inline constexpr std::uint16_t kEnvLanguage = 4;
// Environment list element holding the document folder.
inline constexpr std::uint16_t kEnvDocumentFolder = 5;

// An optional loader, asked when no message file is found: it places lines
// in the message-file format at the back of the line queue (string list 37)
// and returns how many it placed.
using CatalogLoader = std::uint16_t (*)(Runtime& rt, void* data);

class Catalog final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kCatalog;
  static constexpr std::uint16_t kMaxEnds = 256;
  static constexpr std::uint16_t kMaxLines = 255;  // a file with more is ignored
  static constexpr std::uint16_t kMaxRanges = 8;
  static constexpr std::uint16_t kMaxFileNameLength = 15;

  enum class State : std::uint8_t { kNotTried = 0, kTried = 1, kLoaded = 2 };

  explicit Catalog(Runtime& rt) : rt_(rt) {}

  State state() const { return state_; }
  // Marks the catalog as tried (the load sets this first, so that a
  // message request made while loading does not load again).
  void MarkTried() {
    if (state_ == State::kNotTried) state_ = State::kTried;
  }

  // While the load is held, requests are answered by the caller's default
  // or the built-in table and leave the catalog untried, and LoadCatalog
  // does nothing.  Start-up holds it from its first step until the
  // language and the document folder are known.
  void HoldLoad() { load_held_ = true; }
  void ReleaseLoad() { load_held_ = false; }
  bool load_held() const { return load_held_; }

  // Registers `n` lines of the line queue, beginning at queue position
  // `first`, as one new range, and removes them from the queue.  Lines of
  // code 0 (or negative, or not above the previous line's code) are
  // skipped.  Messages beyond the 256th entry are not registered.  Sets the
  // state to loaded when at least one message was registered.  Returns 0,
  // or the string area's code when the texts could not be extended (the
  // lines registered until then stay).
  [[nodiscard]] Code RegisterLines(std::uint16_t first, std::uint16_t n);

  // The loaded text of message `code`: a view into the string area
  // (lifetime rule of core/text_value.h).  Missing (code 124) when no range
  // covers the code: below its first code, above its last code, or beyond
  // the registered entries.
  TextValue LoadedText(std::int32_t code) const;

  std::uint16_t ends_used() const { return ends_used_; }
  std::uint16_t range_count() const { return ranges_used_; }

 private:
  struct Range {
    std::int32_t first_code = 0;  // 0 while unset
    std::int32_t last_code = 0;
    std::uint16_t first_entry = 0;
  };

  Runtime& rt_;
  State state_ = State::kNotTried;
  bool load_held_ = false;
  std::uint16_t ends_[kMaxEnds] = {};
  std::uint16_t ends_used_ = 0;
  Range ranges_[kMaxRanges];
  std::uint16_t ranges_used_ = 0;
};

// The text of a code text `t` ("0023", or "0011 Ja,Nein": a code, one
// separator character and a default text):
//  - the loaded catalog's text when a message file is loaded and covers
//    the code;
//  - else, when t is longer than 4 characters, t from its sixth character
//    (the caller's default);
//  - else the built-in table's text for the exact first four characters;
//    an empty text when there is none.
// Loads the catalog on the first request.  The result is a view (string
// area, static table, or `t` itself); a caller that changes the string area
// before using it copies it first.
TextValue CatalogMessage(Runtime& rt, TextValue code_text);
// CatalogMessage(rt, "NNNN") for a numeric code.
TextValue CatalogMessageNumber(Runtime& rt, std::uint16_t code);

// Reads the message file of the current language (environment element 4;
// "*" when empty, which finds the first message file) in the document
// folder (environment element 5; empty is the device root), once: a second
// call does nothing, and neither does a call while the load is held.  When
// no file is found and `loader` is given, the loader's lines are
// registered instead.  Reports nothing: the error record is left as it was.
void LoadCatalog(Runtime& rt, CatalogLoader loader = nullptr, void* loader_data = nullptr);

// 1..5 for the current language code's position in kLanguageList, 0 when
// it is none of them.
std::uint16_t CurrentLanguageNumber(Runtime& rt);

// The name with the suffix of language `language` (1..5, or
// kCurrentLanguage) put before its extension: for Spanish "HELP.HLP" gives
// "HELP_es.HLP", "README" gives "README_es", "A.TAR.GZ" gives
// "A_es.TAR.GZ".  Language 0 (or one without a suffix) gives the name
// unchanged.  A copy on the result stack (return convention); missing 145
// when the stack is full.
TextValue LocalizedFileName(Runtime& rt, TextValue name, std::uint16_t language);

}  // namespace vendalo
