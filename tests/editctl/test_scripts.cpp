// Runs every case of the editor-control scripts in tests/editctl/scripts.
#include <gtest/gtest.h>

#include <cctype>

#include "script_driver.h"

namespace vd::quillet::test {
namespace {

// Makes each script case a GoogleTest test of its own, which RunScript executes and CaseName names
// after its file and case.
class EditorScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(EditorScript, Runs) { RunScript(GetParam()); }

std::string CaseName(const ::testing::TestParamInfo<ScriptCase>& info) {
  std::string name = info.param.file.substr(0, info.param.file.find('.')) + "_" + info.param.name;
  for (char& c : name) {
    // GoogleTest accepts only letters, digits and underscores here, so "line-end" becomes
    // "line_end".
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, EditorScript, ::testing::ValuesIn(LoadScripts(EDITCTL_SCRIPTS_DIR)), CaseName);

}  // namespace
}  // namespace vd::quillet::test
