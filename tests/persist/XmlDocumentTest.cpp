// The XML layer: cursor rules and results of the writer and the reader, the
// saved format, the visitors and the clone.
#include <gtest/gtest.h>

#include <windows.h>
#include <string>
#include <vector>

#include "XmlTestFiles.h"
#include "persist/XmlReader.h"
#include "persist/XmlVisitor.h"
#include "persist/XmlWriter.h"

namespace {

// The operations a scripted Step can name: Begin, End and Add are run against an XmlWriter, the
// rest against an XmlReader, each by its own RunStep overload.
enum class Op { Begin, End, Add, Enter, Leave, Read, SelectItems, SelectItem };

// One scripted call, where ok holds whether the call is expected to succeed; the default fields
// let each helper below set only what its operation uses.
struct Step {
    Op op;
    const wchar_t* name = L"";
    const wchar_t* text = L"";  // Add: the value; Read: the value expected
    long index = 0;             // SelectItem
    bool ok = true;             // whether the operation succeeds
};

Step Begin(const wchar_t* name) { return {Op::Begin, name}; }
Step End(bool ok = true) { return {Op::End, L"", L"", 0, ok}; }
Step Add(const wchar_t* text, const wchar_t* name) { return {Op::Add, name, text}; }
Step Enter(const wchar_t* name, bool ok = true) { return {Op::Enter, name, L"", 0, ok}; }
Step Leave(bool ok = true) { return {Op::Leave, L"", L"", 0, ok}; }
Step Read(const wchar_t* name, const wchar_t* text) { return {Op::Read, name, text}; }
// Expects the read to fail, and RunStep then also checks that the output string still holds its
// marker.
Step ReadFails(const wchar_t* name) { return {Op::Read, name, L"", 0, false}; }
Step SelectItems(bool ok = true) { return {Op::SelectItems, L"", L"", 0, ok}; }
Step SelectItem(long index, bool ok = true) { return {Op::SelectItem, L"", L"", index, ok}; }

// Writer builds the file with XmlWriter and saves it, Bytes writes the raw bytes as given, and
// NoFile creates nothing, so the reader opens a path that does not exist.
enum class Source { Writer, Bytes, NoFile };

// Every case runs its reads against an XmlReader; tree is compared with ParsedTree of the saved
// file only when the writer made it.
struct XmlCase {
    const char* what;
    Source source;
    const char* bytes;          // Source::Bytes: the file as it stands
    std::vector<Step> writes;   // Source::Writer: how the file is made
    const wchar_t* tree;        // Source::Writer: the saved element tree
    std::vector<Step> reads;
};

// Two Item elements with an Other element between them, so index 1 must reach the second Item and
// not Other, and index 2 must fail; the clone test reuses it.
const char kItemsFile[] =
    "<Navitrel><Items><Item><N>a</N></Item><Other/><Item><N>b</N></Item></Items></Navitrel>";

// In the tree strings the writer always wraps its output in a Navitrel root, even when the first
// step begins A. Name{...} is an element with children and Name="..." is a text. In "wrong root"
// every step fails because the root is not Navitrel. In "duplicate key" the first K wins, and in
// "nested key is not a child" K is found only after entering G.
const XmlCase kCases[] = {
    {"nested writer output", Source::Writer, nullptr,
     {Begin(L"A"), Add(L"1", L"B"), End(), Add(L"2", L"C")},
     L"Navitrel{A{B=\"1\"}C=\"2\"}",
     {Enter(L"A"), Read(L"B", L"1"), ReadFails(L"C"), Leave(), Read(L"C", L"2"), ReadFails(L"B")}},
    {"writer cannot leave the document", Source::Writer, nullptr,
     {Add(L"1", L"K"), End(), End(false)},
     L"Navitrel{K=\"1\"}",
     {Read(L"K", L"1")}},
    {"wrong root", Source::Bytes, "<Other><Settings><K>1</K></Settings><Item/></Other>", {}, nullptr,
     {Enter(L"Settings", false), ReadFails(L"K"), SelectItems(false), SelectItem(0, false), Leave(false)}},
    {"missing file", Source::NoFile, nullptr, {}, nullptr,
     {Enter(L"Settings", false), ReadFails(L"K"), SelectItems(false)}},
    {"not XML", Source::Bytes, "Navitrel = 1\r\n", {}, nullptr,
     {Enter(L"Navitrel", false), ReadFails(L"Navitrel"), SelectItems(false)}},
    {"missing group then sibling", Source::Bytes,
     "<Navitrel><General><K>1</K></General><Items><K>2</K></Items></Navitrel>", {}, nullptr,
     {Enter(L"Separator", false), Read(L"General", L"1"), Enter(L"Items"), Read(L"K", L"2"), Leave(),
      Enter(L"General"), Read(L"K", L"1")}},
    {"duplicate key", Source::Bytes, "<Navitrel><K>first</K><K>second</K></Navitrel>", {}, nullptr,
     {Read(L"K", L"first")}},
    {"nested key is not a child", Source::Bytes, "<Navitrel><G><K>deep</K></G></Navitrel>", {}, nullptr,
     {ReadFails(L"K"), Enter(L"K", false), Enter(L"G"), Read(L"K", L"deep")}},
    {"item list", Source::Bytes, kItemsFile, {}, nullptr,
     {SelectItem(0, false), Enter(L"Items"), SelectItems(), SelectItem(1), Read(L"N", L"b"), SelectItem(2, false),
      Read(L"N", L"b"), SelectItem(-1, false), Read(L"N", L"b"), SelectItem(0), Read(L"N", L"a"), Leave(),
      ReadFails(L"N"), Enter(L"Item"), Read(L"N", L"a")}},
    {"no items", Source::Bytes, "<Navitrel><Items/></Navitrel>", {}, nullptr,
     {Enter(L"Items"), SelectItems(), SelectItem(0, false), SelectItem(-1, false), Leave(), Enter(L"Items")}},
    {"reserved characters and spaces", Source::Writer, nullptr,
     {Add(L"Tom & Jerry", L"Amp"), Add(L"<b>a</b>", L"Lt"), Add(L"  lead", L"Lead"), Add(L" 48 ", L"Both"),
      Add(L"\"q\" 'a' ]]> %s %n", L"Odd"), Add(L"", L"Empty"), Add(L"\u00e9\u4e2d\U0001F600", L"Wide")},
     L"Navitrel{Amp=\"Tom & Jerry\"Lt=\"<b>a</b>\"Lead=\"  lead\"Both=\" 48 \""
     L"Odd=\"\"q\" 'a' ]]> %s %n\"Empty{}Wide=\"\u00e9\u4e2d\U0001F600\"}",
     {Read(L"Amp", L"Tom & Jerry"), Read(L"Lt", L"<b>a</b>"), Read(L"Lead", L"  lead"), Read(L"Both", L" 48 "),
      Read(L"Odd", L"\"q\" 'a' ]]> %s %n"), Read(L"Empty", L""), Read(L"Wide", L"\u00e9\u4e2d\U0001F600")}},
    // Characters XML 1.0 cannot carry are saved as U+FFFD, so the file reads back.
    {"characters XML cannot carry", Source::Writer, nullptr,
     {Add(L"a\x01" L"b", L"Soh"), Add(L"\x1f\x0b\x0c\x7f", L"Controls"), Add(L"t\tl\n", L"Kept"),
      Add(L"x\xFFFE" L"y\xFFFF", L"Nonchar"), Add(L"hi\xD800" L"z", L"LoneHigh"), Add(L"\xDC00" L"lo", L"LoneLow"),
      Add(L"end\xD83D", L"HighAtEnd"), Add(L"\xDE00\xD83D\xDE00", L"Reversed")},
     L"Navitrel{Soh=\"a\uFFFDb\"Controls=\"\uFFFD\uFFFD\uFFFD\x7f\"Kept=\"t\tl\n\""
     L"Nonchar=\"x\uFFFDy\uFFFD\"LoneHigh=\"hi\uFFFDz\"LoneLow=\"\uFFFDlo\"HighAtEnd=\"end\uFFFD\""
     L"Reversed=\"\uFFFD\U0001F600\"}",
     {Read(L"Soh", L"a\uFFFDb"), Read(L"Controls", L"\uFFFD\uFFFD\uFFFD\x7f"), Read(L"Kept", L"t\tl\n"),
      Read(L"Nonchar", L"x\uFFFDy\uFFFD"), Read(L"LoneHigh", L"hi\uFFFDz"), Read(L"LoneLow", L"\uFFFDlo"),
      Read(L"HighAtEnd", L"end\uFFFD"), Read(L"Reversed", L"\uFFFD\U0001F600")}},
    // A file saved by hand in another encoding reads by its declaration.
    {"declared encoding", Source::Bytes,
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Navitrel><K>caf\xe9</K></Navitrel>", {}, nullptr,
     {Read(L"K", L"caf\u00e9")}},
    {"whitespace typed by hand", Source::Bytes,
     "<Navitrel>\r\n\t<G>\r\n\t\t<K> 48 </K>\r\n\t</G>\r\n</Navitrel>\r\n", {}, nullptr,
     {Enter(L"G"), Read(L"K", L" 48 ")}},
};

// Writer steps are judged only by SUCCEEDED, so any success code passes; FAIL() returns from this
// function on a step that is not for the writer.
void RunStep(XmlWriter& writer, const Step& step) {
    HRESULT hr = E_UNEXPECTED;
    switch (step.op) {
        case Op::Begin: hr = writer.BeginElement(step.name); break;
        case Op::End: hr = writer.EndElement(); break;
        case Op::Add: hr = writer.AddValue(step.text, step.name); break;
        default: FAIL() << "not a writer step";
    }
    EXPECT_EQ(SUCCEEDED(hr), step.ok) << "hr " << std::hex << hr;
}

// kUntouched is preloaded into value so that a failed Read can be checked to leave the caller's
// string alone; SelectItem returns a bool, so it is mapped to S_OK or E_FAIL here.
void RunStep(XmlReader& reader, const Step& step) {
    const wchar_t kUntouched[] = L"(untouched)";
    std::wstring value = kUntouched;
    HRESULT hr = S_OK;
    switch (step.op) {
        case Op::Enter: hr = reader.Enter(step.name); break;
        case Op::Leave: hr = reader.Leave(); break;
        case Op::Read: hr = reader.ReadValue(value, step.name); break;
        case Op::SelectItems: hr = reader.SelectItems(); break;
        case Op::SelectItem: hr = reader.SelectItem(step.index) ? S_OK : E_FAIL; break;
        default: FAIL() << "not a reader step";
    }
    // Reader steps must return exactly S_OK or E_FAIL, so S_FALSE or any other code fails the
    // case.
    if (step.ok) {
        EXPECT_EQ(hr, S_OK);
    } else {
        EXPECT_EQ(hr, E_FAIL);
    }
    if (step.op == Op::Read) {
        EXPECT_EQ(value, step.ok ? step.text : kUntouched);
    }
}

}  // namespace

