// Type codes tag every script value (the key of its VariableList node); member
// codes tag the alias nodes that select part of a variable's payload.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrix {

// A STRING's block: 254 characters and the terminator.
constexpr size_t kStringSize = 255;
constexpr size_t kMaxStringLength = kStringSize - 1;
// A DEVCON's block: the image library's record, which is checked to fit.
constexpr size_t kImageRecordSize = 48;

enum TypeCode : int32_t {
  kString = 2,
  kFloat = 3,
  kDevcon = 4,
  kNewImage = 13,  // CREATEIMAGE/LOADIMAGE result before it is assigned
  kRgb = 14,
  kHbs = 19,
};

enum MemberCode : int32_t {
  kMemberHdc = 5,
  kMemberHeight = 6,
  kMemberWidth = 7,
  kMemberRes = 8,
  kMemberBitCount = 9,
  kMemberClrImp = 10,
  kMemberLum = 15,
  kMemberRed = 16,
  kMemberGreen = 17,
  kMemberBlue = 18,
  kMemberHue = 20,
  kMemberBri = 21,
  kMemberSat = 22,
};

}  // namespace ombrix
