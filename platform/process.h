// Starting other programs of this PC: a command line split into arguments as a POSIX shell
// would split it (without running a shell), and a program started on its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

// What a placeholder at `rest` (which starts with '$') stands for: the text that replaces
// it and how many characters of `rest` it takes. Nothing: the '$' is an ordinary
// character.
struct Expansion {
  std::string text;
  size_t length = 0;
};
using PlaceholderFn = std::function<std::optional<Expansion>(std::string_view rest)>;

// The result of SplitCommandLine: the arguments, or an error text when the line cannot be
// split (an unclosed quote, a backslash at the end).
struct SplitResult {
  std::vector<std::string> args;
  std::string error;
  bool Ok() const { return error.empty(); }
};

// Splits a command line into arguments. Blanks and tabs separate arguments; "..." and
// '...' quote (inside double quotes a backslash escapes only ", \, $ and `), a backslash
// outside quotes escapes the next character. With `placeholder`, every unescaped '$'
// (inside quotes too) is offered to it, and its text becomes part of the argument as it
// stands: it is never split, unquoted or expanded again. An argument that consists of
// placeholders alone that gave nothing is dropped; quotes always give an argument ("").
SplitResult SplitCommandLine(std::string_view line, const PlaceholderFn& placeholder = {});

// Starts `args[0]` (looked up in PATH when it holds no '/') with the arguments `args`, in
// folder `workDir` (the program's own current folder when empty), with standard input
// from /dev/null, the other standard streams and the environment inherited, no other open
// file, default signal handling and in a process group of its own. It is not waited for;
// programs started earlier that have ended are reaped on each call. The process id, or
// nothing with `error` set to the system's reason ("No such file or directory").
std::optional<int> StartDetached(const std::vector<std::string>& args, const std::string& workDir, std::string& error);

}  // namespace vd
