// Every line of the IEEE test vectors, on each engine: result bits and flags.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "reals/engine.h"
#include "tests/reals/real80_hex.h"

using namespace reals_test;

namespace {

using reals::Engine;
using reals::Real80;

// The vectors' flag bits (inexact, underflow, overflow, infinite, invalid)
// as x87 status bits; they do not record the denormal-operand flag.
std::uint8_t x87_flags(unsigned vector_flags) {
  // Indexed by the bit number in the vector's flags, lowest first, so the order must stay as it
  // is. A value of 05 has bits 0 and 2 set and becomes fp_precision | fp_overflow.
  static constexpr std::uint8_t bits[] = {reals::fp_precision, reals::fp_underflow, reals::fp_overflow,
                                          reals::fp_zero_divide, reals::fp_invalid};
  std::uint8_t flags = 0;
  for (int i = 0; i < 5; ++i) {
    if ((vector_flags >> i) & 1) flags |= bits[i];
  }
  return flags;
}

// The shape decides how many operands a line holds, which engine method runs and how its result is
// turned into text.
enum class Shape { from_long, from_single, unary, binary, less, less_equal, equal, to_long };

struct Operation {
  const char* file;
  Shape shape;
  // Only the pointer that matches the shape is set. The other shapes leave both null, because
  // run_line calls a fixed method for them.
  reals::Result (*Engine::*unary)(Real80);
  reals::Result (*Engine::*binary)(Real80, Real80);
};

// Each name serves both as the vector file's base name and as part of the test name, so it may
// hold only letters, digits and underscores.
const Operation operations[] = {
    {"i32_to_extF80", Shape::from_long, nullptr, nullptr},
    {"f32_to_extF80", Shape::from_single, nullptr, nullptr},
    {"extF80_add", Shape::binary, nullptr, &Engine::add},
    {"extF80_sub", Shape::binary, nullptr, &Engine::sub},
    {"extF80_mul", Shape::binary, nullptr, &Engine::mul},
    {"extF80_div", Shape::binary, nullptr, &Engine::div},
    {"extF80_sqrt", Shape::unary, &Engine::sqrt, nullptr},
    {"extF80_roundToInt", Shape::unary, &Engine::round, nullptr},
    {"extF80_lt", Shape::less, nullptr, nullptr},
    {"extF80_le", Shape::less_equal, nullptr, nullptr},
    {"extF80_eq", Shape::equal, nullptr, nullptr},
    {"extF80_to_i32", Shape::to_long, nullptr, nullptr},
};

// The result and flags one line expects, and what the engine gave, as text.
struct Outcome {
  std::string expected, actual;
};

// A line holds one or two operands, the expected result and the expected flags, separated by
// spaces. The operand count has to follow the shape, or every later column would shift by one.
Outcome run_line(const Engine& engine, const Operation& op, const std::string& line) {
  std::istringstream in(line);
  std::string a, b, z, flags;
  in >> a;
  if (op.shape == Shape::binary || op.shape == Shape::less || op.shape == Shape::less_equal ||
      op.shape == Shape::equal) {
    in >> b;
  }
  in >> z >> flags;
  // Flags are hexadecimal. A line too short to have them leaves the text empty, and std::stoul
  // throws instead of letting the line pass.
  const std::uint8_t expected_flags = x87_flags(std::stoul(flags, nullptr, 16));
  std::string result;
  std::uint8_t raised = 0;
  switch (op.shape) {
    case Shape::from_long:
    case Shape::from_single: {
      // The file gives the 32 bits as unsigned hexadecimal; from_long needs them reinterpreted as
      // signed, so FFFFFFFF becomes -1.
      const auto value = static_cast<std::uint32_t>(std::stoul(a, nullptr, 16));
      const reals::Result r = op.shape == Shape::from_long
                                  ? engine.from_long(static_cast<std::int32_t>(value))
                                  : engine.from_single(value);
      result = real80_hex::format(r.value);
      raised = r.flags;
      break;
    }
    case Shape::unary: {
      const reals::Result r = (engine.*op.unary)(real80_hex::parse(a));
      result = real80_hex::format(r.value);
      raised = r.flags;
      break;
    }
    case Shape::binary: {
      const reals::Result r = (engine.*op.binary)(real80_hex::parse(a), real80_hex::parse(b));
      result = real80_hex::format(r.value);
      raised = r.flags;
      break;
    }
    case Shape::less:
    case Shape::less_equal: {
      const reals::Comparison c = engine.compare(real80_hex::parse(a), real80_hex::parse(b));
      // An unordered result satisfies neither relation, so a NaN operand gives "0" for both
      // shapes.
      const bool holds =
          c.order == reals::Order::less || (op.shape == Shape::less_equal && c.order == reals::Order::equal);
      result = holds ? "1" : "0";
      raised = c.flags;
      break;
    }
    case Shape::equal: {
      // Equality uses the quiet comparison because IEEE equality raises invalid only for
      // signalling NaNs, while less and less-or-equal raise it for quiet ones too.
      const reals::Comparison c = engine.compare_quiet(real80_hex::parse(a), real80_hex::parse(b));
      result = c.order == reals::Order::equal ? "1" : "0";
      raised = c.flags;
      break;
    }
    case Shape::to_long: {
      const reals::LongResult r = engine.to_long(real80_hex::parse(a));
      char text[12];
      // The cast prints a negative value as its 32-bit pattern, as the vectors do: -1 becomes
      // FFFFFFFF. Eight digits and the terminator fit in the buffer.
      std::snprintf(text, sizeof text, "%08X", static_cast<std::uint32_t>(r.value));
      result = text;
      raised = r.flags;
      break;
    }
  }
  // Dropped because the expected flags can never contain it; otherwise lines with denormal
  // operands would fail on flags alone.
  raised &= ~reals::fp_denormal;
  // The expected result is kept as the file's own text, so digits must agree in case and leading
  // zeros with the uppercase, full-width form produced above.
  return {z + " " + real80_hex::flag_names(expected_flags), result + " " + real80_hex::flag_names(raised)};
}

struct EngineCase {
  const char* name;
  const Engine* engine;
};

// The software engine, and the x87 unit where the host has one.
std::vector<EngineCase> engines() {
  std::vector<EngineCase> found{{"software", &reals::software_engine}};
  // Without an x87 unit its cases are not created at all, rather than skipped.
  if (const Engine* x87 = reals::init_hardware_engine()) found.push_back({"x87", x87});
  return found;
}

// GoogleTest finds these overloads by argument type and prints the short name instead of the raw
// bytes of the struct.
void PrintTo(const EngineCase& e, std::ostream* os) { *os << e.name; }
void PrintTo(const Operation& op, std::ostream* os) { *os << op.file; }

class VectorTest : public testing::TestWithParam<std::tuple<EngineCase, Operation>> {};

TEST_P(VectorTest, EveryLineMatches) {
  const auto& [engine_case, op] = GetParam();
  const Engine* engine = engine_case.engine;
  std::ifstream file(std::string(REAL80_VECTORS) + "/" + op.file + ".txt");
  // A missing file has to stop the test here, since the loop below would merely read no lines.
  ASSERT_TRUE(file) << op.file;
  int lines = 0, failures = 0;
  for (std::string line; std::getline(file, line); ++lines) {
    const Outcome outcome = run_line(*engine, op, line);
    // The count rises only on a mismatch, and continues past ten so that the final total is right
    // while the log stays short.
    if (outcome.expected != outcome.actual && ++failures <= 10) {
      ADD_FAILURE() << op.file << " line " << lines + 1 << ": " << line << "\n  expected " << outcome.expected
                    << "\n  got      " << outcome.actual;
    }
  }
  // An empty file would otherwise pass without checking anything.
  EXPECT_GT(lines, 0);
  EXPECT_EQ(failures, 0) << "of " << lines << " lines";
}

INSTANTIATE_TEST_SUITE_P(AllFiles, VectorTest,
                         testing::Combine(testing::ValuesIn(engines()), testing::ValuesIn(operations)),
                         [](const auto& info) {
                           // Joins engine and file into names such as software_extF80_add, unique
                           // for each combination.
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).file;
                         });

}  // namespace
