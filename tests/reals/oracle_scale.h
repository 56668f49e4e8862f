// How many random cases the oracle comparisons run: a base count chosen by the
// build (smaller under the sanitizers), multiplied by the environment variable
// TRIAREA_ORACLE_SCALE when it is set, for longer runs by hand.
#pragma once

#include <algorithm>
#include <cstdlib>

namespace reals_test::oracle {

inline int sample_count(int base) {
  const char* scale = std::getenv("TRIAREA_ORACLE_SCALE");
  return scale == nullptr ? base : base * std::max(1, std::atoi(scale));
}

}  // namespace reals_test::oracle
