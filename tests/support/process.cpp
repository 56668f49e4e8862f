#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "runtime/platform/posix_signals.h"
#include "tests/support/reaper.h"

namespace support_test {

namespace {

// Reads a pipe on a thread of its own, so that a child writing much never
// blocks and file size limits of the child don't apply. It reads to the
// pipe's end, or once the child has ended to what the pipe holds: a process
// the child started may hold the pipe open after it (Wine's own services
// do), and nothing it writes belongs to the child's output.
class PipeReader {
 public:
  PipeReader() {
    if (pipe(ends_) != 0 || pipe(ended_) != 0) throw std::runtime_error("pipe failed");
  }
  int write_end() const { return ends_[1]; }
  void start() {
    close(ends_[1]);
    thread_ = std::thread([this] {
      pollfd watched[] = {{ends_[0], POLLIN, 0}, {ended_[0], POLLIN, 0}};
      for (;;) {
        if (poll(watched, 2, -1) < 0) {
          if (errno == EINTR) continue;
          break;
        }
        if (watched[0].revents != 0) {
          if (!read_some()) break;
        } else if (watched[1].revents != 0) {
          break;
        }
      }
      // The child has ended: what it wrote is in the pipe already.
      fcntl(ends_[0], F_SETFL, O_NONBLOCK);
      while (read_some()) {
      }
      close(ends_[0]);
    });
  }
  // Once the child has ended: the bytes it wrote.
  std::string finish() {
    close(ended_[1]);
    thread_.join();
    close(ended_[0]);
    return bytes_;
  }

