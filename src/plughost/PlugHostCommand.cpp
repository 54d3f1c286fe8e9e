#include "plughost/PlugHostCommand.h"

#include <charconv>

namespace plughost {

TCommand ParseCommandLine(const std::vector<std::string>& args) {
  TCommand c;
  if (args.empty()) return c;
  const std::string& token = args.front();
  if (token == "MVItems") c.mode = TMode::List;
  else if (token == "MVPspi") c.mode = TMode::Run;
  else if (token == "MVPspiTest") c.mode = TMode::Test;
  else return c;
  if (c.mode == TMode::List) return c;
  if (args.size() < 2) {
    // A run needs its index; the test window runs nothing without one.
    c.badIndex = c.mode == TMode::Run;
    return c;
  }
  // The whole argument a decimal number of 0 or more.
  const std::string& a = args[1];
  int n = -1;
  const auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), n);
  if (ec != std::errc() || end != a.data() + a.size() || n < 0) c.badIndex = true;
  else c.index = n;
  return c;
}

}  // namespace plughost
