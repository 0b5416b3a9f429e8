// The document program's use of the document store: reading the lines of
// an existing document, the summary's calculation over the lines, and
// writing the document with the keywords of its three screens (all or
// nothing, docs/DOCUMENTS.md).
#pragma once

#include <cstdint>
#include <string>

#include "core/result_code.h"
#include "core/text_value.h"
#include "programs/document_keywords.h"

namespace vendalo {

class Runtime;
struct DocumentRun;

// The lines whose key begins with the document key read into the line
// table (READLINS$ of the lines screen).  0 or a code of 128 and up.
[[nodiscard]] Code ReadRunLines(Runtime& rt, DocumentRun& run);

// FITCLC$ over the lines with the document key.
[[nodiscard]] Code FitOverLines(Runtime& rt, DocumentRun& run, const FitForm& form);

// Writes the document: NUMCAB$, WRITECAB0$ and WRITECABS$ of the header
// screen, WRITELINS$ of the lines screen, SAVED$ of the summary (`summary`,
// its keywords).  The header record is the header file's record buffer as
// the header phase left it.
[[nodiscard]] Code WriteRunDocument(Runtime& rt, DocumentRun& run,
                                    const DocumentKeywords& summary);

// A new record of the header file under `typed` (its key 1 set from it,
// the rest blank); *key gets the document key.  0 or a code.
[[nodiscard]] Code NewDocumentRecord(Runtime& rt, std::uint16_t f, TextValue typed,
                                     std::string* key);

// The header of the document whose key 1 is `typed` (padded to the key's
// width, so that a shorter text finds no longer key) read by READCABS$ of
// the header screen: 0 when it was found (the record in both halves of the
// buffer, *key its document key), 1 when there is none, or a code.
[[nodiscard]] Code ReadDocumentByKey(Runtime& rt, DocumentRun& run, TextValue typed,
                                     std::string* key);

// The document key of the header file's current record (empty on failure).
std::string DocumentKeyOf(Runtime& rt, std::uint16_t header_file);

// The lines file made current and positioned on the document's first line
// (the print walks the lines from there).  0 or a code.
[[nodiscard]] Code PositionOnFirstLine(Runtime& rt, std::uint16_t lines_file, TextValue key);

}  // namespace vendalo
