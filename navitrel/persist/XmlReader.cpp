#include "persist/XmlReader.h"

#include <new>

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

// selectSingleNode(name) on node: S_OK with the node, E_FAIL when there is
// none, or the call's failure.
HRESULT FindChild(IXMLDOMNode* node, const wchar_t* name, ComPtr<IXMLDOMNode>& found) {
    UniqueBstr query = MakeXmlBstr(name);
    HRESULT hr = node->selectSingleNode(query.Get(), found.Put());
    if (FAILED(hr)) return hr;
    return found ? S_OK : E_FAIL;
}

}  // namespace

XmlReader::XmlReader(const wchar_t* path) : document_(CreateXmlDocument()) {
    RestrictToPlainData(document_.Get());
    UniqueVariant source;
    source.Get()->vt = VT_BSTR;
    source.Get()->bstrVal = MakeXmlBstr(path).Release();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // A missing or malformed file answers S_FALSE and leaves the document empty.
    HRESULT hr = document_->load(*source.Get(), &loaded);
    if (FAILED(hr)) throw XmlError(hr);
    UniqueBstr root = MakeXmlBstr(kRootElement);
    hr = document_->selectSingleNode(root.Get(), cursor_.Put());
    if (FAILED(hr)) throw XmlError(hr);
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