// Each case gets a fresh folder and the same file name. The writer's tree is checked before any
// read, so a bad save shows up separately from a bad read.
TEST(XmlDocument, CursorRulesAndResults) {
    for (const XmlCase& c : kCases) {
        SCOPED_TRACE(c.what);
        XmlTestFolder folder;
        const std::wstring path = folder.Path(L"case.xml");
        if (c.source == Source::Bytes) {
            ASSERT_TRUE(WriteBytes(path, c.bytes));
        }
        if (c.source == Source::Writer) {
            XmlWriter writer;
            for (size_t i = 0; i < c.writes.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "write step " << i);
                RunStep(writer, c.writes[i]);
            }
            ASSERT_EQ(writer.Save(path.c_str()), S_OK);
            EXPECT_EQ(ParsedTree(path), c.tree);
        }
        // Nothing is checked when the reader is built: a missing or unreadable file shows up only
        // as failures in the steps that follow.
        XmlReader reader(path.c_str());
        for (size_t i = 0; i < c.reads.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "read step " << i);
            RunStep(reader, c.reads[i]);
        }
    }
}

// No declaration, no whitespace between elements, UTF-8, and one line end.
TEST(XmlDocument, SavedFileIsCompactUtf8) {
    XmlTestFolder folder;
    const std::wstring path = folder.Path(L"compact.xml");
    XmlWriter writer;
    ASSERT_EQ(writer.BeginElement(L"Items"), S_OK);
    ASSERT_EQ(writer.BeginElement(L"Item"), S_OK);
    ASSERT_EQ(writer.AddValue(L"caf\u00e9", L"Name"), S_OK);
    ASSERT_EQ(writer.EndElement(), S_OK);
    ASSERT_EQ(writer.EndElement(), S_OK);
    ASSERT_EQ(writer.Save(path.c_str()), S_OK);

    // Trailing CR and LF are stripped, so either line ending passes; the two bytes after "caf" are
    // the UTF-8 form of U+00E9.
    std::string bytes = ReadBytes(path);
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    EXPECT_EQ(bytes, "<Navitrel><Items><Item><Name>caf\xc3\xa9</Name></Item></Items></Navitrel>");
}

