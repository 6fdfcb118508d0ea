// The platform XML DOM (MSXML through COM) as the XML layer uses it: the
// document class, the interface identities and the small conversions shared by
// the writer and the reader.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <msxml2.h>
#include <exception>

#include "support/ComPtr.h"
#include "support/Handles.h"

__CRT_UUID_DECL(IXMLDOMNode, 0x2933bf80, 0x7b36, 0x11d2, 0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60)
__CRT_UUID_DECL(IXMLDOMDocument, 0x2933bf81, 0x7b36, 0x11d2, 0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60)
__CRT_UUID_DECL(IXMLDOMNodeList, 0x2933bf82, 0x7b36, 0x11d2, 0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60)
__CRT_UUID_DECL(IXMLDOMElement, 0x2933bf86, 0x7b36, 0x11d2, 0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60)
__CRT_UUID_DECL(IXMLDOMDocumentType, 0x2933bf8b, 0x7b36, 0x11d2, 0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60)
__CRT_UUID_DECL(IXMLDOMDocument2, 0x2933bf95, 0x7b36, 0x11d2, 0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60)

// DOMDocument {2933BF90-7B36-11D2-B20E-00C04F983E60}, the version-independent
// document class.
constexpr CLSID kDomDocumentClsid = {
    0x2933bf90, 0x7b36, 0x11d2, {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// Raised by the writer's and the reader's constructors when the DOM cannot be
// had or the document cannot be made, and by any operation that runs out of
// memory for a BSTR (E_OUTOFMEMORY). Whoever makes a writer or a reader
// catches it before a COM method or window procedure returns.
class XmlError : public std::exception {
public:
    explicit XmlError(HRESULT hr) noexcept : hr_(hr) {}
    HRESULT Result() const noexcept { return hr_; }
    const char* what() const noexcept override { return "XML document error"; }

private:
    HRESULT hr_;
};

// A new BSTR copy of text (null reads as empty); raises XmlError(E_OUTOFMEMORY).
UniqueBstr MakeXmlBstr(const wchar_t* text);

// A new DOMDocument, made in this process only (never a local or remote
// server), with preserveWhiteSpace on; raises XmlError on failure.
ComPtr<IXMLDOMDocument> CreateXmlDocument();
