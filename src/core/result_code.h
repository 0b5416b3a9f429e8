// Result codes: every operation of the runtime reports its outcome as one
// unsigned 16-bit code.  0 is success, 1..127 are warnings (passed on by
// callers), 128 and above are errors (callers stop).  65535 is an error of
// unstated kind.
#pragma once

#include <cstdint>

namespace vendalo {

using Code = std::uint16_t;

// True for codes that stop the caller.
constexpr bool IsError(Code c) { return c >= 128; }

namespace rc {
// Must stay zero: callers such as ResultStack::Destroy test a code by truth, as in `if (a)`, so
// another value would turn success into a failure.
inline constexpr Code kOk = 0;
inline constexpr Code kUserCanceled = 122;
inline constexpr Code kNullExpression = 123;
// ResultStack::Create returns this when the stack already exists. Being below 128 it is no error
// for IsError, and the existing stack is left as it was.
inline constexpr Code kUndefWarning = 124;
inline constexpr Code kTypeWarning = 125;
inline constexpr Code kBadUserData = 126;
// The highest warning: IsError(127) is false, while IsError(128) is true. Renumbering a code
// across this border changes whether callers stop on it.
inline constexpr Code kOutOfData = 127;
inline constexpr Code kTypeMismatch = 128;
inline constexpr Code kLoopFailure = 129;
inline constexpr Code kDiskIo = 130;
// The assertion log reports this for a failed or short write and also for a failed close.
inline constexpr Code kFileIo = 131;
inline constexpr Code kProcedureExecution = 132;
inline constexpr Code kPrcStackError = 133;
inline constexpr Code kTransUpError = 134;
inline constexpr Code kVarHandleError = 135;
inline constexpr Code kDiskReadError = 136;
inline constexpr Code kDiskWriteError = 137;
inline constexpr Code kDiskOpenError = 138;
inline constexpr Code kNetAccessError = 139;
inline constexpr Code kBadExpression = 140;
// MemoryBlocks::Free answers this when the block is registered under another owner code; the block
// then stays allocated.
inline constexpr Code kInternalError = 141;
inline constexpr Code kFarHeapInitError = 142;
inline constexpr Code kScreenEnviron = 143;
inline constexpr Code kIndexCmdError = 144;
// Also stands for a full result stack, whether slots or bytes ran out, and for a stack requested
// with fewer than 2 slots.
inline constexpr Code kOutOfMemory = 145;
// Text lengths are 16-bit, so PushConcat gives this when the joined length passes 65535.
inline constexpr Code kStringTooLong = 146;
inline constexpr Code kSyntaxError = 147;
inline constexpr Code kFeatureRemoved = 148;
inline constexpr Code kDimStructError = 149;
inline constexpr Code kBadStringType = 150;
inline constexpr Code kBadFileNumber = 151;
inline constexpr Code kFormatFailure = 152;
inline constexpr Code kStrConcatError = 153;
// From MemoryBlocks::Free this means the pointer is not in the block table.
inline constexpr Code kMemoryAllocError = 154;
inline constexpr Code kExpCalcError = 155;
inline constexpr Code kLoadStrError = 156;
inline constexpr Code kVarNameError = 157;
inline constexpr Code kBadCommandLine = 158;
inline constexpr Code kStrOutBound = 159;
inline constexpr Code kMemTestError = 160;
inline constexpr Code kFileOutBound = 161;
inline constexpr Code kSqlError = 162;
inline constexpr Code kBadInputData = 163;
// Not limited to a missing file: the assertion log also reports it when the opened file cannot be
// sized or positioned at its end.
inline constexpr Code kFileNotFound = 164;
inline constexpr Code kFileExist = 165;
inline constexpr Code kFileOpening = 166;
inline constexpr Code kChildExecError = 167;
inline constexpr Code kDataOutBound = 168;
inline constexpr Code kFileNotInit = 169;
inline constexpr Code kCommonCtlError = 170;
inline constexpr Code kDeviceTimeout = 171;
inline constexpr Code kDeviceIoError = 172;
inline constexpr Code kSystemCmdError = 173;
inline constexpr Code kUserCheckFail = 174;
inline constexpr Code kPermissionDenied = 175;
inline constexpr Code kStructMemError = 176;
inline constexpr Code kScreenStructError = 177;
inline constexpr Code kMemoryLeaks = 178;
inline constexpr Code kWindowsControlError = 179;
// Reported when a block's guard bytes were overwritten; the block is kept, not freed.
inline constexpr Code kMemoryOverflow = 180;
inline constexpr Code kVariableScreenField = 181;
// The numbering skips 182, so values cannot be derived by counting lines.
inline constexpr Code kDataAlreadyExist = 183;
inline constexpr Code kOnlyLocalAccess = 184;
inline constexpr Code kGraphicSupportLow = 185;
// ParamFind leaves this in its result for an absent key, and ParamValue and PushParam then go on
// with an empty text. IsError is true for it, so test for this value before a general error check
// there.
inline constexpr Code kUnstated = 65535;
}  // namespace rc

// Module numbers recorded with an error (1-based positions in the module
// list of the error record).
namespace module {
// Values are positions in a list, so inserting a module in the middle would shift the meaning of
// the numbers after it.
inline constexpr std::uint16_t kStringInit = 1;
inline constexpr std::uint16_t kStringAssign = 2;
inline constexpr std::uint16_t kStrConcat = 3;
inline constexpr std::uint16_t kVarNmAssign = 4;
inline constexpr std::uint16_t kSqlConnect = 5;
inline constexpr std::uint16_t kSqlExec = 6;
inline constexpr std::uint16_t kExecCompiler = 7;
inline constexpr std::uint16_t kMallocMemAcums = 8;
inline constexpr std::uint16_t kExecRunTime = 9;
inline constexpr std::uint16_t kVarStruct = 10;
inline constexpr std::uint16_t kExpExec = 11;
inline constexpr std::uint16_t kSort = 12;
inline constexpr std::uint16_t kBufferFld = 13;
inline constexpr std::uint16_t kDynStrings = 14;
inline constexpr std::uint16_t kStructFuncs = 15;
inline constexpr std::uint16_t kFormatStrings = 16;
inline constexpr std::uint16_t kStreams = 17;
inline constexpr std::uint16_t kDataFile = 18;
inline constexpr std::uint16_t kLocalLists = 19;
inline constexpr std::uint16_t kScreens = 20;
inline constexpr std::uint16_t kDevices = 21;
inline constexpr std::uint16_t kHtmlScan = 22;
}  // namespace module

}  // namespace vendalo
