// Every help context the program can ask for opens a page of the help that exists, is not
// empty and holds the anchor it names; the pages' links lead to existing pages and anchors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/mainapp.h"
#include "palmtop/selectdrive.h"
#include "palmtop/serialdlg.h"
#include "resources/accelerators.h"
#include "resources/helppages.h"
#include "resources/ids.h"
#include "resources/menus.h"
#include "resources/toolbar.h"

namespace vd {
namespace {

std::string HelpDir() {
  const char* source = std::getenv("VARDEL_SOURCE_DIR");
  return std::string(source ? source : ".") + "/resources/help/";
}

std::string ReadPage(const std::string& file) {
  std::ifstream in(HelpDir() + file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The words of a page without its markup.
std::string PlainText(const std::string& html) {
  return std::regex_replace(std::regex_replace(html, std::regex("<[^>]*>"), " "), std::regex("\\s+"), " ");
}

bool HasAnchor(const std::string& html, const std::string& anchor) {
  return html.find("name=\"" + anchor + "\"") != std::string::npos ||
         html.find("id=\"" + anchor + "\"") != std::string::npos;
}

// Fails when `target` ("page.html" or "page.html#anchor") is not an existing, non-empty
// page with that anchor.
void ExpectPage(const std::string& target, const std::string& from) {
  const size_t hash = target.find('#');
  static std::set<std::string> checked;  // each target once
  if (!checked.insert(target).second) return;
  const std::string file = target.substr(0, hash);
  const std::string html = ReadPage(file);
  ASSERT_FALSE(html.empty()) << target << " (from " << from << ") has no page";
  EXPECT_GT(PlainText(html).size(), 600u) << file << " is too short to help";
  EXPECT_NE(html.find("<title>"), std::string::npos) << file;
  if (hash != std::string::npos) {
    EXPECT_TRUE(HasAnchor(html, target.substr(hash + 1))) << target << " from " << from;
  }
}

void AddCommands(std::span<const res::MenuItem> menu, std::set<unsigned>& out) {
  for (const res::MenuItem& item : menu) {
    if (item.id != 0) out.insert(item.id);
    AddCommands(item.children, out);
  }
}

// What the program asks help for: every menu item (F1 while it is highlighted, context
// help), every accelerator and toolbar button, the dialogs' Help buttons, the topics the
// commands name, the Tools items, the popups, and the windows themselves.
std::set<unsigned> RequestedContexts() {
  std::set<unsigned> contexts;
  AddCommands(res::MainMenu(), contexts);
  AddCommands(res::EditorMenu(), contexts);
  for (const auto& a : res::MainAccelerators()) contexts.insert(a.command);
  for (const auto& a : res::EditorAccelerators()) contexts.insert(a.command);
  for (const auto& s : res::MainToolbar()) contexts.insert(s.command);
  for (const auto& s : res::EditorToolbar()) contexts.insert(s.command);
  contexts.insert({CSerialDialog::HelpContext(), CSelectDriveDialog::HelpContext()});
  const unsigned dialogs[] = {res::ID_RENAME,          res::ID_CREATE_DIR,         res::ID_SEARCH_FILE, res::ID_FILTER,
                              res::ID_SELECT,          res::ID_VIEW_FILE,          res::ID_BACKUP,      res::ID_RESTORE,
                              res::ID_TOOLS_CONFIGURE, res::ID_EDITOR_PAGE_LAYOUT, res::ID_EDITOR_PRINT};
  contexts.insert(std::begin(dialogs), std::end(dialogs));
  const unsigned topics[] = {res::ID_HELP_CONNECTING_TOPIC, res::ID_HELP_USING_TOPIC, res::ID_HELP_EDITOR_TOPIC,
                             res::ID_COPY_NO_MENU,          0 /* Contents */,         res::IDR_MAINFRAME,
                             res::IDD_PROGRAM_EDITOR};
  contexts.insert(std::begin(topics), std::end(topics));
  for (unsigned c = res::ID_TOOL_FIRST; c <= res::ID_TOOL_LAST; ++c) contexts.insert(c);
  for (unsigned c = res::IDS_POPUP_FILE; c <= res::IDS_POPUP_OPTIONS; ++c) contexts.insert(c);
  return contexts;
}

TEST(HelpPages, EveryContextTheProgramAsksForOpensAnExistingPage) {
  const std::set<unsigned> contexts = RequestedContexts();
  ASSERT_TRUE(contexts.count(res::ID_HELP_CONNECTING));
  for (const unsigned requested : contexts) {
    for (const bool helpMode : {false, true}) {
      for (const bool f1 : {false, true}) {
        const HelpTarget target = MapHelpContext(requested, helpMode, f1);
        if (target.kind == HelpTarget::kAddHelpIndex) continue;  // the user's own help file
        const char* page = res::HelpTarget(target.context);
        ASSERT_NE(page, nullptr) << "context " << requested << " -> " << target.context << " has no page";
        ExpectPage(page, "context " + std::to_string(target.context));
      }
    }
  }
  // The Help menu's own items open their subjects' pages.
  EXPECT_STREQ(res::HelpTarget(MapHelpContext(0, false, false).context), res::kHelpContentsPage);
  EXPECT_STREQ(res::HelpTarget(MapHelpContext(res::ID_HELP_USING_TOPIC, false, false).context), "usinghelp.html");
  EXPECT_STREQ(res::HelpTarget(MapHelpContext(res::ID_HELP_CONNECTING_TOPIC, false, false).context), "connecting.html");
  EXPECT_STREQ(res::HelpTarget(MapHelpContext(res::ID_TOOL_FIRST + 3, false, false).context), "tools.html#run");
}

TEST(HelpPages, TheTableIsOrderedAndEveryPageIsReachableAndLinksWork) {
  std::set<std::string> reached;
  unsigned previous = 0;
  for (const res::HelpTopic& topic : res::HelpTopics()) {
    EXPECT_LT(previous, topic.context) << "table out of order at " << topic.context;
    previous = topic.context;
    EXPECT_STREQ(res::HelpTarget(topic.context), topic.target);
    reached.insert(std::string(topic.target).substr(0, std::string(topic.target).find('#')));
  }
  const std::regex link("href=\"([^\"]+)\"");
  for (const char* file : res::HelpPageFiles()) {
    const std::string html = ReadPage(file);
    ExpectPage(file, "the page list");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it) {
      std::string target = (*it)[1];
      if (target.starts_with("#")) target = file + target;
      ExpectPage(target, file);
      reached.insert(target.substr(0, target.find('#')));
    }
  }
  for (const char* file : res::HelpPageFiles()) EXPECT_TRUE(reached.count(file)) << file << " is never opened";
}

}  // namespace
}  // namespace vd
