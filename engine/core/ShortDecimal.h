#pragma once
// The double a short decimal stands for, without the general conversion. Asset files are
// tens of thousands of numbers such as "0.305" or "-12.5": digits, a point, more digits.
// When all the digits make a whole number up to 2^53 and at most 22 of them follow the
// point, both that number and the power of ten are exact doubles, and one IEEE division of
// two exact doubles is the double nearest their quotient: exactly what from_chars gives for
// the text, at a fraction of its cost.
#include <cstdint>

namespace lk {

// A reader scanning a number's text adds each digit to `digits` (digits * 10 + d) and counts
// them all in `count` and those after the point in `afterPoint`. True with the value of
// "-"? digits / 10^afterPoint when the rule above gives it exactly; false when it does not
// (more than 19 digits, whose sum may have wrapped, or past 2^53, or past 22 after the
// point), and the caller converts the text in full.
inline bool ShortDecimal(uint64_t digits, int count, int afterPoint, bool negative, double& out) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (count > 19 || digits > (uint64_t{1} << 53) || afterPoint < 0 || afterPoint > 22) return false;
  const double value = static_cast<double>(digits) / kPowersOfTen[afterPoint];
  out = negative ? -value : value;
  return true;
}

}  // namespace lk
