// Files for the XML layer's tests: a private folder, raw bytes in and out, and
// a saved document read back as its element tree.
#pragma once

#include <set>
#include <string>
#include <vector>

// A new empty folder under %TEMP%, deleted with its files at scope end.
class XmlTestFolder {
public:
    XmlTestFolder();
    XmlTestFolder(const XmlTestFolder&) = delete;
    XmlTestFolder& operator=(const XmlTestFolder&) = delete;
    ~XmlTestFolder();

    const std::wstring& Folder() const { return folder_; }
    std::wstring Path(const wchar_t* name) const { return folder_ + L"\\" + name; }
    // Names of the files in the folder, sorted.
    std::vector<std::wstring> Files() const;

private:
    std::wstring folder_;
};

std::string ReadBytes(const std::wstring& path);
bool WriteBytes(const std::wstring& path, const std::string& bytes);

// The element tree of an XML file, parsed by a DOM of its own, in a compact
// form: an element holding one text is Name="text", other elements are
// Name{children}; whitespace between elements is left out. Empty when the
// file does not parse. The texts of the elements named in caseless are put
// in lower case (shell parsing names whose letter case is the platform's).
std::wstring ParsedTree(const std::wstring& path, const std::set<std::wstring>& caseless = {});
