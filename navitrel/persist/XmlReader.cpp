#include "persist/XmlReader.h"

#include <shlwapi.h>

#include <climits>
#include <cwchar>
#include <new>
#include <string>

#include "persist/XmlVisitor.h"
#include "support/Module.h"

namespace {

const wchar_t kRootElement[] = L"Navitrel";
const wchar_t kItemElement[] = L"Item";

// Plain data only: no DTD, no external entities, no validation, and load
// returns when the whole file is parsed.
void RestrictToPlainData(IXMLDOMDocument* document) {
    document->put_async(VARIANT_FALSE);
    document->put_validateOnParse(VARIANT_FALSE);
    document->put_resolveExternals(VARIANT_FALSE);
    ComPtr<IXMLDOMDocument2> document2;
    if (SUCCEEDED(document->QueryInterface(__uuidof(IXMLDOMDocument2), document2.PutVoid())) && document2) {
        UniqueBstr name = MakeXmlBstr(L"ProhibitDTD");
        UniqueVariant on;
        on.Get()->vt = VT_BOOL;
        on.Get()->boolVal = VARIANT_TRUE;
        // A DOM that does not know the property parses as above.
        document2->setProperty(name.Get(), *on.Get());
    }
}

// The whole file, or false when it cannot be read.
bool ReadFileBytes(const wchar_t* path, std::string& bytes) {
    UniqueFileHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    bytes.clear();
    char chunk[16384];
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr)) return false;
        if (read == 0) return true;
        bytes.append(chunk, read);
    }
}

// "<!DOCTYPE" in bytes, spelt one byte a character or as UTF-16 of either
// byte order.
bool HoldsDoctype(const std::string& bytes) {
    const char kAscii[] = "<!DOCTYPE";
    const size_t length = sizeof kAscii - 1;
    std::string little;
    std::string big;
    for (size_t i = 0; i < length; ++i) {
        little += kAscii[i];
        little += '\0';
        big += '\0';
        big += kAscii[i];
    }
    return bytes.find(kAscii) != std::string::npos || bytes.find(little) != std::string::npos ||
           bytes.find(big) != std::string::npos;
}

// Whether the file may be handed to the DOM: it can be read (into bytes), and
// it carries no document type declaration. Our files never have one, and a
// DTD is what makes a parser fetch other files or expand entities without
// end; not every DOM lets its DTD processing be switched off (Wine's ignores
// ProhibitDTD), so such a file is refused before it is parsed.
bool PlainDataFile(const wchar_t* path, std::string& bytes) {
    if (!path || !*path) return false;
    return ReadFileBytes(path, bytes) && !HoldsDoctype(bytes);
}

// Whether the last load of document ended in a parse error.
bool HasParseError(IXMLDOMDocument* document) {
    ComPtr<IXMLDOMParseError> error;
    long code = 0;
    return SUCCEEDED(document->get_parseError(error.Put())) && error && SUCCEEDED(error->get_errorCode(&code)) &&
           code != 0;
}

// Whether the loaded document has a document type node: the check after
// parsing, for a declaration spelt in an encoding the scan above does not read.
bool HasDoctype(IXMLDOMDocument* document) {
    ComPtr<IXMLDOMDocumentType> doctype;
    return SUCCEEDED(document->get_doctype(doctype.Put())) && doctype;
}

// The first child element of node called name: S_OK with the node, E_FAIL
// when there is none, or a call's failure. The children are walked rather
// than queried: a query is compiled for each call, and a row of the items
// file asks for four keys.
HRESULT FindChild(IXMLDOMNode* node, const wchar_t* name, ComPtr<IXMLDOMNode>& found) {
    const size_t length = std::wcslen(name);
    ComPtr<IXMLDOMNode> child;
    HRESULT hr = node->get_firstChild(child.Put());
    while (hr == S_OK && child) {
        DOMNodeType type = NODE_INVALID;
        if (SUCCEEDED(child->get_nodeType(&type)) && type == NODE_ELEMENT) {
            UniqueBstr childName;
            hr = child->get_nodeName(childName.Put());
            if (FAILED(hr)) return hr;
            if (childName.Length() == length && std::wmemcmp(childName.Text(), name, length) == 0) {
                found = std::move(child);
                return S_OK;
            }
        }
        ComPtr<IXMLDOMNode> next;
        hr = child->get_nextSibling(next.Put());
        child = std::move(next);
    }
    return FAILED(hr) ? hr : E_FAIL;
}

}  // namespace

