#pragma once
// The command line of the plug-in host programs and the exit codes they end
// with, in plain C++ for the Linux and the Windows builds alike. The first
// argument is one of three tokens, compared with exact case: "MVItems"
// lists the plug-ins, "MVPspi" n runs plug-in n on the clipboard store's
// picture, "MVPspiTest" opens the test window. Anything else is refused.
#include <string>
#include <vector>

namespace plughost {

// Exit codes: 0 only when this run wrote a result picture to the store (or,
// listing, the list file); the caller takes nothing else for a success.
enum TExitCode {
  exDone = 0,
  exCancelled = 1,     // the user cancelled the plug-in
  exFailed = 2,        // plug-in error, missing module or entry, bad index, list not written
  exRefused = 3,       // not a command line of ours
  exOtherMachine = 4,  // the module is for the other host (i386 / x86-64)
};
// MV_PlugHost64 ends its listing with 1, as its callers expect.
constexpr int kHost64ListExit = 1;

enum class TMode { Refused, List, Run, Test };

struct TCommand {
  TMode mode = TMode::Refused;
  // Run (and the 64-bit host's test mode): the index, -1 when none was
  // given; badIndex when the second argument is no number of 0 or more.
  int index = -1;
  bool badIndex = false;
};

// args (UTF-8) without the program's own name.
TCommand ParseCommandLine(const std::vector<std::string>& args);

// The host's messages (UTF-8): German, as the host programs speak.
constexpr const char* kInvalidIndexText = "Ungültiger Plugin-Index";
constexpr const char* kRefusedText = "Only work with Mervalo :-( !";

}  // namespace plughost
