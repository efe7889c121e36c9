/*
 * Turns a step number back into a readable name. The tables are expanded from macro lists, and
 * StepName relies on the step numbers following the order of those lists. It finds the range a
 * number falls in, then uses the offset within that range as a table index, split into operator
 * and form where both make up the name.
 */
#include "engine/step_names.h"

namespace ombrix {

namespace {

constexpr const char* kFusedNames[] = {
#define OMBRIX_FUSED_NAME(name, length) #name,
    OMBRIX_FUSED_STEPS(OMBRIX_FUSED_NAME)
#undef OMBRIX_FUSED_NAME
};

constexpr const char* kOperatorNames[] = {
#define OMBRIX_OPERATOR_NAME(name) #name,
    OMBRIX_FUSED_OPERATORS(OMBRIX_OPERATOR_NAME)
#undef OMBRIX_OPERATOR_NAME
};

constexpr const char* kFormNames[] = {
#define OMBRIX_FORM_NAME(op, form, length) #form,
    OMBRIX_OPERATOR_FORMS(OMBRIX_FORM_NAME, _)
#undef OMBRIX_FORM_NAME
};

constexpr const char* kTypedNames[] = {
#define OMBRIX_TYPED_NAME(op, form, left, right, target) #form "." #left #right #target,
    OMBRIX_TYPED_FORMS(OMBRIX_TYPED_NAME, _)
#undef OMBRIX_TYPED_NAME
};

constexpr const char* kUnaryNames[] = {
#define OMBRIX_UNARY_NAME(name) #name,
    OMBRIX_UNARY_OPERATORS(OMBRIX_UNARY_NAME)
#undef OMBRIX_UNARY_NAME
};

constexpr const char* kUnaryFormNames[] = {
#define OMBRIX_UNARY_FORM_NAME(op, form, length) #form,
    OMBRIX_UNARY_FORMS(OMBRIX_UNARY_FORM_NAME, _)
#undef OMBRIX_UNARY_FORM_NAME
};

}  // namespace

std::string StepName(StepId step) {
  // The ranges are tested in ascending order, so each test needs only an upper bound.
  if (step < kOpcodeCount) return InfoOf(static_cast<Opcode>(step)).name;
  if (step == kForeignStep) return "Foreign";
  if (step < kFirstOperatorStep) return kFusedNames[step - kForeignStep - 1];
  if (step < kFirstTypedStep) {
    const size_t index = step - kFirstOperatorStep;
    // Each operator owns kFormCount consecutive steps: with 8 forms, say, offset 19 is operator 2,
    // form 3.
    return std::string(kOperatorNames[index / kFormCount]) + "." + kFormNames[index % kFormCount];
  }
  if (step < kFirstUnaryStep) {
    const size_t index = step - kFirstTypedStep;
    return std::string(kOperatorNames[index / kTypedFormCount]) + "." + kTypedNames[index % kTypedFormCount];
  }
  if (step < kStepCount) {
    const size_t index = step - kFirstUnaryStep;
    return std::string(kUnaryNames[index / kUnaryFormCount]) + "." + kUnaryFormNames[index % kUnaryFormCount];
  }
  return "?";
}

}  // namespace ombrix