namespace {

// Two keys below whatever element it is visited at.
struct PairVisitor : XmlVisitor {
    // Filled by Read and used as the values by Write, so the same visitor type serves both the
    // writer and the reader.
    std::wstring first;
    std::wstring second;
    // Returned from Read, so the test can see that the reader's VisitChild passes the visitor's
    // own result through.
    HRESULT readResult = S_OK;

    // The ReadValue results are ignored; only the strings and readResult reach the test.
    HRESULT Read(XmlReader& reader) override {
        reader.ReadValue(first, L"First");
        reader.ReadValue(second, L"Second");
        return readResult;
    }
    // Returns S_FALSE rather than S_OK so that the writer's VisitChild result can be told apart
    // from a default success.
    HRESULT Write(XmlWriter& writer) override {
        writer.AddValue(first.c_str(), L"First");
        writer.AddValue(second.c_str(), L"Second");
        return S_FALSE;
    }
};

}  // namespace

TEST(XmlDocument, VisitChildWithAndWithoutElement) {
    XmlTestFolder folder;
    const std::wstring path = folder.Path(L"visit.xml");
    PairVisitor out;
    out.first = L"1";
    out.second = L"2";
    {
        XmlWriter writer;
        // With a name the visitor writes inside a new Pair element; with an empty or null name it
        // writes First and Second straight into the current element, as the tree below shows.
        EXPECT_EQ(writer.VisitChild(out, L"Pair"), S_FALSE);  // the visitor's result
        EXPECT_EQ(writer.VisitChild(out, L""), S_FALSE);
        EXPECT_EQ(writer.VisitChild(out, nullptr), S_FALSE);
        ASSERT_EQ(writer.Save(path.c_str()), S_OK);
    }
    EXPECT_EQ(ParsedTree(path),
              L"Navitrel{Pair{First=\"1\"Second=\"2\"}First=\"1\"Second=\"2\"First=\"1\"Second=\"2\"}");

    XmlReader reader(path.c_str());
    PairVisitor in;
    in.readResult = S_FALSE;
    EXPECT_EQ(reader.VisitChild(in, L"Pair"), S_FALSE);
    EXPECT_EQ(in.first, L"1");
    EXPECT_EQ(in.second, L"2");
    // A visit to an element that is not there fails with E_FAIL.
    EXPECT_EQ(reader.VisitChild(in, L"Missing"), E_FAIL);
    // After the visit the cursor is back on the root.
    EXPECT_EQ(reader.Enter(L"Pair"), S_OK);
    EXPECT_EQ(reader.Leave(), S_OK);
    // first is cleared so the unnamed visit can only succeed by reading the First key that sits
    // directly under the root.
    in.first.clear();
    EXPECT_EQ(reader.VisitChild(in, L""), S_FALSE);
    EXPECT_EQ(in.first, L"1");

    // Even an unnamed visit fails when the file does not exist.
    XmlReader nothing(folder.Path(L"missing.xml").c_str());
    EXPECT_EQ(nothing.VisitChild(in, L""), E_FAIL);
}

