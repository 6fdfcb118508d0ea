/*
 * Builds test inputs for the bar's file readers. GoldenBytes loads a checked-in data file and
 * fills in the data folder's path, and MutateBarFile turns those bytes into one randomly chosen
 * damaged variant. Every random choice goes through Pick on the caller's mt19937, so a run depends
 * only on the seed that ReportedRandomSeed prints and records. The helpers find insertion points
 * after a '>', repeat fragments and replace the text of the first element of a name. They splice
 * strings and never parse the XML.
 */
#include "BarFileMutations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <vector>

#include "AppDataFolder.h"
#include "TestPaths.h"

namespace testsupport {

namespace {

// Uniform index in 0..count-1. A count of 0 returns 0 instead of building a distribution over
// 0..count-1, since count-1 would wrap to the largest size_t.
size_t Pick(std::mt19937& random, size_t count) {
    return count ? std::uniform_int_distribution<size_t>(0, count - 1)(random) : 0;
}

// Offsets just after a ">" (between elements or inside a text).
size_t ElementBoundary(std::mt19937& random, const std::string& bytes) {
    // Every offset one past a '>' is a candidate. For "<a>x</a>" that is 3 and 8, and 8 is the end
    // of the string.
    std::vector<size_t> boundaries;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '>') boundaries.push_back(i + 1);
    // With no '>' at all, the insertion goes at the front of the bytes.
    return boundaries.empty() ? 0 : boundaries[Pick(random, boundaries.size())];
}

// Reserving the final size up front keeps 10,000-fold repeats from reallocating on every append.
std::string Repeat(const std::string& text, size_t count) {
    std::string result;
    result.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i) result += text;
    return result;
}

// Replaces the text of the first element named name (when there is one).
std::string WithText(std::string bytes, const std::string& name, const std::string& text) {
    const std::string open = "<" + name + ">";
    const size_t start = bytes.find(open);
    if (start == std::string::npos) return bytes;
    const size_t end = bytes.find("</" + name + ">", start);
    if (end == std::string::npos) return bytes;
    bytes.replace(start + open.size(), end - start - open.size(), text);
    return bytes;
}

// a0 is 30 characters and each a1..a11 refers to the previous entity ten times, so &a11; expands
// to 30 × 10^11 characters. The result is a DOCTYPE with an internal subset, closed by "]>", meant
// to go in front of the file's bytes.
std::string BillionLaughs() {
    std::string dtd = "<!DOCTYPE Navitrel [<!ENTITY a0 \"lollollollollollollollollollol\">";
    for (int i = 1; i < 12; ++i) {
        dtd += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) dtd += "&a" + std::to_string(i - 1) + ";";
        dtd += "\">";
    }
    return dtd + "]>";
}

std::string Narrow(const std::wstring& text) {
    std::string result;
    for (wchar_t c : text) result += static_cast<char>(c);  // the data folder's path is ASCII
    return result;
}

}  // namespace

// An unreadable file gives empty bytes, which come back unchanged.
std::string GoldenBytes(const wchar_t* name) {
    std::string bytes = ReadFileBytes(TestDataFolder() + L"\\" + name);
    const std::string data = Narrow(TestDataFolder());
    // The search resumes after the inserted path, so a "%DATA%" inside that path is not replaced
    // again. The 6 in the next line is the length of "%DATA%".
    for (size_t at = bytes.find("%DATA%"); at != std::string::npos; at = bytes.find("%DATA%", at + data.size()))
        bytes.replace(at, 6, data);
    return bytes;
}

