#include "tests/support/program_host.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace support_test {

namespace {

const std::map<std::string, Arrangement> names = {
    {"signals", Arrangement::signals},
    {"fifos", Arrangement::fifos},
    {"devices", Arrangement::devices},
    {"file_size_limit", Arrangement::file_size_limit},
    {"read_only_mount", Arrangement::read_only_mount},
};

// The runner's answer to --cannot: a line "NAME REASON" for each arrangement
// it cannot make. A name it gives that is not an Arrangement is an error, so
// that a misspelt one cannot make a test run where it fails.
std::map<Arrangement, std::string> ask_runner(const std::string& runner) {
  std::map<Arrangement, std::string> reasons;
  FILE* answer = popen((runner + " --cannot").c_str(), "r");
  if (answer == nullptr) throw std::runtime_error("cannot start " + runner);
  char line[1024];
  while (std::fgets(line, sizeof line, answer) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t space = text.find(' ');
    const auto name = names.find(text.substr(0, space));
    if (name == names.end() || space == std::string::npos)
      throw std::runtime_error(runner + " --cannot: not a NAME REASON line: " + text);
    reasons[name->second] = "cannot arrange " + name->first + ": " + text.substr(space + 1);
  }
  if (pclose(answer) != 0) throw std::runtime_error(runner + " --cannot failed");
  return reasons;
}

}  // namespace

const char* program_runner() {
  static const char* const runner = std::getenv("TEST_PROGRAM_RUNNER");
  return runner;
}

std::optional<std::string> cannot_arrange(Arrangement what) {
  static const std::map<Arrangement, std::string> reasons =
      program_runner() == nullptr ? std::map<Arrangement, std::string>{} : ask_runner(program_runner());
  const auto reason = reasons.find(what);
  if (reason == reasons.end()) return std::nullopt;
  return reason->second;
}

}  // namespace support_test
