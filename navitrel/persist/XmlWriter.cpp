#include "persist/XmlWriter.h"

#include <string>

#include "persist/AtomicFileSave.h"
#include "persist/XmlVisitor.h"

namespace {

const wchar_t kRootElement[] = L"Navitrel";

// createNode(NODE_ELEMENT, name, no namespace) on the document.
HRESULT CreateElementNode(IXMLDOMDocument* document, const wchar_t* name, ComPtr<IXMLDOMNode>& node) {
    UniqueVariant type;
    type.Get()->vt = VT_I4;
    type.Get()->lVal = NODE_ELEMENT;
    UniqueBstr bstrName = MakeXmlBstr(name);
    UniqueBstr noNamespace = MakeXmlBstr(L"");
    return document->createNode(*type.Get(), bstrName.Get(), noNamespace.Get(), node.Put());
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// text with every character that XML 1.0 cannot carry replaced by U+FFFD: the
// C0 controls other than tab, line feed and carriage return, U+FFFE, U+FFFF
// and surrogates that are not part of a pair. A file holding one of them
// would not load again, and the bar would lose everything in it.
std::wstring XmlSafeText(const wchar_t* text) {
    std::wstring safe = text ? text : L"";
    for (size_t i = 0; i < safe.size(); ++i) {
        const wchar_t c = safe[i];
        if (IsHighSurrogate(c) && i + 1 < safe.size() && IsLowSurrogate(safe[i + 1])) {
            ++i;  // a pair: one character beyond the basic plane
            continue;
        }
        const bool control = c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r';
        if (control || c == 0xFFFE || c == 0xFFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) {
            safe[i] = 0xFFFD;
        }
    }
    return safe;
}

}  // namespace

XmlWriter::XmlWriter() : document_(CreateXmlDocument()) {
    ComPtr<IXMLDOMNode> root;
    HRESULT hr = CreateElementNode(document_.Get(), kRootElement, root);
    if (FAILED(hr) || !root) throw XmlError(FAILED(hr) ? hr : E_FAIL);
    hr = document_->appendChild(root.Get(), cursor_.Put());
    if (FAILED(hr) || !cursor_) throw XmlError(FAILED(hr) ? hr : E_FAIL);
}

XmlWriter::~XmlWriter() = default;

HRESULT XmlWriter::BeginElement(const wchar_t* name) {
    ComPtr<IXMLDOMNode> node;
    HRESULT hr = CreateElementNode(document_.Get(), name, node);
    if (FAILED(hr)) return hr;
    if (!node) return E_FAIL;
    ComPtr<IXMLDOMNode> appended;
    hr = cursor_->appendChild(node.Get(), appended.Put());
    if (FAILED(hr)) return hr;
    if (!appended) return E_FAIL;
    cursor_ = std::move(appended);
    return hr;
}

HRESULT XmlWriter::EndElement() {
    ComPtr<IXMLDOMNode> parent;
    HRESULT hr = cursor_->get_parentNode(parent.Put());
    if (FAILED(hr)) return hr;
    // The document node has no parent (S_FALSE): the cursor stays.
    if (!parent) return E_FAIL;
    cursor_ = std::move(parent);
    return hr;
}

HRESULT XmlWriter::AddValue(const wchar_t* text, const wchar_t* name) {
    UniqueBstr bstrName = MakeXmlBstr(name);
    UniqueBstr bstrText = MakeXmlBstr(XmlSafeText(text).c_str());
    ComPtr<IXMLDOMElement> element;
    HRESULT hr = document_->createElement(bstrName.Get(), element.Put());
    if (FAILED(hr)) return hr;
    if (!element) return E_FAIL;
    hr = element->put_text(bstrText.Get());
    if (FAILED(hr)) return hr;
    ComPtr<IXMLDOMNode> appended;
    return cursor_->appendChild(element.Get(), appended.Put());
}

HRESULT XmlWriter::VisitChild(XmlVisitor& visitor, const wchar_t* name) {
    const bool named = name && *name;
    if (named) {
        HRESULT hr = BeginElement(name);
        if (FAILED(hr)) return hr;
    }
    HRESULT result = visitor.Write(*this);
    if (named) {
        HRESULT hr = EndElement();
        if (FAILED(hr)) return hr;
    }
    return result;
}

HRESULT XmlWriter::Save(const wchar_t* path) {
    if (!path || !*path) return E_INVALIDARG;
    AtomicFileSave file(path);
    HRESULT hr = file.Begin();
    if (FAILED(hr)) return hr;
    UniqueVariant destination;
    destination.Get()->vt = VT_BSTR;
    destination.Get()->bstrVal = MakeXmlBstr(file.TempPath()).Release();
    hr = document_->save(*destination.Get());
    if (FAILED(hr)) return hr;
    return file.Commit();
}