TEST(XmlDocument, CloneSharesDocumentCursorAndItems) {
    XmlTestFolder folder;
    const std::wstring path = folder.Path(L"clone.xml");
    ASSERT_TRUE(WriteBytes(path, kItemsFile));
    XmlReader reader(path.c_str());
    ASSERT_EQ(reader.Enter(L"Items"), S_OK);
    ASSERT_EQ(reader.SelectItems(), S_OK);
    ASSERT_TRUE(reader.SelectItem(1));

    // The clone starts where the original's cursor is, on item 1, so it reads "b" without
    // selecting anything.
    std::unique_ptr<XmlReader> clone = reader.Clone();
    ASSERT_TRUE(clone);
    std::wstring value;
    EXPECT_EQ(clone->ReadValue(value, L"N"), S_OK);
    EXPECT_EQ(value, L"b");
    // Same item list; each reader moves its own cursor.
    ASSERT_TRUE(clone->SelectItem(0));
    EXPECT_EQ(clone->ReadValue(value, L"N"), S_OK);
    EXPECT_EQ(value, L"a");
    EXPECT_EQ(reader.ReadValue(value, L"N"), S_OK);
    EXPECT_EQ(value, L"b");
    // The clone outlives nothing it needs: the original may go first.
    {
        // other is destroyed at the end of this block while its clone lives on, and the clone,
        // taken at the root, can still enter Items.
        XmlReader other(path.c_str());
        clone = other.Clone();
    }
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->Enter(L"Items"), S_OK);
}

