// Mutated and random config.ini files for the fuzz tests, from a seeded
// generator: the same seed gives the same files, case for case.
#pragma once

#include <string>
#include <vector>

namespace powerdusk_test {

struct FuzzCase {
    // "case007_long": the number and kind of the case.
    std::string name;
    // The file's bytes; unused when the case stands for a folder named config.ini.
    std::string bytes;
    bool folder = false;
};

// count files from seed: one of each kind first (random, replaced, bytes,
// binary, empty, utf16, utf8bom, long, directory), then the kinds that vary
// most at random.
std::vector<FuzzCase> MakeFuzzCases(unsigned seed, int count);

}  // namespace powerdusk_test
