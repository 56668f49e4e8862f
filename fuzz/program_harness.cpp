#include "fuzz/program_harness.h"

#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/check.h"

using fuzz_test::require;

// The fuzzer's coverage counters: one section, bounded by the linker.
extern "C" {
extern std::uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern std::uint8_t __stop___sancov_cntrs[] __attribute__((weak));
}

namespace fuzz_test {

namespace {

// Seconds a child may run before it counts as hung.
constexpr unsigned child_time_limit = 20;

std::string scratch;  // the runs' directory, under $TMPDIR
int console = -1;     // the child's standard output

// The pages holding the counters. A child maps them onto a shared file, so
// that its counts outlive it; the parent adds them to its own.
struct Coverage {
  std::uint8_t* pages;
  std::size_t size;
  int file;
  std::uint8_t* view;
} coverage;

std::size_t counter_offset() { return static_cast<std::size_t>(__start___sancov_cntrs - coverage.pages); }
std::size_t counter_count() {
  return static_cast<std::size_t>(__stop___sancov_cntrs - __start___sancov_cntrs);
}

void open_coverage() {
  if (__start___sancov_cntrs == nullptr) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(__start___sancov_cntrs) & ~(page - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(__stop___sancov_cntrs) + page - 1) & ~(page - 1);
  coverage.pages = reinterpret_cast<std::uint8_t*>(first);
  coverage.size = last - first;
  coverage.file = memfd_create("coverage", 0);
  require(coverage.file >= 0 && ftruncate(coverage.file, static_cast<off_t>(coverage.size)) == 0,
          "coverage file");
  void* view = mmap(nullptr, coverage.size, PROT_READ | PROT_WRITE, MAP_SHARED, coverage.file, 0);
  require(view != MAP_FAILED, "coverage view");
  coverage.view = static_cast<std::uint8_t*>(view);
}

// In the child: the same pages, now backed by the shared file, counters at
// zero. The kernel copies them: the pages hold other globals' redzones, which
// the address sanitizer would not let a memcpy read.
void share_coverage() {
  if (coverage.view == nullptr) return;
  syscall(SYS_pwrite64, coverage.file, coverage.pages, coverage.size, 0);
  std::memset(coverage.view + counter_offset(), 0, counter_count());
  mmap(coverage.pages, coverage.size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, coverage.file, 0);
}

// In the parent: the child's counts added to this run's, saturating.
void collect_coverage() {
  if (coverage.view == nullptr) return;
  const std::uint8_t* child = coverage.view + counter_offset();
  for (std::size_t i = 0; i < counter_count(); ++i) {
    const unsigned sum = __start___sancov_cntrs[i] + child[i];
    __start___sancov_cntrs[i] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
  }
}

std::string path_of(const char* name) { return scratch + "/" + name; }

void write_input(std::span<const std::uint8_t> input) {
  const int fd = open(path_of("input.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  require(fd >= 0 && write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size()),
          "input.txt written");
  close(fd);
}

std::optional<std::string> read_file(int fd) {
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  ssize_t n;
  for (off_t at = 0; (n = pread(fd, chunk, sizeof chunk, at)) > 0; at += n)
    bytes.append(chunk, static_cast<std::size_t>(n));
  return bytes;
}

// The child is the program's process, not the fuzzer's: a sanitizer error
// ends it with an error status for the parent to see, and the time limit
// ends it by its signal.
[[noreturn]] void child(void (*program)(), const char* engine) {
  share_coverage();
  __sanitizer_set_death_callback(nullptr);
  signal(SIGALRM, SIG_DFL);
  const int null_input = open("/dev/null", O_RDONLY);
  dup2(null_input, 0);
  dup2(console, 1);
  if (chdir(scratch.c_str()) != 0) _exit(253);
  if (engine != nullptr) setenv("87", engine, 1);
  alarm(child_time_limit);
  program();
  _exit(254);  // a program that returns instead of ending its process
}

}  // namespace

void init() {
  const char* tmp = std::getenv("TMPDIR");
  scratch = std::string(tmp != nullptr ? tmp : "/tmp") + "/fuzz-program-XXXXXX";
  require(mkdtemp(scratch.data()) != nullptr, "scratch directory");
  console = memfd_create("console", 0);
  require(console >= 0, "console capture");
  open_coverage();
}

Run run(std::span<const std::uint8_t> input, void (*program)(), const char* engine) {
  write_input(input);
  unlink(path_of("output.txt").c_str());
  require(ftruncate(console, 0) == 0 && lseek(console, 0, SEEK_SET) == 0, "console capture emptied");
  std::fflush(nullptr);
  const pid_t pid = fork();
  require(pid >= 0, "fork");
  if (pid == 0) child(program, engine);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  collect_coverage();
  Run r{WIFSIGNALED(status) ? WTERMSIG(status) : 0, WEXITSTATUS(status), *read_file(console), {}};
  const int output = open(path_of("output.txt").c_str(), O_RDONLY);
  r.output = read_file(output);
  if (output >= 0) close(output);
  return r;
}

void require_clean_end(const Run& r) {
  require(r.signal == 0, "the program ends by itself, not by a signal");
  if (r.status == 0) {
    require(r.out.empty(), "a successful run writes nothing to the console");
    return;
  }
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "Runtime error %03d at ", r.status);
  const auto hex = [&](std::size_t at) { return r.out.find_first_not_of("0123456789ABCDEF", at) == at + 4; };
  require(r.out.size() == 33 && r.out.compare(0, 21, prefix) == 0 && hex(21) && r.out[25] == ':' && hex(26) &&
              r.out.compare(30, 3, ".\r\n") == 0,
          "a failed run writes one report line with its status");
}

}  // namespace fuzz_test