std::string MutateBarFile(std::mt19937& random, std::string bytes) {
    // Pick(random, 11) yields 0..10: cases 0 to 9 are single mutations, and 10 falls to the
    // default, which stacks two.
    switch (Pick(random, 11)) {
        case 0:  // truncated
            // The new length is anywhere from 0 to the full size. The full size leaves the bytes
            // unchanged.
            bytes.resize(Pick(random, bytes.size() + 1));
            break;
        case 1:  // random bytes overwritten
            // Between 1 and 8 positions are overwritten, possibly the same one twice. The empty
            // check keeps Pick's 0 from indexing an empty string.
            for (size_t n = 1 + Pick(random, 8); n > 0 && !bytes.empty(); --n)
                bytes[Pick(random, bytes.size())] = static_cast<char>(Pick(random, 256));
            break;
        case 2:  // random bytes inserted
            for (size_t n = 1 + Pick(random, 8); n > 0; --n)
                bytes.insert(Pick(random, bytes.size() + 1), 1, static_cast<char>(Pick(random, 256)));
            break;
        case 3: {  // deep nesting
            // Depth ranges from 100 to 20,099. Half the time no closing tags follow, which leaves
            // every opened element unclosed.
            const size_t depth = 100 + Pick(random, 20000);
            const std::string name = Pick(random, 2) ? "Item" : "Items";
            bytes.insert(ElementBoundary(random, bytes),
                         Repeat("<" + name + ">", depth) + Repeat("</" + name + ">", Pick(random, 2) ? depth : 0));
            break;
        }
        case 4: {  // very many items, of kinds that cost no shell icon each (an
                   // empty Path parses to a shell item: a real shortcut)
            const std::string items[] = {"<Item><Type>Separator</Type></Item>",
                                         "<Item><Type>ShortCut</Type><Path>C:\\navitrel-missing</Path></Item>",
                                         "<Item/>", "<Item><Type/><Name/><Bitmap/></Item>"};
            // One of the four fragments is chosen once and repeated 10,000 times at a single
            // boundary.
            bytes.insert(ElementBoundary(random, bytes), Repeat(items[Pick(random, 4)], 10000));
            break;
        }
        case 5: {  // 1 MB texts
            // 1 << 20 is 1,048,576 copies of one fill character, taken from the first three
            // characters of the literal (Pick yields 0..2).
            const std::string huge(1 << 20, "A\\%&;<"[Pick(random, 3)]);
            for (const char* name : {"Name", "Path", "Bitmap", "TitleBarCaption", "FontName", "ItemSize"})
                if (Pick(random, 2)) bytes = WithText(bytes, name, huge);
            break;
        }
        case 6:  // entity declarations
            // Half the time an internal entity that expands exponentially; otherwise an external
            // entity that names a local file.
            if (Pick(random, 2)) {
                bytes = BillionLaughs() + bytes;
                // If neither element exists, the DOCTYPE is still added but its entity is never
                // referenced.
                bytes = WithText(bytes, Pick(random, 2) ? "Name" : "TitleBarCaption", "&a11;");
            } else {
                bytes = "<!DOCTYPE Navitrel [<!ENTITY e SYSTEM \"C:\\windows\\win.ini\">]>" + bytes;
                bytes = WithText(bytes, Pick(random, 2) ? "Path" : "FontName", "&e;");
            }
            break;
        case 7: {  // invalid UTF-8
            const char* invalid[] = {"\xC3\x28", "\xFF", "\xED\xA0\x80", "\xC0\x80", "\xF8\x88\x80\x80\x80", "\x80"};
            // One to four sequences are inserted at arbitrary offsets, including inside tags and
            // names.
            for (size_t n = 1 + Pick(random, 4); n > 0; --n)
                bytes.insert(Pick(random, bytes.size() + 1), invalid[Pick(random, std::size(invalid))]);
            break;
        }
        case 8: {  // declarations that do not match the bytes
            const char* declarations[] = {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>",
                                          "<?xml version=\"1.0\" encoding=\"bogus\"?>",
                                          "<?xml version=\"2.0\"?>", "\xEF\xBB\xBF", "\xFF\xFE"};
            // The prefix goes ahead of whatever declaration or BOM the bytes already have.
            bytes = declarations[Pick(random, std::size(declarations))] + bytes;
            break;
        }
        case 9: {  // odd but well-formed values
            const char* values[] = {"-1", "4294967295", "99999999999999999999", "", " ", "0x10", "&#1;", "&#xFFFF;",
                                    "\\\\?\\C:\\windows", "::{", "::{645FF040-5081-101B-9F08-00AA002F954E}\\x"};
            for (const char* name : {"Type", "Path", "Bitmap", "ItemSize", "FontSize", "FontSet", "DataDisplay",
                                     "WindowFrame", "HoverTime", "LineThickness"})
                if (Pick(random, 3) == 0) bytes = WithText(bytes, name, values[Pick(random, std::size(values))]);
            break;
        }
        default:  // a second mutation on top of a first
            // The inner call's result is the input to the outer one. Either may land in this
            // default again, so stacks deeper than two are possible, each extra level with chance
            // 1/11.
            bytes = MutateBarFile(random, MutateBarFile(random, bytes));
            break;
    }
    return bytes;
}

unsigned ReportedRandomSeed() {
    const int seed = testing::UnitTest::GetInstance()->random_seed();
    std::printf("random seed %d (repeat with --gtest_random_seed=%d)\n", seed, seed);
    // Flushing makes the line reach the console even if the process dies before stdout would next
    // be flushed.
    std::fflush(stdout);
    testing::Test::RecordProperty("random_seed", seed);
    // The int seed is converted to unsigned for seeding the mt19937.
    return unsigned(seed);
}

}  // namespace testsupport
