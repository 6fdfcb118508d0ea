// Hostile copies of the bar's files for the tests that read them: the
// checked-in golden files (tests/data) and a seeded mutation of their bytes.
#pragma once

#include <random>
#include <string>

namespace testsupport {

// The bytes of tests/data/<name> with every "%DATA%" replaced by the test data
// folder.
std::string GoldenBytes(const wchar_t* name);

// One mutation of an items or settings file: truncated, random or invalid
// UTF-8 bytes, deep nesting, 10,000 items, 1 MB texts, entity declarations,
// declarations that do not match the bytes, odd values, or two of these.
// The many items are of kinds that cost no shell icon each.
std::string MutateBarFile(std::mt19937& random, std::string bytes);

// GoogleTest's random seed for this run: drawn from the clock unless
// --gtest_random_seed gives it. It is printed at once (a crash or a hang
// prints nothing later) and recorded as the test's property "random_seed",
// so any run can be repeated with --gtest_random_seed=<seed>.
unsigned ReportedRandomSeed();

}  // namespace testsupport
