/*
 * Gives the XML tests a private scratch folder, raw file input and output, and a way to read an
 * XML file back as text. XmlTestFolder tries unique temp paths until one can be created, and keeps
 * an empty folder_ when none can. Files() lists the folder's top-level files, and the destructor
 * deletes exactly those files before removing the folder. ParsedTree loads a file into a fresh
 * synchronous DOM and hands its root to TreeOf, which recurses and builds one compact string.
 */
#include "XmlTestFiles.h"

#include <windows.h>
#include <algorithm>

#include "persist/XmlDom.h"
#include "support/TestPaths.h"

// Makes up to ten attempts; CreateDirectoryW fails on an existing path, so a clash moves on to the
// next candidate. If every attempt fails, folder_ stays empty, the destructor does nothing, and
// Path() builds names like "\name".
XmlTestFolder::XmlTestFolder() {
    for (int n = 0; n < 10; ++n) {
        std::wstring candidate = testsupport::UniqueTempPath(L"xmltest");
        if (!candidate.empty() && ::CreateDirectoryW(candidate.c_str(), nullptr)) {
            folder_ = candidate;
            return;
        }
    }
}

XmlTestFolder::~XmlTestFolder() {
    if (folder_.empty()) return;
    // The read-only attribute is cleared before deleting, since DeleteFileW refuses read-only
    // files. Subfolders are not removed, and RemoveDirectoryW fails while any remain.
    for (const std::wstring& name : Files()) {
        std::wstring path = Path(name.c_str());
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
    }
    ::RemoveDirectoryW(folder_.c_str());
}

std::vector<std::wstring> XmlTestFolder::Files() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder_ + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        // Directory entries, including "." and "..", are skipped. An unreadable or missing folder
        // gives an empty list.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::wstring& path) {
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    // A file that cannot be opened gives an empty string, the same as an empty file.
    if (!file) return std::string();
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read) bytes.append(buffer, read);
    return bytes;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS truncates an existing file. It returns true only when one WriteFile call
    // reports every byte written.
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

namespace {

bool IsWhitespace(const std::wstring& text) {
    // An empty string also counts as whitespace.
    return text.find_first_not_of(L" \t\r\n") == std::wstring::npos;
}

// Example: <a><b>x</b> <c/></a> gives a{b="x"c{}}. The blank text node between elements is
// dropped, <c/> has no children and becomes c{}, and b holds only text.
std::wstring TreeOf(IXMLDOMNode* element, const std::set<std::wstring>& caseless) {
    UniqueBstr name;
    element->get_nodeName(name.Put());
    ComPtr<IXMLDOMNodeList> children;
    element->get_childNodes(children.Put());
    long count = 0;
    if (children) children->get_length(&count);
    std::vector<ComPtr<IXMLDOMNode>> nodes;
    bool hasElements = false;
    for (long i = 0; i < count; ++i) {
        ComPtr<IXMLDOMNode> child;
        children->get_item(i, child.Put());
        DOMNodeType type = NODE_INVALID;
        if (child) child->get_nodeType(&type);
        if (type == NODE_ELEMENT) hasElements = true;
        if (child) nodes.push_back(child);
    }
    std::wstring result(name.Text());
    if (!hasElements) {
        UniqueBstr text;
        element->get_text(text.Put());
        // With no child nodes the result is Name{}, so <x/> differs from an element holding text.
        if (nodes.empty()) return result + L"{}";
        std::wstring value = text.Text();
        if (caseless.count(result) && !value.empty()) ::CharLowerBuffW(&value[0], static_cast<DWORD>(value.size()));
        return result + L"=\"" + value + L"\"";
    }
    result += L"{";
    for (const ComPtr<IXMLDOMNode>& child : nodes) {
        DOMNodeType type = NODE_INVALID;
        child->get_nodeType(&type);
        if (type == NODE_ELEMENT) {
            result += TreeOf(child.Get(), caseless);
        } else {
            UniqueBstr text;
            child->get_text(text.Put());
            // Only non-whitespace text is kept among element children, so the indentation of a
            // file does not change the result.
            if (!IsWhitespace(text.Text())) result += L"\"" + std::wstring(text.Text()) + L"\"";
        }
    }
    return result + L"}";
}

}  // namespace

std::wstring ParsedTree(const std::wstring& path, const std::set<std::wstring>& caseless) {
    ComPtr<IXMLDOMDocument> document;
    if (FAILED(::CoCreateInstance(kDomDocumentClsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IXMLDOMDocument),
                                  document.PutVoid())))
        return std::wstring();
    // Loading is synchronous, so the tree is complete when load returns. Because whitespace is
    // preserved, spaces inside a text-only element stay in its value.
    document->put_async(VARIANT_FALSE);
    document->put_preserveWhiteSpace(VARIANT_TRUE);
    UniqueVariant source;
    source.Get()->vt = VT_BSTR;
    source.Get()->bstrVal = ::SysAllocString(path.c_str());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // Any result other than S_OK gives an empty string, the same as a file without a root element.
    if (document->load(*source.Get(), &loaded) != S_OK) return std::wstring();
    ComPtr<IXMLDOMElement> root;
    if (document->get_documentElement(root.Put()) != S_OK) return std::wstring();
    return TreeOf(root.Get(), caseless);
}