// A file cannot make the reader fetch other files or expand entities without
// end: any file with a document type declaration is refused whole.
TEST(XmlDocument, RefusesEveryDocumentTypeDeclaration) {
    XmlTestFolder folder;
    ASSERT_TRUE(WriteBytes(folder.Path(L"secret.txt"), "TOPSECRET"));
    // a0 is 30 characters, and each of a1 to a9 is ten references to the one before it, so
    // expanding a9 would give 10^9 copies of a0, or 3×10^10 characters.
    std::string laughs = "<!DOCTYPE Navitrel [<!ENTITY a0 \"lollollollollollollollollollol\">";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) laughs += "&a" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><Navitrel><K>&a9;</K></Navitrel>";
    const std::wstring secretPath = folder.Path(L"secret.txt");
    // The absolute form of the same secret path, so that one file names it through a file URL
    // instead of a relative path.
    const std::string secretUrl = "file:///" + std::string(secretPath.begin(), secretPath.end());
    // The same document in UTF-16 (little-endian, with its byte-order mark).
    const std::string plainDtd = "<!DOCTYPE Navitrel><Navitrel><K>x</K></Navitrel>";
    // FF FE is the UTF-16 little-endian byte-order mark; each ASCII byte followed by a zero byte
    // is the same character in UTF-16LE.
    std::string utf16 = "\xff\xfe";
    for (char c : plainDtd) {
        utf16 += c;
        utf16 += '\0';
    }
    // The set covers internal and external entities, a relative path and a URL, an external
    // subset, nested expansion, a bare declaration, one after an XML declaration, and the UTF-16
    // form. Each must be refused.
    const std::string files[] = {
        "<!DOCTYPE Navitrel [<!ENTITY e SYSTEM \"secret.txt\">]><Navitrel><K>&e;</K></Navitrel>",
        "<!DOCTYPE Navitrel [<!ENTITY e SYSTEM \"" + secretUrl + "\">]><Navitrel><K>&e;</K></Navitrel>",
        "<!DOCTYPE Navitrel SYSTEM \"secret.txt\"><Navitrel><K>x</K></Navitrel>",
        laughs,
        plainDtd,
        "<?xml version=\"1.0\"?>\r\n<!DOCTYPE Navitrel [<!ENTITY e \"y\">]>\r\n<Navitrel><K>x</K></Navitrel>",
        utf16,
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file.substr(0, 80));
        // Each file in turn is written to the same path and read by a new reader.
        const std::wstring path = folder.Path(L"hostile.xml");
        ASSERT_TRUE(WriteBytes(path, file));
        XmlReader reader(path.c_str());
        std::wstring value = L"(untouched)";
        // Read, Enter and SelectItems all fail and the value keeps its marker, so no part of a
        // refused file is read.
        EXPECT_EQ(reader.ReadValue(value, L"K"), E_FAIL);
        EXPECT_EQ(value, L"(untouched)");
        EXPECT_EQ(reader.Enter(L"K"), E_FAIL);
        EXPECT_EQ(reader.SelectItems(), E_FAIL);
    }

    // Without the declaration the same document reads, and a text that spells
    // one is only a text.
    const std::wstring path = folder.Path(L"plain.xml");
    // Control: without a declaration the same key reads, so the failures above come from the
    // declaration alone.
    ASSERT_TRUE(WriteBytes(path, "<Navitrel><K>x</K></Navitrel>"));
    {
        XmlReader reader(path.c_str());
        std::wstring value;
        EXPECT_EQ(reader.ReadValue(value, L"K"), S_OK);
        EXPECT_EQ(value, L"x");
    }
    {
        XmlWriter writer;
        // A text that spells a declaration must save and read back unchanged, which shows the
        // writer stores it as character data and does not emit it as markup.
        ASSERT_EQ(writer.AddValue(L"<!DOCTYPE Navitrel>", L"K"), S_OK);
        ASSERT_EQ(writer.Save(path.c_str()), S_OK);
    }
    XmlReader reader(path.c_str());
    std::wstring value;
    EXPECT_EQ(reader.ReadValue(value, L"K"), S_OK);
    EXPECT_EQ(value, L"<!DOCTYPE Navitrel>");
}
