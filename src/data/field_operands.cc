/*
 * Connects field references to the expression evaluator: RegisterFieldOperands installs three
 * functions in the runtime's provider table, and the handle that Resolve fills is what Read and
 * Write later work from.
 */
#include "data/field_operands.h"

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/field_reference.h"
#include "data/record_buffer.h"
#include "lang/operand_providers.h"

namespace vendalo {

namespace {

Code Resolve(Runtime& rt, TextValue reference, FieldHandle* out) {
  FieldRef ref;
  if (Code c = ResolveFieldReference(rt, reference, &ref)) return c;
  out->file = ref.file;
  // Field number 0 means that just the file was named. The handle carries kWholeFile for it, which
  // Read and Write test before they go to a record.
  out->field = ref.field == 0 ? FieldHandle::kWholeFile : ref.field;
  out->type = ref.field == 0 ? 'N' : ref.descriptor.type;
  return rc::kOk;
}

TextValue Read(Runtime& rt, const FieldHandle& field) {
  if (field.field == FieldHandle::kWholeFile)
    return TextFormat(rt, 8, "%u", static_cast<unsigned>(field.file));
  return GetField(rt, field.file, field.field, half::kCurrent);
}

Code Write(Runtime& rt, const FieldHandle& field, TextValue text) {
  if (field.field == FieldHandle::kWholeFile) return rc::kSyntaxError;
  return SetField(rt, field.file, field.field, text);
}

}  // namespace

void RegisterFieldOperands(Runtime& rt) {
  OperandProviders& p = Providers(rt);
  p.resolve_field = Resolve;
  p.read_field = Read;
  p.write_field = Write;
}

}  // namespace vendalo
