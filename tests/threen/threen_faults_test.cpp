// threen through every host call of a run, each failing with every fault class.
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>

#include "tests/support/faults.h"
#include "tests/support/process.h"
#include "threen/threen.h"

using namespace support_test;

namespace {

namespace at = check_points::threen;

// What one run with host call k failing must leave behind.
struct Expected {
  Service service;                         // the call that fails
  std::optional<runtime::Location> check;  // the check point that reports it; none: ignored
  const char* output_on_error;             // output.txt after a reported failure; null: absent
  const char* output_on_break;             // output.txt after a user break there
};

// The host calls of a run on input "7", in order.
const Expected calls_of_a_run[] = {
    {Service::info, std::nullopt, "15", nullptr},          // standard output, at start-up
    {Service::open, at::open_input, nullptr, nullptr},     // input.txt
    {Service::info, at::open_input, nullptr, nullptr},     // input.txt is not a directory
    {Service::create, at::open_output, nullptr, nullptr},  // output.txt
    {Service::info, at::open_output, "", ""},              // output.txt is not a directory
    {Service::info, at::open_output, "", ""},              // output.txt: disk or device
    {Service::read, at::read_statement, "", ""},           // the one read statement: "7"
    {Service::read, at::read_statement, "", ""},           // and the end of file that ends the token
    {Service::close, at::close_input, "15", "15"},         // input.txt; termination still writes "15"
    {Service::write, at::close_output, "", ""},            // "15" at the close of output.txt
    {Service::close, at::close_output, "15", "15"},        // output.txt
};

TEST(ThreenFaults, EveryCallEveryFault) {
  for (int k = 1; k <= static_cast<int>(std::size(calls_of_a_run)) + 1; ++k) {
    for (Fault fault : all_faults) {
      SCOPED_TRACE("call " + std::to_string(k) + ", " + name_of(fault));
      TempDir dir;
      dir.write("input.txt", "7");
      const Outcome outcome = run_in_child(dir.path(), [&] {
        alarm(10);
        inject(k, fault);
        threen::run();
      });
      EXPECT_EQ(outcome.err, "");
      EXPECT_EQ(dir.read("input.txt"), "7");
      if (k > static_cast<int>(std::size(calls_of_a_run))) {  // nothing left to fail
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(dir.read("output.txt"), "15");
        continue;
      }
      const Expected& e = calls_of_a_run[k - 1];
      const auto file = [](const char* text) {
        return text ? std::optional<std::string>(text) : std::nullopt;
      };
      if (fault == Fault::user_break) {
        EXPECT_EQ(outcome.status, 255);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(dir.read("output.txt"), file(e.output_on_break));
      } else if (!e.check) {
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(dir.read("output.txt"), file(e.output_on_error));
      } else {
        const std::uint16_t number = error_number(fault, e.service);
        EXPECT_EQ(outcome.status, number);
        EXPECT_EQ(outcome.out, report(number, *e.check));
        EXPECT_EQ(dir.read("output.txt"), file(e.output_on_error));
      }
    }
  }
}

}  // namespace
