#include "platform/messages.h"

#include <mutex>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/winmsg.h"

namespace vd {
namespace {

struct Table {
  std::mutex lock;
  std::vector<std::string> names;  // names[i] has number WM_REGISTERED_FIRST + i
};

// Built on first use, so a library's static initializer can register
// safely, and never destroyed, so a library's static destructor can still
// look a name up at exit.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

// The number of `name` in `table`, or 0. The caller holds the lock.
UINT Lookup(const Table& table, const char* name) {
  for (std::size_t i = 0; i < table.names.size(); ++i) {
    if (detail::EqualsIgnoringAsciiCase(table.names[i], name)) return WM_REGISTERED_FIRST + static_cast<UINT>(i);
  }
  return 0;
}

}  // namespace

UINT RegisterWindowMessage(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  if (UINT found = Lookup(table, name)) return found;
  if (table.names.size() > WM_REGISTERED_LAST - WM_REGISTERED_FIRST) return 0;
  table.names.emplace_back(name);
  return WM_REGISTERED_FIRST + static_cast<UINT>(table.names.size() - 1);
}

UINT FindRegisteredMessage(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  return Lookup(table, name);
}

}  // namespace vd
