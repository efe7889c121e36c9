// Values: numeric reading, OpPushOperand, OpAssign and OpSelectElement.
#include "engine/values.h"

#include <algorithm>

#include "engine/colour_models.h"
#include "engine/handlers.h"
#include "engine/image_values.h"

namespace ombrix {

namespace {

// A text cut on its way stays marked as cut, so that no file name is taken
// from it.
void AssignString(NamedNode* target, const NamedNode* source) {
  const size_t room = std::min<size_t>(kMaxStringLength, target->size ? target->size - 1 : 0);
  const size_t whole = strnlen(reinterpret_cast<const char*>(source->payload), source->size);
  const size_t length = std::min(whole, room);
  std::memmove(target->payload, source->payload, length);
  std::memset(target->payload + length, 0, std::min<size_t>(kMaxStringLength, target->size) - length);
  target->textCut = source->textCut || whole > length;
}

bool AssignFloat(NamedNode* target, const NamedNode* source) {
  float value;
  switch (source->key) {
    case kFloat: std::memcpy(&value, source->payload, sizeof value); break;
    case kMemberHeight: case kMemberWidth: case kMemberBitCount: {
      double member;
      if (!ImageValues().readMember(source, member)) return true;
      value = static_cast<float>(member);
      break;
    }
    case kMemberLum: value = LumValue(source); break;
    default:
      if (!IsColourByteMember(source->key)) return false;
      value = ColourByteValue(source);
  }
  std::memcpy(target->payload, &value, sizeof value);
  return true;
}

bool AssignImageField(NamedNode* target, const NamedNode* source) {
  if (source->key != kFloat) return false;
  ImageValues().writeMember(target, ReadNumber(source));
  return true;
}

// False when the pair of types has no conversion.
bool Assign(NamedNode* target, const NamedNode* source) {
  switch (target->key) {
    case kString:
      if (source->key != kString) return false;
      AssignString(target, source);
      return true;
    case kFloat: return AssignFloat(target, source);
    case kDevcon: return ImageValues().assign(target, source);
    case kMemberRes: case kMemberClrImp: return AssignImageField(target, source);
    case kRgb:
      if (source->key == kRgb) WriteWord(target, ReadWord(source));
      else if (source->key == kHbs) WriteWord(target, HbsToRgb(source->payload[0], source->payload[1], source->payload[2]));
      else return false;
      return true;
    case kHbs:
      if (source->key == kHbs) WriteWord(target, ReadWord(source));
      else if (source->key == kRgb) WriteWord(target, RgbToHbs(ReadWord(source)));
      else return false;
      return true;
    case kMemberLum: case kMemberRed: case kMemberGreen: case kMemberBlue:
      return AssignRgbMember(target, source);
    case kMemberHue: case kMemberBri: case kMemberSat:
      return AssignHbsMember(target, source);
    default: return false;
  }
}

}  // namespace

double ReadNumberSlow(const NamedNode* node) {
  switch (node->key) {
    case kFloat: return *reinterpret_cast<const float*>(node->payload);
    case kMemberHeight: case kMemberWidth: case kMemberRes: case kMemberBitCount: case kMemberClrImp: {
      double value;
      return ImageValues().readMember(node, value) ? value : 0;
    }
    case kRgb: return ReadWord(node);
    case kMemberLum: return LumOf(ReadWord(node));
    default:
      if (IsColourByteMember(node->key)) return Byte(ReadWord(node), MemberByte(node->key));
      ReportError("Error: Argument not numeric");
      return 0;
  }
}

void StoreString(NamedNode* node, const char* text) {
  const size_t room = std::min<size_t>(kMaxStringLength, node->size ? node->size - 1 : 0);
  const size_t length = strnlen(text, room);
  node->textCut = text[length] != '\0';
  std::memmove(node->payload, text, length);
  // Zero-filled as an assigned string is, so that an empty result reads as a
  // false condition whatever the temporary held before.
  std::memset(node->payload + length, 0, room + 1 - length);
  node->key = kString;
}

// Pushes the operand node.
void OpPushOperand() { PushNode(CurrentOperand().node); }

// Pushes the return index of a call; OpReturn finds it below the arguments.
void OpPushReturnIndex() { PushWord(ReturnIndexWord(CurrentOperand().index)); }

// Stores the popped value into the operand node, converting by the two types.
void OpAssign() {
  NamedNode* target = CurrentOperand().node;
  const NamedNode* source = PopNode();
  if (!AssignQuickly(target, source) && !Assign(target, source)) ReportError("Error: Unknown assignment");
}

// Pops an index and makes that element of the operand's array the operand of
// the next instruction; elements are consecutive nodes sharing one name.
void OpSelectElement() {
  NamedNode* first = CurrentOperand().node;
  // Unsigned: a negative index walks off the end of the list.
  const auto index = static_cast<uint32_t>(Truncate(PopNumber()));
  if (NamedNode* element = first ? ElementAt(first, index) : nullptr) {
    RunningTable[CurrentPosition + 1].operand.node = element;
    return;
  }
  ReportError("Error: Out of array space");
}

}  // namespace ombrix
