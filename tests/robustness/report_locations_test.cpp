// Every check point of every program that can fail, and the exact report it
// gives. Users' scripts match these lines, so each one is written out here in
// full: a change to any of them must be deliberate, made here as well. With
// each, what output.txt holds afterwards (docs/failures.md).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "fib/fib.h"
#include "tests/support/faults.h"
#include "tests/support/process.h"
#include "threen/threen.h"
#include "triarea/triarea.h"

using namespace support_test;

namespace {

// What stands at output.txt before the run.
enum class Output { nothing, directory, dev_full };

// The k-th call of a service fails.
struct Injection {
  // The kind of call to fail. Both injections below name a call the program makes on its files,
  // close or write.
  Service service;
  // Counted from 1, so 1 fails the very first call of that service.
  int k;
  Fault fault;
};

// The rows use designated initializers, which must follow the order of these fields, so moving a
// field here means reordering the rows too. Fields with a default may be left out of a row. The
// report has none and must be given, because the test builds a std::string from it.
struct Row {
  const char* name;
  const char* program;
  const char* input;  // input.txt; null: there is none
  // Also decides whether the test looks at output.txt afterwards: it does so only for
  // Output::nothing.
  Output output = Output::nothing;
  std::optional<Injection> injection = std::nullopt;
  const char* engine = nullptr;  // the value of "87", if set
  // The whole of standard output, CR LF included. The three digits of the error number must start
  // at offset 14, where the test picks them up as the expected exit status.
  const char* report;
  // An empty string is not the same as null: it means output.txt was created but holds no bytes.
  const char* leaves = nullptr;  // output.txt afterwards; null: there is none
};

// GoogleTest finds this overload by argument-dependent lookup and shows the row's name in its
// messages rather than the bytes of the struct.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// The first close is that of input.txt in all four programs. In threen and triarea the result is
// already written by then and still reaches output.txt, as their rows expect.
const Injection close_input_fails{Service::close, 1, Fault::device_io_error};
// Where this strikes depends on the output's length. The 15 of threen fits one block, which is
// written only at the close, so the close is reported. The 146 digits of fibbig for 700 overflow a
// block, so a digit statement is reported.
const Injection first_block_finds_disk_full{Service::write, 1, Fault::disk_full};

// Each name also becomes part of a test's name, so it must be unique and hold only letters, digits
// and underscores.
const Row rows[] = {
    {.name = "threen_open_input",
     .program = "threen",
     .input = nullptr,
     .report = "Runtime error 002 at 0010:0019.\r\n"},
    {.name = "threen_open_output",
     .program = "threen",
     .input = "7",
     .output = Output::directory,
     .report = "Runtime error 005 at 0010:001C.\r\n"},
    {.name = "threen_read",
     .program = "threen",
     .input = "x",
     .report = "Runtime error 106 at 0010:001F.\r\n",
     .leaves = ""},
    {.name = "threen_write",
     .program = "threen",
     .input = "7",
     .output = Output::dev_full,
     .report = "Runtime error 160 at 0010:0023.\r\n"},
    {.name = "threen_close_input",
     .program = "threen",
     .input = "7",
     .injection = close_input_fails,
     .report = "Runtime error 160 at 0010:0025.\r\n",
     .leaves = "15"},
    {.name = "threen_close_output",
     .program = "threen",
     .input = "7",
     .injection = first_block_finds_disk_full,
     .report = "Runtime error 101 at 0010:0027.\r\n",
     .leaves = ""},

    {.name = "fibbig_open_input",
     .program = "fibbig",
     .input = nullptr,
     .report = "Runtime error 002 at 0020:003A.\r\n"},
    {.name = "fibbig_read",
     .program = "fibbig",
     .input = "x",
     .report = "Runtime error 106 at 0020:003D.\r\n"},
    {.name = "fibbig_close_input",
     .program = "fibbig",
     .input = "12",
     .injection = close_input_fails,
     .report = "Runtime error 160 at 0020:003F.\r\n"},
    {.name = "fibbig_open_output",
     .program = "fibbig",
     .input = "12",
     .output = Output::directory,
     .report = "Runtime error 005 at 0020:0056.\r\n"},
    {.name = "fibbig_digit",  // 146 digits: the first block drains in a digit statement
     .program = "fibbig",
     .input = "700",
     .injection = first_block_finds_disk_full,
     .report = "Runtime error 101 at 0020:005A.\r\n",
     .leaves = ""},
    {.name = "fibbig_close_output",
     .program = "fibbig",
     .input = "12",
     .injection = first_block_finds_disk_full,
     .report = "Runtime error 101 at 0020:005D.\r\n",
     .leaves = ""},

    {.name = "fibsmall_open_input",
     .program = "fibsmall",
     .input = nullptr,
     .report = "Runtime error 002 at 0020:003A.\r\n"},
    {.name = "fibsmall_read",
     .program = "fibsmall",
     .input = "x",
     .report = "Runtime error 106 at 0020:003D.\r\n"},
    {.name = "fibsmall_close_input",
     .program = "fibsmall",
     .input = "12",
     .injection = close_input_fails,
     .report = "Runtime error 160 at 0020:003F.\r\n"},
    {.name = "fibsmall_open_output",
     .program = "fibsmall",
     .input = "12",
     .output = Output::directory,
     .report = "Runtime error 005 at 0020:0056.\r\n"},
    {.name = "fibsmall_digit",
     .program = "fibsmall",
     .input = "12",
     .output = Output::dev_full,
     .report = "Runtime error 160 at 0020:005A.\r\n"},
    {.name = "fibsmall_close_output",
     .program = "fibsmall",
     .input = "12",
     .injection = first_block_finds_disk_full,
     .report = "Runtime error 101 at 0020:005D.\r\n",
     .leaves = ""},

    {.name = "triarea_open_input",
     .program = "triarea",
     .input = nullptr,
     .report = "Runtime error 002 at 0030:0030.\r\n"},
    {.name = "triarea_open_output",
     .program = "triarea",
     .input = "0 0 3 0 0 4",
     .output = Output::directory,
     .report = "Runtime error 005 at 0030:0033.\r\n"},
    {.name = "triarea_read",
     .program = "triarea",
     .input = "0 0 3 x 0 4",
     .report = "Runtime error 106 at 0030:003B.\r\n",
     .leaves = ""},
    {.name = "triarea_write",
     .program = "triarea",
     .input = "0 0 3 0 0 4",
     .output = Output::dev_full,
     .report = "Runtime error 160 at 0030:0049.\r\n"},
    {.name = "triarea_close_input",
     .program = "triarea",
     .input = "0 0 3 0 0 4",
     .injection = close_input_fails,
     .report = "Runtime error 160 at 0030:004B.\r\n",
     .leaves = "6.000\r\n"},
    {.name = "triarea_close_output",
     .program = "triarea",
     .input = "0 0 3 0 0 4",
     .injection = first_block_finds_disk_full,
     .report = "Runtime error 101 at 0030:004D.\r\n",
     .leaves = ""},
    // The square root of a negative Heron product, reported in the arithmetic
    // itself, with either engine.
    {.name = "triarea_square_root_software",
     .program = "triarea",
     .input = "0 0 4 4 -1 -1",
     .engine = "N",
     .report = "Runtime error 207 at 0031:0051.\r\n",
     .leaves = ""},
    {.name = "triarea_square_root_hardware",
     .program = "triarea",
     .input = "0 0 4 4 -1 -1",
     .report = "Runtime error 207 at 0031:0051.\r\n",
     .leaves = ""},
};

// Returns a pointer to the program's body, a function without arguments or result. A name not
// listed falls through to triarea, so a new program needs a line of its own here.
void (*body_of(const std::string& program))() {
  if (program == "threen") return threen::run;
  if (program == "fibbig") return fibbig::run;
  if (program == "fibsmall") return fibsmall::run;
  return triarea::run;
}

class ReportLocations : public ::testing::TestWithParam<Row> {};

TEST_P(ReportLocations, AreFixed) {
  const Row& row = GetParam();
  TempDir dir;
  if (row.input != nullptr) dir.write("input.txt", row.input);
  // A directory of that name has to exist before the run, so that opening output.txt for writing
  // fails with error 5.
  if (row.output == Output::directory) std::filesystem::create_directory(dir.path() / "output.txt");
  if (row.output == Output::dev_full) std::filesystem::create_symlink("/dev/full", dir.path() / "output.txt");
  // The steps in the lambda belong to the child: the time limit, the environment variable and the
  // injected fault are set there, next to the body they are meant for.
  const Outcome outcome = run_in_child(dir.path(), [&] {
    // A body that hangs is ended by SIGALRM after 10 seconds, and the row then fails on its report
    // instead of blocking the suite.
    alarm(10);
    // The last argument replaces a value of "87" inherited from the environment.
    if (row.engine != nullptr) setenv("87", row.engine, 1);
    // Must come before the body, whose calls are the ones to fail.
    if (row.injection) inject(row.injection->service, row.injection->k, row.injection->fault);
    body_of(row.program)();
  });
  EXPECT_EQ(outcome.out, row.report);
  // The exit status is derived from the report, so the two cannot disagree in a row: "Runtime
  // error 002 at ..." gives "002", which std::stoi reads in base 10 as 2.
  EXPECT_EQ(outcome.status, std::stoi(std::string(row.report).substr(14, 3)));
  EXPECT_EQ(outcome.err, "");
  // Otherwise output.txt is a directory or a link to /dev/full, which yields zero bytes without
  // end when read, so neither has contents to compare.
  if (row.output == Output::nothing) {
    // A null leaves becomes nullopt, which demands that no output.txt exists. So fibbig_read
    // expects no file, while threen_read, whose output is created before the number is read,
    // expects an empty one.
    EXPECT_EQ(dir.read("output.txt"), row.leaves ? std::optional<std::string>(row.leaves) : std::nullopt);
  }
}

// One test for each row, named after it, so a new row in the table is run without further changes.
INSTANTIATE_TEST_SUITE_P(EveryCheckPointThatCanFail, ReportLocations, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
