// Field references as operands of expressions: the data dictionary and the
// record buffers answer the evaluator's field providers
// (lang/operand_providers.h), so that FIELD{FILE} reads and writes the
// field in the current record of its file.
#pragma once

namespace vendalo {

class Runtime;

// Registers the resolve, read and write operations of field references.
//   resolve: ResolveFieldReference (147 for a bad reference or field, 161
//            for a file that does not exist); {FILE} names the whole file;
//   read:    the field's text in the current record (GetField), or for
//            {FILE} the file's number as a decimal text;
//   write:   SetField into the current record ({FILE} cannot be written:
//            147).
void RegisterFieldOperands(Runtime& rt);

}  // namespace vendalo
