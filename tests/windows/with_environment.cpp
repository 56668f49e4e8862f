// Starts a program with extra environment strings and ends with its status:
//   with_environment NAME=VALUE... PROGRAM
// Wine drops Unix environment names that begin with a digit, such as "87",
// so the end-to-end tests set them here, on the Windows side.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 125;
  for (int i = 1; i < argc - 1; ++i) {
    char* equals = std::strchr(argv[i] + 1, '=');
    if (equals == nullptr) return 125;
    *equals = '\0';
    SetEnvironmentVariableA(argv[i], equals + 1);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(argv[argc - 1], nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return 126;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 126;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