XmlReader::XmlReader(const wchar_t* path) : document_(CreateXmlDocument()) {
    // A file that cannot be read or carries a DTD is never parsed: the reader
    // has no cursor, as for a file that is not XML.
    std::string bytes;
    if (!PlainDataFile(path, bytes) || bytes.size() > UINT_MAX) return;
    RestrictToPlainData(document_.Get());
    // The bytes read for the check are what is parsed: the file is not
    // opened a second time (through a URL moniker, for a path).
    UniqueVariant source;
    source.Get()->vt = VT_UNKNOWN;
    source.Get()->punkVal =
        ::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    if (!source.Get()->punkVal) throw XmlError(E_OUTOFMEMORY);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // A missing or malformed file answers S_FALSE and leaves the document empty.
    HRESULT hr = document_->load(*source.Get(), &loaded);
    // A stream that is not XML (or is empty) may answer a failure rather than
    // S_FALSE; the parse error it leaves says so.
    if (FAILED(hr) && !HasParseError(document_.Get())) throw XmlError(hr);
    if (loaded != VARIANT_TRUE) return;
    UniqueBstr root = MakeXmlBstr(kRootElement);
    hr = document_->selectSingleNode(root.Get(), cursor_.Put());
    if (FAILED(hr)) throw XmlError(hr);
    if (HasDoctype(document_.Get())) cursor_.Reset();
}

XmlReader::XmlReader(const XmlReader& source) noexcept
    : document_(source.document_), cursor_(source.cursor_), items_(source.items_) {}

XmlReader::~XmlReader() = default;

HRESULT XmlReader::Enter(const wchar_t* name) {
    if (!cursor_) return E_FAIL;
    ComPtr<IXMLDOMNode> child;
    HRESULT hr = FindChild(cursor_.Get(), name, child);
    if (FAILED(hr)) return hr;
    cursor_ = std::move(child);
    return S_OK;
}

HRESULT XmlReader::Leave() {
    if (!cursor_) return E_FAIL;
    ComPtr<IXMLDOMNode> parent;
    HRESULT hr = cursor_->get_parentNode(parent.Put());
    if (FAILED(hr)) return hr;
    // The document node has no parent (S_FALSE): the cursor stays.
    if (!parent) return E_FAIL;
    cursor_ = std::move(parent);
    return hr;
}

HRESULT XmlReader::ChildNames(std::vector<std::wstring>& names) {
    names.clear();
    if (!cursor_) return E_FAIL;
    ComPtr<IXMLDOMNode> child;
    HRESULT hr = cursor_->get_firstChild(child.Put());
    while (hr == S_OK && child) {
        DOMNodeType type = NODE_INVALID;
        if (SUCCEEDED(child->get_nodeType(&type)) && type == NODE_ELEMENT) {
            UniqueBstr childName;
            hr = child->get_nodeName(childName.Put());
            if (FAILED(hr)) return hr;
            names.emplace_back(childName.Text(), childName.Length());
        }
        ComPtr<IXMLDOMNode> next;
        hr = child->get_nextSibling(next.Put());
        child = std::move(next);
    }
    return FAILED(hr) ? hr : S_OK;
}

HRESULT XmlReader::SelectItems() {
    if (!cursor_) return E_FAIL;
    UniqueBstr query = MakeXmlBstr(kItemElement);
    ComPtr<IXMLDOMNodeList> list;
    HRESULT hr = cursor_->selectNodes(query.Get(), list.Put());
    if (FAILED(hr)) return hr;
    if (!list) return E_FAIL;
    items_ = std::move(list);
    return hr;
}

long XmlReader::ItemCount() const {
    long length = 0;
    if (!items_ || FAILED(items_->get_length(&length)) || length < 0) return 0;
    return length;
}

bool XmlReader::SelectItem(long index) {
    if (!items_) return false;
    long length = 0;
    if (FAILED(items_->get_length(&length))) return false;
    if (index < 0 || index >= length) return false;
    ComPtr<IXMLDOMNode> item;
    if (FAILED(items_->get_item(index, item.Put())) || !item) return false;
    cursor_ = std::move(item);
    return true;
}

HRESULT XmlReader::ReadValue(std::wstring& out, const wchar_t* name) {
    if (!cursor_) return E_FAIL;
    ComPtr<IXMLDOMNode> element;
    HRESULT hr = FindChild(cursor_.Get(), name, element);
    if (FAILED(hr)) return hr;
    UniqueBstr text;
    hr = element->get_text(text.Put());
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    out.assign(text.Text(), text.Length());
    return S_OK;
}

HRESULT XmlReader::VisitChild(XmlVisitor& visitor, const wchar_t* name) {
    if (!cursor_) return E_FAIL;
    const bool named = name && *name;
    if (named) {
        HRESULT hr = Enter(name);
        if (FAILED(hr)) return hr;
    }
    HRESULT result = visitor.Read(*this);
    if (named) {
        HRESULT hr = Leave();
        if (FAILED(hr)) return hr;
    }
    return result;
}

std::unique_ptr<XmlReader> XmlReader::Clone() {
    CriticalSectionLock lock(ModuleCriticalSection());
    return std::unique_ptr<XmlReader>(new (std::nothrow) XmlReader(*this));
}
