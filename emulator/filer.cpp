/*
 * Answers one decoded request at a time by running it on the emulated DOS file system and encoding
 * the reply's body. Handle first checks the type and unpacks the fields by the type's shape, then
 * calls the matching DosFs operation and writes status and values in the order that type's reply
 * has. The open file and the directory search are not kept here: successive requests act on the
 * same DosFs, so their order matters.
 */
#include "emulator/filer.h"

#include <string>

#include "link/catalogue.h"

namespace vd::emu {

using vd::lx::FieldReader;
using vd::lx::FieldWriter;
using vd::lx::RequestShape;

namespace {

// The request's body fields, read by the shape of its type.
struct Args {
  // Only the members that the request's shape uses are filled; the others keep these defaults.
  std::string text, text2;
  char drive = 0;
  std::uint16_t count = 0;
  std::vector<std::uint8_t> data;
};

// The shape must use up the body exactly: a field that cannot be read or a byte left over makes
// the request invalid. The second string and the data block are read only if the field before them
// was.
bool ParseArgs(const vd::lx::RawFrame& req, Args& a) {
  FieldReader r(req.fields);
  std::uint8_t zero = 0;
  switch (vd::lx::RequestShapeOf(req.type)) {
    case RequestShape::None:
      break;
    case RequestShape::ZeroByte:
      r.U8(zero);
      break;
    case RequestShape::String:
      r.String(a.text);
      break;
    case RequestShape::TwoStrings:
      r.String(a.text) && r.String(a.text2);
      break;
    case RequestShape::Drive:
      r.Drive(a.drive);
      break;
    case RequestShape::Count:
      r.Count(a.count);
      break;
    case RequestShape::CountData:
      r.Count(a.count) && r.Bytes(a.count, a.data);
      break;
  }
  return !r.failed() && r.remaining() == 0;
}

std::vector<std::uint8_t> EntryBytes(const DosEntry& e) {
  FieldWriter w;
  w.U8(e.attribute).U16(e.time).U16(e.date).U32(e.size);
  std::uint8_t name[vd::lx::kEntryNameSize] = {};
  // Copies at most kEntryNameSize - 1 characters into a zeroed array, so the name field has a
  // fixed size and ends in at least one zero.
  for (std::size_t i = 0; i < e.name.size() && i + 1 < sizeof name; ++i) name[i] = static_cast<std::uint8_t>(e.name[i]);
  w.Bytes(name);
  return w.Take();
}

// The span points into the string, which must outlive its use.
std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FilerServer::Handle(const vd::lx::RawFrame& req, std::uint32_t forced) {
  using namespace vd::lx;
  Args a;
  if (!IsRequestType(req.type) || !ParseArgs(req, a)) return std::nullopt;
  FieldWriter w;
  // These two replies have no status field, so a forced status cannot be reported and is ignored.
  if (req.type == kGreeting || req.type == kFarewell) {
    if (req.type == kFarewell) fs_.Close();
    return w.Zeros(2).Take();
  }
  const bool run = forced == 0;
  // Picks the status to report: the DOS result if the operation ran, otherwise the forced value.
  // Each case below must test `run` before it touches the file system, as this lambda only chooses
  // the number.
  auto status = [&](int dosError) -> std::uint32_t { return run ? static_cast<std::uint32_t>(dosError) : forced; };
  switch (req.type) {
    case kCloseFile: {
      const std::uint32_t st = status(run ? fs_.Close() : 0);
      return w.Status(st).Zeros(2).Take();
    }
    case kCreateFile:
    case kOpenFile: {
      const std::uint32_t st = status(run ? (req.type == kCreateFile ? fs_.Create(a.text) : fs_.Open(a.text)) : 0);
      // The handle is a constant because the close, read and write cases pass no handle on to
      // DosFs.
      return w.Status(st).U16(st ? 0 : 5).Take();  // the value: a file handle
    }
    case kDeleteFile:
    case kMakeDir:
    case kRemoveDir:
    case kRename: {
      int rc = 0;
      if (run) {
        if (req.type == kDeleteFile) rc = fs_.Delete(a.text);
        if (req.type == kMakeDir) rc = fs_.MakeDir(a.text);
        if (req.type == kRemoveDir) rc = fs_.RemoveDir(a.text);
        if (req.type == kRename) rc = fs_.Rename(a.text, a.text2);
      }
      return w.Status(status(rc)).U16(0).Take();
    }
    case kGetDir: {
      std::string dir;
      const std::uint32_t st = status(run ? fs_.GetDir(a.drive, dir) : 0);
      return w.Status(st).Data(st ? std::span<const std::uint8_t>() : AsBytes(dir)).Status(0).Take();
    }
    case kFindNext: {
      DosEntry e;
      if (!run) return w.Status(forced).Data({}).U8(0).Zeros(3).Take();
      // The end of the search is not an error: the status stays 0, and the byte after the empty
      // data block is 0 instead of 1.
      if (fs_.FindNext(e) != 0) return w.Status(0).Data({}).U8(0).Zeros(3).Take();
      return w.Status(0).Data(EntryBytes(e)).U8(1).Zeros(3).Take();
    }
    case kReadBlock: {
      std::vector<std::uint8_t> data;
      // The requested count is capped at kMaxRequestData before the read, so a larger request gets
      // a shorter block.
      const std::uint32_t st = status(run ? fs_.Read(std::min<std::size_t>(a.count, kMaxRequestData), data) : 0);
      if (st) data.clear();
      return w.Status(st).Data(data).Take();
    }
    case kChangeDir:
    case kSelectDrive:
    case kFindFirst:
    case kPrepareRead: {
      // A kPrepareRead request matches none of the calls below, so it succeeds without doing
      // anything unless a status is forced.
      int rc = 0;
      if (run) {
        if (req.type == kChangeDir) rc = fs_.ChangeDir(a.text);
        if (req.type == kSelectDrive) rc = fs_.SelectDrive(a.drive);
        if (req.type == kFindFirst) rc = fs_.FindFirst(a.text);
      }
      return w.Status(status(rc)).Zeros(2).Take();
    }
    case kDiskFree: {
      std::uint32_t freeBytes = 0;
      const std::uint32_t st = status(run ? fs_.FreeBytes(freeBytes) : 0);
      return w.Status(st).Data({}).U32(st ? 0 : freeBytes).Take();
    }
    case kWriteBlock: {
      const std::uint32_t st = status(run ? fs_.Write(a.data.data(), a.data.size()) : 0);
      // Reports the whole requested count on success and 0 on failure, with no partial count.
      return w.Status(st).U16(st ? 0 : a.count).Take();
    }
    case kDriveList: {
      std::string letters = fs_.DriveLetters();
      letters.push_back('\0');  // the link's callers use the letters as a string
      const std::uint32_t st = status(0);
      return w.Status(st).Data(st ? std::span<const std::uint8_t>() : AsBytes(letters)).Status(0).Take();
    }
    default:
      return std::nullopt;
  }
}

}  // namespace vd::emu
