/*
 * Builds reproducible config.ini inputs for fuzzing. MakeFuzzCases seeds one Generator and asks it
 * for count cases: first the nine kinds of kKinds in order, then kinds drawn from kMoreKinds. All
 * randomness passes through Generator::Draw, so a seed fixes the files only together with the
 * exact order of draws. Adding, removing or reordering a Draw changes every later case for the
 * same seed. Most mutations start from kValidConfig, and HostileValue picks a replacement from
 * kNumbers, kColours or kNames, chosen by the key.
 */
#include "ConfigFuzzFiles.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace powerdusk_test {

namespace {

// Values that have broken INI readers and window layouts (UTF-8 where not ASCII).
const std::vector<std::string> kNumbers = {
    "2147483647", "-2147483648", "2147483648", "-2147483649", "99999999999999999999", "-1", "0", "-500",
    "100000", "65535", "32767", "32768", "-32768", "-32769", "1", "7", "400", "", " 12", "+0", "1e9", "0x10",
    "12abc", "\xd9\xa3", "--5", "5-", "1.5"};
const std::vector<std::string> kColours = {"#FF0000", "#fff",    "#GG0000", "#1234567", "red",     "#",
                                           "",        "# 00000", "#-10000", "FF0000#",  "#00ff00", "##00000"};
// These include device names, a pipe path, a drive root, parent-folder steps, wildcards, a quote,
// trailing dots and spaces, and a URL.
const std::vector<std::string> kNames = {"pic.bmp",
                                         "pic.ico",
                                         "missing.jpg",
                                         "CON",
                                         "NUL.bmp",
                                         "COM1.bmp",
                                         "LPT1.ico",
                                         "\\\\.\\pipe\\powerdusk.bmp",
                                         "C:\\",
                                         "..\\..\\..\\x.bmp",
                                         ".",
                                         "*",
                                         "?.bmp",
                                         "a\"b.bmp",
                                         "pic.BMP",
                                         "sub\\pic.bmp",
                                         "/pic.bmp",
                                         "Z:pic.bmp",
                                         "pic.bmp.",
                                         "pic.bmp ",
                                         "https://example.org/p.jpg"};
// Each entry is "Section Key", split at its first space by RandomConfig. Some section names differ
// in letter case from kValidConfig, for example "position" and "Position".
const std::vector<std::string> kKeys = {
    "Main Mode",        "Main Picture",       "Main Titel",           "Main Icon",         "Size wHeight",
    "Size wWidth",      "Size dWidth",        "Size dHeight",         "Size bWidth",       "Size bHeight",
    "Size dfont",       "Size bfont",         "Position wLeft",       "position wTop",     "position dleft",
    "position dtop",    "position bleft",     "position btop",        "DropDownBox Font",  "DropDownBox Color",
    "DropDownBox ShutDown", "DropDownBox Restart", "DropDownBox LogOff", "DropDownBox Sleep", "Save LastOption",
    "Button Font",      "Button Color",       "Button Text"};
// The order here fixes the first nine cases, case000_random through case008_directory.
const std::vector<std::string> kKinds = {"random", "replaced", "bytes", "binary", "empty",
                                         "utf16",  "utf8bom",  "long",  "directory"};
// After one of each, the kinds that vary most; the ones that vary little are left out.
const std::vector<std::string> kMoreKinds = {"random", "random", "replaced", "replaced", "replaced", "bytes",
                                             "bytes",  "binary", "utf16",    "utf8bom",  "long"};
// Keys matched exactly against the key part. Their values come from kNumbers, or occasionally from
// LongText.
const std::vector<std::string> kNumberKeys = {"Mode",   "wHeight", "wWidth", "dWidth", "dHeight", "bWidth",
                                              "bHeight", "dfont",  "bfont",  "wLeft",  "wTop",    "dleft",
                                              "dtop",   "bleft",   "btop",   "LastOption"};

// Every key with a usable value: the file the mutations start from.
const char kValidConfig[] =
    "[Main]\r\nMode=1\r\nPicture=pic.bmp\r\nTitel=Good night\r\nIcon=pic.ico\r\n"
    "[Size]\r\nwHeight=200\r\nwWidth=400\r\ndWidth=200\r\ndHeight=22\r\nbWidth=80\r\n"
    "bHeight=22\r\ndfont=9\r\nbfont=10\r\n[Position]\r\nwLeft=10\r\nwTop=20\r\n"
    "dleft=8\r\ndtop=150\r\nbleft=300\r\nbtop=150\r\n[DropDownBox]\r\nFont=Arial\r\n"
    "Color=#0000FF\r\nShutDown=Off\r\nRestart=Again\r\nLogOff=Bye\r\nSleep=Nap\r\n"
    "[Save]\r\nLastOption=2\r\n[Button]\r\nFont=Times New Roman\r\nColor=#FF0000\r\n"
    "Text=Go\r\n";

// A times of zero or less gives an empty string; for example, Repeat("ab", 3) is "ababab".
std::string Repeat(const std::string& text, int times) {
    std::string out;
    out.reserve(text.size() * size_t(times));
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// UTF-16 of UTF-8 text, little-endian or big-endian, without a byte-order mark.
std::string Utf16(const std::string& utf8, bool bigEndian) {
    // Empty input returns here, before a zero-length conversion is attempted. Each 16-bit unit
    // then becomes two bytes: "A" gives 41 00 little-endian and 00 41 big-endian.
    std::string out;
    if (utf8.empty()) return out;
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0], length);
    for (wchar_t c : wide) {
        const char low = char(c & 0xFF), high = char((c >> 8) & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

class Generator {
public:
    explicit Generator(unsigned seed) : state_(seed) {}

    // The name pads n to three digits. A kind not handled below leaves bytes empty, just like
    // "empty". Each kind uses a different number of draws, so it shifts every later case.
    FuzzCase Case(int n, const std::string& kind) {
        char name[64];
        std::snprintf(name, sizeof name, "case%03d_%s", n, kind.c_str());
        FuzzCase c{name, "", false};
        if (kind == "random") c.bytes = RandomConfig();
        else if (kind == "replaced") c.bytes = ReplacedConfig();
        else if (kind == "bytes") c.bytes = MutatedBytes();
        else if (kind == "binary") c.bytes = RandomBytes(Draw(3000));
        else if (kind == "utf16") c.bytes = Utf16Config();
        else if (kind == "utf8bom") c.bytes = "\xef\xbb\xbf" + ReplacedConfig();
        else if (kind == "long") c.bytes = LongConfig();
        else if (kind == "directory") c.folder = true;
        return c;  // "empty": no bytes
    }

    // The list must not be empty, because Draw takes a remainder by its size.
    const std::string& Pick(const std::vector<std::string>& list) { return list[Draw(unsigned(list.size()))]; }

private:
    // A linear congruential sequence; each draw is taken from its upper bits.
    unsigned Draw(unsigned below) {
        // The state stays within 31 bits. Dropping the low 8 bits avoids the short cycles of low
        // bits in this kind of sequence. Example with seed 1: the state becomes 1103527590,
        // shifting gives 4310654, and Draw(4) returns 2.
        state_ = (state_ * 1103515245u + 12345u) & 0x7fffffffu;
        return unsigned((state_ >> 8) % below);
    }

    // A text of many characters: 10,000 of one, format directives, a long path.
    std::string LongText() {
        // The four texts are equally likely: 10000 bytes, 15000 bytes, 8007 bytes and 10000 bytes.
        switch (Draw(4)) {
            case 0: return Repeat("A", 10000);
            case 1: return Repeat("%s%n%x", 2500);
            case 2: return Repeat("dir\\", 2000) + "pic.bmp";
            default: return Repeat("\xc3\xa9", 5000);
        }
    }

    // A value for key.
    std::string HostileValue(const std::string& key) {
        for (const std::string& number : kNumberKeys) {
            // Numeric keys get a long text one time in eight, otherwise an entry from kNumbers.
            // The Draw(8) always comes before the Pick.
            if (key == number) return Draw(8) == 0 ? LongText() : Pick(kNumbers);
        }
        if (key == "Color") return Pick(kColours);
        if (key == "Picture" || key == "Icon") return Draw(8) == 0 ? LongText() : Pick(kNames);
        // Other keys get a long text 1 time in 4, an empty value 1 time in 4, and a name from
        // kNames 2 times in 4.
        switch (Draw(4)) {
            case 0: return LongText();
            case 1: return "";
            default: return Pick(kNames);
        }
    }

    // Keys in random sections and order, hostile values, some lines malformed.
    std::string RandomConfig() {
        std::string out;
        // Writes 1 to 30 entries. Branches 0 to 3 write, in turn: an unclosed header, a value
        // without a key, a key without '=', and a header with a long name. The other 8 of 12 write
        // a header followed by key=value, so sections and keys may repeat.
        const unsigned lines = Draw(30) + 1;
        for (unsigned i = 0; i < lines; ++i) {
            const std::string& entry = Pick(kKeys);
            const size_t space = entry.find(' ');
            // Every kKeys entry contains a space, so the split always finds one.
            const std::string section = entry.substr(0, space), key = entry.substr(space + 1);
            switch (Draw(12)) {
                case 0: out += "[" + section + "\r\n"; break;
                case 1: out += "=" + HostileValue(key) + "\r\n"; break;
                case 2: out += key + "\r\n"; break;
                case 3: out += "[" + LongText() + "]\r\n"; break;
                default: {
                    const std::string value = HostileValue(key);
                    out += "[" + section + "]\r\n" + key + "=" + value + "\r\n";
                }
            }
        }
        return out;
    }

    // The valid file with some values replaced and some sections left out.
    std::string ReplacedConfig() {
        std::string out, section;
        bool dropped = false;
        const std::string valid = kValidConfig;
        // kValidConfig ends with "\r\n", so the last find succeeds and at lands exactly on the
        // size, ending the loop.
        for (size_t at = 0; at < valid.size();) {
            const size_t end = valid.find("\r\n", at);
            const std::string line = valid.substr(at, end - at);
            at = end + 2;
            if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
                section = line.substr(1, line.size() - 2);
                // One section in five is dropped together with all its keys. For example, dropping
                // [Size] removes wHeight through bfont.
                dropped = Draw(5) == 0;
                if (!dropped) out += line + "\r\n";
                continue;
            }
            if (dropped) continue;
            const std::string key = line.substr(0, line.find('='));
            // One line in three keeps its key but gets a hostile value.
            if (Draw(3) == 0) out += key + "=" + HostileValue(key) + "\r\n";
            else out += line + "\r\n";
        }
        return out;
    }

    std::string RandomBytes(unsigned count) {
        std::string out;
        // Each byte is from 0 to 255, so zero bytes and bytes that are not ASCII can occur.
        for (unsigned i = 0; i < count; ++i) out += char(Draw(256));
        return out;
    }

    // The valid file with bytes overwritten and the end cut off.
    std::string MutatedBytes() {
        std::string bytes = kValidConfig;
        const unsigned size = unsigned(bytes.size());
        // Makes 1 to 12 overwrites at random positions, which may hit the same byte more than
        // once.
        const unsigned changes = Draw(12) + 1;
        for (unsigned i = 0; i < changes; ++i) {
            const unsigned at = Draw(size);
            bytes[at] = char(Draw(256));
        }
        // Half the time the file is also cut to fewer bytes than the original, possibly to none.
        if (Draw(2)) bytes.resize(Draw(size));
        return bytes;
    }

    // UTF-16 files: valid with a byte-order mark, with lone surrogates, cut to
    // an odd length, big-endian, or without a mark.
    std::string Utf16Config() {
        // ReplacedConfig always runs first and takes its draws, even in case 1, which does not use
        // its text.
        const std::string text = ReplacedConfig();
        switch (Draw(5)) {
            // Case 0 is the little-endian mark plus the text. Case 2 adds one stray byte to give
            // an odd length. Case 3 is big-endian with its mark. The default case has no mark at
            // all.
            case 0: return "\xff\xfe" + Utf16(text, false);
            case 1:
                // Raw byte pairs are placed between converted parts, so they never pass through
                // Utf16.
                return "\xff\xfe" + Utf16("[Main]\r\nTitel=", false) + std::string("\x00\xd8\x41\x00\x00\xdc", 6) +
                       Utf16("\r\n[Size]\r\nwWidth=", false) + std::string("\x00\xd8", 2) + Utf16("\r\n", false);
            case 2: return "\xff\xfe" + Utf16(text, false) + "\x41";
            case 3: return "\xfe\xff" + Utf16(text, true);
            default: return Utf16(text, false);
        }
    }

    // Seven LongText draws in a fixed order, plus a wWidth value made of 10000 digits.
    std::string LongConfig() {
        std::string out = "[Main]\r\n";
        for (const char* key : {"Titel", "Picture", "Icon"}) out += std::string(key) + "=" + LongText() + "\r\n";
        out += "[DropDownBox]\r\n";
        for (const char* key : {"Font", "ShutDown", "Color"}) out += std::string(key) + "=" + LongText() + "\r\n";
        out += "[Button]\r\nText=" + LongText() + "\r\n";
        out += "[Size]\r\nwWidth=" + Repeat("9", 10000) + "\r\n";
        return out;
    }

    // Sixty-four bits hold the product in Draw: the state is below 2^32 before the first step and
    // below 2^31 after it.
    uint64_t state_;
};

}  // namespace

// A count of zero or less gives no cases, and a count below nine gives only the first kinds of
// kKinds.
std::vector<FuzzCase> MakeFuzzCases(unsigned seed, int count) {
    Generator generator(seed);
    std::vector<FuzzCase> cases;
    for (int n = 0; n < count; ++n) {
        // After the first nine cases, "empty" and "directory" are never chosen again. Replaced has
        // weight 3/11, random and bytes 2/11 each, and the others 1/11 each.
        const std::string kind = size_t(n) < kKinds.size() ? kKinds[size_t(n)] : generator.Pick(kMoreKinds);
        cases.push_back(generator.Case(n, kind));
    }
    return cases;
}

}  // namespace powerdusk_test
