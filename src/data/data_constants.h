// Numbers shared by the data-file modules: limits of the dictionary, the
// open modes of a data file, the navigation flags and save-phase bits of a
// combined file operation, the record statuses, and the bits of the state
// words that steer them.
#pragma once

#include <cstdint>

namespace vendalo {

// Dictionary limits.
inline constexpr std::uint16_t kMaxDataFiles = 30;
inline constexpr std::uint16_t kMaxKeySegments = 5;
// Field number meaning "none" (and "check the file only" for CheckFileField).
inline constexpr std::uint16_t kNoField = 0xFFFF;
// A record buffer holds two records in one text, so a record is at most
// half of the longest text.
inline constexpr std::uint16_t kMaxRecordLength = 0x7FFF;

// String lists of the data files besides the dictionary's own (1 to 4).
namespace datalist {
inline constexpr std::uint16_t kRecordBuffers = 6;  // at f - 1: current + saved record
inline constexpr std::uint16_t kUpdateDefinitions = 7;
}  // namespace datalist

// The first byte of a deleted record.
inline constexpr char kDeletedMark = 27;

// Open modes of a data file (bits; 0 is closed).
namespace openmode {
inline constexpr std::uint8_t kReadOnly = 1;
inline constexpr std::uint8_t kExclusive = 2;
inline constexpr std::uint8_t kMakeCurrent = 8;
inline constexpr std::uint8_t kNoIndex = 16;
}  // namespace openmode

// Which half of a record buffer an operation reads or writes.
namespace half {
inline constexpr int kCurrent = 1;
inline constexpr int kSaved = 2;
inline constexpr int kBoth = 3;
}  // namespace half

// Status of a record operation (also the file's last status).
namespace recstat {
inline constexpr std::uint16_t kPositioned = 0;
inline constexpr std::uint16_t kNotFound = 1;
inline constexpr std::uint16_t kEndOfFile = 2;
inline constexpr std::uint16_t kNewRecord = 3;
inline constexpr std::uint16_t kBadKey = 5;       // a record with that key exists
inline constexpr std::uint16_t kRepeatedKey = 6;  // stored, but the key is not unique
// Another program changed or deleted the record since this one read it;
// nothing was written.
inline constexpr std::uint16_t kConcurrentChange = 7;
}  // namespace recstat

// Navigation flags: the low byte of an operation code.
namespace navflag {
inline constexpr std::uint16_t kNew = 0x01;        // clear both halves, status 3
inline constexpr std::uint16_t kReadNear = 0x02;   // status 1 still reads the record
inline constexpr std::uint16_t kDownwards = 0x04;  // bounds are tested downwards
inline constexpr std::uint16_t kMoveMask = 0x34;
inline constexpr std::uint16_t kTop = 0x24;
inline constexpr std::uint16_t kBottom = 0x20;
inline constexpr std::uint16_t kNext = 0x10;
inline constexpr std::uint16_t kPrevious = 0x14;
}  // namespace navflag

// Save-phase bits: the high byte of an operation code.
namespace savebit {
inline constexpr std::uint16_t kApplyUpdates = 0x0100;
inline constexpr std::uint16_t kUndoUpdates = 0x0200;
inline constexpr std::uint16_t kKindMask = 0x0700;
inline constexpr std::uint16_t kInsert = 0x0500;
inline constexpr std::uint16_t kDelete = 0x0600;
inline constexpr std::uint16_t kSave = 0x0700;
inline constexpr std::uint16_t kBlankCheck = 0x0800;
inline constexpr std::uint16_t kNoUpdates = 0x1000;
}  // namespace savebit

// Bits of the state words read by the data files.
namespace databit {
inline constexpr std::int32_t kAuxKeepNameCase = 8;  // _AUXSTAT: file names keep their case
inline constexpr std::int32_t kCompatNdx = 2;        // _COMPAT: index files end in "NDX"
inline constexpr std::int32_t kUpTempFiles = 2;      // _UPSTAT: open on fresh temporary files
inline constexpr std::int32_t kUpNoKeyCheck = 64;    // _UPSTAT: no existing-key test on insert
}  // namespace databit

}  // namespace vendalo