 private:
  // Appends what one read gives; false at the pipe's end (or when it is empty).
  bool read_some() {
    char chunk[4096];
    const ssize_t n = ::read(ends_[0], chunk, sizeof chunk);
    if (n <= 0) return false;
    bytes_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  int ends_[2];
  int ended_[2];  // closed by finish(): the child has ended
  std::thread thread_;
  std::string bytes_;
};

int decode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// What a user's shell gives a program: every signal at its default action
// (the test harness may ignore some, and an ignored disposition survives exec)
// and none blocked.
void as_from_a_shell() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) ::signal(signal, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Forks with fd 1 and 2 captured and /dev/null as fd 0; `child` must not
// return. `parent` runs once the child has exec'd another program or ended:
// either closes the child's end of a pipe, and only then does this process
// read the end of it.
//
// The pipes' reader threads start after the fork and end before this returns:
// a test binary that runs under qemu-user must not fork while it has a second
// thread, as a child forked then can hang for good inside the emulator, on a
// lock of the emulator's that the other thread held at the fork. Tests that
// run programs from many threads run natively (tests/CMakeLists.txt).
Outcome fork_captured(const std::function<void()>& child, const std::function<void(int)>& parent) {
  PipeReader out, err;
  int exec_notice[2];
  if (pipe2(exec_notice, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const int reaper = reaper::pipe_for_child();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    reaper::watch_own_group(reaper);
    const int null_input = open("/dev/null", O_RDONLY);
    dup2(null_input, 0);
    dup2(out.write_end(), 1);
    dup2(err.write_end(), 2);
    dup2(exec_notice[1], 3);
    fcntl(3, F_SETFD, FD_CLOEXEC);
    closefrom(4);
    as_from_a_shell();
    child();
    _exit(254);
  }
  close(exec_notice[1]);
  out.start();
  err.start();
  if (parent) {
    char none;
    while (read(exec_notice[0], &none, 1) < 0 && errno == EINTR) {
    }
    parent(pid);
  }
  close(exec_notice[0]);
  const int status = end_child(pid);
  return Outcome{decode(status), out.finish(), err.finish()};
}

}  // namespace

void watch_child(int pid) {
  // Set here too, as the child may not have run yet.
  setpgid(pid, pid);
  reaper::watch(pid);
}

int end_child(int pid) {
  siginfo_t ended;
  while (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  // Unreaped, the child still holds its group's number: nothing else can
  // have it.
  kill(-pid, SIGKILL);
  reaper::forget(pid);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string program_path(const std::string& name) { return std::string(PROGRAMS_DIR) + "/" + name; }

const char* program_emulator() { return PROGRAM_EMULATOR; }

namespace {

// Runs program `name` as run_program_with does, through `runner` unless it is
// null.
Outcome launch(const char* runner, const std::string& name, const std::filesystem::path& dir,
               const std::vector<std::string>& env, const std::function<void()>& prepare,
               const std::function<void(int pid)>& while_running) {
  const std::string path = program_path(name);
  // A runner gets the entries of `env` as arguments before the program's
  // path, and keeps this process's environment.
  std::vector<char*> argv;
  std::vector<char*> envp;
  if (runner != nullptr) {
    argv.push_back(const_cast<char*>(runner));
    for (const std::string& entry : env) argv.push_back(const_cast<char*>(entry.c_str()));
    for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
  } else {
    for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
  }
  argv.push_back(const_cast<char*>(path.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  return fork_captured(
      [&] {
        if (chdir(dir.c_str()) != 0) _exit(253);
        if (prepare) prepare();
        execve(argv[0], argv.data(), envp.data());
        _exit(252);
      },
      while_running);
}

}  // namespace

Outcome run_program_with(const std::string& name, const std::filesystem::path& dir,
                         const std::vector<std::string>& env, const std::function<void()>& prepare,
                         const std::function<void(int pid)>& while_running) {
  return launch(program_runner(), name, dir, env, prepare, while_running);
}

Outcome run_program(const std::string& name, const std::filesystem::path& dir,
                    const std::vector<std::string>& env) {
  return launch(program_runner(), name, dir, env, nullptr, nullptr);
}

Outcome run_own_program(const std::string& name, const std::filesystem::path& dir,
                        const std::vector<std::string>& env) {
  return launch(nullptr, name, dir, env, nullptr, nullptr);
}

Outcome run_in_child(const std::filesystem::path& dir, const std::function<void()>& body) {
  return fork_captured(
      [&] {
        if (chdir(dir.c_str()) != 0) _exit(253);
        body();
      },
      nullptr);
}

namespace {

// Whether process `pid` has a file named `name` open.
bool has_open(int pid, std::string_view name) {
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string path = std::filesystem::read_symlink(entry.path(), error).string();
    if (path.size() > name.size() && path.ends_with(name) && path[path.size() - name.size() - 1] == '/')
      return true;
  }
  return false;
}

// The state letter of process `pid` (R, S, D, Z, ...); Z also when it is gone.
char state_of(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return 'Z';
  return line[line.rfind(')') + 2];
}

bool has_ended(int pid) { return state_of(pid) == 'Z'; }

// Whether `path` names input.txt.
bool is_input(std::string_view path) {
  constexpr std::string_view input = "input.txt";
  return path == input || (path.ends_with(input) && path[path.size() - input.size() - 1] == '/');
}

// The string at `address` in process `pid`'s memory.
std::string string_at(int pid, unsigned long long address) {
  const int memory = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (memory < 0) return "";
  // Not past its page, which may be the last one mapped.
  const long page = sysconf(_SC_PAGESIZE);
  char text[256] = {};
  const auto size = std::min<unsigned long long>(sizeof text - 1, page - address % page);
  const ssize_t n = pread(memory, text, size, static_cast<off_t>(address));
  close(memory);
  return n > 0 ? std::string(text, strnlen(text, static_cast<std::size_t>(n))) : "";
}

// Whether process `pid` sleeps in opening or reading input.txt: a FIFO
// without a writer, or without data. A runner's process may sleep in reading
// something else first (a shell script, the output of a command it runs), so
// the call's file is checked: the path opened, or the file of the handle
// read. Under an emulator the emulator makes the host's call on the program's
// behalf: the call and its arguments are this host's.
bool blocked_in_input(int pid) {
  if (state_of(pid) != 'S') return false;
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream syscall(proc + "/syscall");
  long number = -1;
  unsigned long long arguments[2];
  if (!(syscall >> number >> std::hex >> arguments[0] >> arguments[1])) return false;
  if (number == SYS_openat) return is_input(string_at(pid, arguments[1]));
  if (number != SYS_read) return false;
  std::error_code error;
  return is_input(
      std::filesystem::read_symlink(proc + "/fd/" + std::to_string(arguments[0]), error).string());
}

// Waits, as long as it takes, until `ready` holds or process `pid` has ended.
template <class Ready>
void wait_until(int pid, Ready ready) {
  while (!ready() && !has_ended(pid)) usleep(200);
}

}  // namespace

void wait_for_open(int pid, const std::string& name) {
  wait_until(pid, [&] { return has_open(pid, name); });
}

void wait_until_blocked(int pid) {
  wait_until(pid, [&] { return blocked_in_input(pid); });
}

void wait_for_break_handler(int pid) {
  // Every signal that a program takes as a user break.
  unsigned long long break_mask = 0;
  for (int signal : platform::break_signals) break_mask |= 1ull << (signal - 1);
  // A runner's process (an emulator, or a script that becomes one) catches
  // signals of its own from its start; but every program opens input.txt
  // only once its handlers are in place.
  if (program_runner() != nullptr) {
    wait_until(pid, [&] { return has_open(pid, "input.txt") || blocked_in_input(pid); });
    return;
  }
  wait_until(pid, [&] {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("SigCgt:", 0) == 0)
        return (std::stoull(line.substr(7), nullptr, 16) & break_mask) == break_mask;
    }
    return false;
  });
}

}  // namespace support_test
