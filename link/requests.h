// The Filer requests and the operations built from them: the single-request file-system
// operations and the four block-wise transfers. Results are TALKTOHP result codes (0 =
// success); each operation's exchange runs over the given transport and connection.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/connection.h"
#include "link/lxlink.h"
#include "link/transport.h"

namespace vd::lx {

// Block size of the transfers at `speed` bit/s: speed / 1200 * 128, at most 2048.
std::uint32_t BlockSize(std::uint32_t speed);

class Requests {
 public:
  Requests(Transport& t, LinkConnection& c) : t_(t), c_(c) {}

  // One exchange with the body fields of `f`; `dataLength` is the data part checked
  // against the 2048-byte limit. Returns the exchange's code.
  LinkResult Exchange(std::uint8_t type, const FieldWriter& f = FieldWriter(), std::size_t dataLength = 0);

  int SelectDrive(char letter);                                    // 0 or 41
  int ChangeDir(std::string_view path);                            // 0 or 42
  int GetDir(char letter, char* buffer);                           // 0 or 43; buffer >= 300 bytes
  int FindFirst(std::string_view pattern);                         // 0 or 43
  int FindNext(HPDirEntry* entry);                                 // 0, 37 (end) or 36
  int MakeDir(std::string_view path);                              // 0 or 34
  int RemoveDir(std::string_view path);                            // 0 or 35
  int Delete(std::string_view name);                               // 0 or 31
  int Rename(std::string_view oldName, std::string_view newName);  // 0 or 38
  int DiskFree(std::uint32_t& freeBytes);                          // 0 or 39
  int DriveList(char* buffer);                                     // 0 or 40

  int PutFile(const char* pcName, const char* palmtopName, vd::HWND progress);
  int GetFile(const char* palmtopName, const char* pcName, vd::HWND progress);
  int PutMemory(HPMemXfer& x);
  int GetMemory(HPMemXfer& x);

 private:
  bool Exchanged(std::uint8_t type, const FieldWriter& f = FieldWriter(), std::size_t dataLength = 0) {
    return Exchange(type, f, dataLength) == kExchangeOk;
  }
  // Request 3: 0, 29 (refused) or 45 (no answer; the file is closed in case it was opened).
  int Create(const char* palmtopName);
  LinkResult CloseFile();  // the exchange's code; a failed close is tried once more
  // The put's result after its writes ended with `writeOutcome` (`pcReadFailed`: the PC
  // file could not be read to its end).
  int CloseAfterPut(LinkResult writeOutcome, bool pcReadFailed);
  int ReadFailure(LinkResult outcome);
  LinkResult ReadBlock(std::uint32_t wanted);

  Transport& t_;
  LinkConnection& c_;
};

}  // namespace vd::lx
