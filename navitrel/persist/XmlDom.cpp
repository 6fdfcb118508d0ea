#include "persist/XmlDom.h"

#include <cwchar>

UniqueBstr MakeXmlBstr(const wchar_t* text) {
    if (!text) text = L"";
    const size_t length = std::wcslen(text);
    UniqueBstr result;
    if (length <= 0x7FFFFFF0u) *result.Put() = ::SysAllocStringLen(text, static_cast<UINT>(length));
    if (!result.Get()) throw XmlError(E_OUTOFMEMORY);
    return result;
}

ComPtr<IXMLDOMDocument> CreateXmlDocument() {
    ComPtr<IXMLDOMDocument> document;
    HRESULT hr = ::CoCreateInstance(kDomDocumentClsid, nullptr, CLSCTX_INPROC_SERVER,
                                    __uuidof(IXMLDOMDocument), document.PutVoid());
    if (FAILED(hr)) throw XmlError(hr);
    if (!document) throw XmlError(E_NOINTERFACE);
    // Texts keep their whitespace; this must be set before a load.
    document->put_preserveWhiteSpace(VARIANT_TRUE);
    return document;
}
