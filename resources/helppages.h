// The program's help: one HTML page per subject (resources/help/), and which page, and
// where on it, each help context opens.
#pragma once

#include <span>
#include <string_view>

namespace vd::res {

struct HelpTopic {
  unsigned context;    // a help context as the help mapping gives it
  const char* target;  // "page.html" or "page.html#anchor"
};

// The page every other one links back to; also where an unknown context goes.
inline constexpr const char* kHelpContentsPage = "contents.html";

// Every help context with its page, in context order.
std::span<const HelpTopic> HelpTopics();
// The page (and anchor) of help context `context`, or nullptr when it has none.
const char* HelpTarget(unsigned context);
// The file names of all pages.
std::span<const char* const> HelpPageFiles();

}  // namespace vd::res
