/*
 * Answers, for a request type byte, whether it is known and how the body fields of the request and
 * of its reply are laid out. One constant table holds a row per type, and the three public lookups
 * share a single linear search of it, so they cannot disagree about which types exist.
 */
#include "link/catalogue.h"

namespace vd::lx {

namespace {

struct Entry {
  std::uint8_t type;
  RequestShape request;
  ReplyShape reply;
};

constexpr Entry kCatalogue[] = {
    {kCloseFile, RequestShape::ZeroByte, ReplyShape::StatusZeroTail},
    {kCreateFile, RequestShape::String, ReplyShape::StatusValue},
    {kDeleteFile, RequestShape::String, ReplyShape::StatusValue},
    {kGetDir, RequestShape::Drive, ReplyShape::StatusDataStatus},
    {kFindNext, RequestShape::None, ReplyShape::FindNext},
    {kMakeDir, RequestShape::String, ReplyShape::StatusValue},
    {kOpenFile, RequestShape::String, ReplyShape::StatusValue},
    {kReadBlock, RequestShape::Count, ReplyShape::StatusData},
    {kRename, RequestShape::TwoStrings, ReplyShape::StatusValue},
    {kRemoveDir, RequestShape::String, ReplyShape::StatusValue},
    {kChangeDir, RequestShape::String, ReplyShape::StatusZeroTail},
    {kSelectDrive, RequestShape::Drive, ReplyShape::StatusZeroTail},
    {kFindFirst, RequestShape::String, ReplyShape::StatusZeroTail},
    {kDiskFree, RequestShape::None, ReplyShape::DiskFree},
    {kWriteBlock, RequestShape::CountData, ReplyShape::StatusValue},
    {kPrepareRead, RequestShape::None, ReplyShape::StatusZeroTail},
    {kDriveList, RequestShape::None, ReplyShape::StatusDataStatus},
    {kGreeting, RequestShape::None, ReplyShape::ZeroTail},
    {kFarewell, RequestShape::None, ReplyShape::ZeroTail},
};

// Gives a pointer into the constant table, or null for a type without a row, such as 2.
const Entry* Find(std::uint8_t type) {
  for (const Entry& e : kCatalogue)
    if (e.type == type) return &e;
  return nullptr;
}

}  // namespace

bool IsRequestType(std::uint8_t type) { return Find(type) != nullptr; }

// An unlisted type gives None, the same answer as a listed type without fields such as kDiskFree;
// IsRequestType tells the two apart.
RequestShape RequestShapeOf(std::uint8_t type) {
  const Entry* e = Find(type);
  return e ? e->request : RequestShape::None;
}

ReplyShape ReplyShapeOf(std::uint8_t type) {
  const Entry* e = Find(type);
  return e ? e->reply : ReplyShape::Unknown;
}

}  // namespace vd::lx
