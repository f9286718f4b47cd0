/*
 * Reads the shell completion script as plain text and compares it with the table from
 * ToolsAndOptions(), so the script's quoting, indentation and label order matter to the test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tools/commands.h"

namespace {

std::set<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::set<std::string> out;
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

}  // namespace

// The completion names every tool and, in the tool's branch, exactly its options.
TEST(BashCompletion, NamesEveryToolAndItsOptions) {
  std::ifstream file(std::string(ZORVEL_SOURCE_DIR) + "/dist/zorvel.bash-completion");
  ASSERT_TRUE(file);
  const std::string text((std::istreambuf_iterator<char>(file)), {});
  const size_t toolsAt = text.find("local tools=\"");
  ASSERT_NE(toolsAt, std::string::npos);
  // 13 is the length of local tools=" so the slice runs from after that quote to the next one.
  const std::set<std::string> tools =
      Words(text.substr(toolsAt + 13, text.find('"', toolsAt + 13) - toolsAt - 13));
  for (const ToolNames& t : ToolsAndOptions()) {
    std::string label;
    for (const std::string& n : t.names) {
      EXPECT_TRUE(tools.count(n)) << n;
      label += (label.empty() ? "" : "|") + n;
    }
    // The branch label joins the names with | in table order, so names a and b need the line "
    // a|b)".
    const size_t at = text.find("    " + label + ")\n");
    ASSERT_NE(at, std::string::npos) << label;
    const size_t from = text.find("options=\"", at) + 9;
    const std::set<std::string> listed = Words(text.substr(from, text.find('"', from) - from));
    // These three must not be in a branch's list, since the sets are compared for equality.
    std::set<std::string> own;
    for (const std::string& o : t.options)
      if (o != "--ayuda" && o != "--help" && o != "--dir") own.insert(o);
    EXPECT_EQ(listed, own) << label;
  }
}
