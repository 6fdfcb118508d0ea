// Loads an XML document and walks it by element name.
//
// The cursor is the element whose children are looked at; it starts on the
// root element "Navitrel" and is none when the file is missing, not XML or
// has another root, and then every look-up gives E_FAIL. A key or group is
// the first child element of that name; values are the whole element text.
// Every operation that fails leaves the cursor where it was.
//
// The file is parsed as plain data: a file that carries a document type
// declaration is refused (no cursor) before it reaches the parser, no
// external entities are resolved and nothing is validated.
#pragma once

#include <windows.h>
#include <memory>
#include <string>
#include <vector>

#include "persist/XmlDom.h"

class XmlVisitor;

class XmlReader {
public:
    // Loads path; raises XmlError when the DOM fails (a missing or malformed
    // file is no such failure: it just leaves no cursor).
    explicit XmlReader(const wchar_t* path);
    XmlReader& operator=(const XmlReader&) = delete;

    // The text of the cursor's first child element name. out is written only
    // on S_OK. The cursor does not move.
    virtual HRESULT ReadValue(std::wstring& out, const wchar_t* name);
    // Enter(name), visitor.Read(*this), Leave(); an empty name reads the
    // visitor right at the cursor.
    virtual HRESULT VisitChild(XmlVisitor& visitor, const wchar_t* name);
    // A second reader on the same document, cursor and item list; null when
    // memory is short.
    virtual std::unique_ptr<XmlReader> Clone();
    virtual ~XmlReader();

    // Whether the file was read as a document with the root element (before
    // any cursor move: whether the cursor is on the root).
    bool Loaded() const noexcept { return cursor_.Get() != nullptr; }
    // Moves the cursor to its first child element name; E_FAIL when there is none.
    HRESULT Enter(const wchar_t* name);
    // Moves the cursor to its parent; E_FAIL when it has none.
    HRESULT Leave();
    // The names of the cursor's child elements, in document order.
    HRESULT ChildNames(std::vector<std::wstring>& names);
    // Makes the cursor's child elements "Item", in document order, the item list.
    HRESULT SelectItems();
    // Entries of the item list (0 when there is none).
    long ItemCount() const;
    // Moves the cursor to entry index of the item list; false (cursor kept)
    // when there is no such entry.
    bool SelectItem(long index);

private:
    XmlReader(const XmlReader& source) noexcept;

    ComPtr<IXMLDOMDocument> document_;
    ComPtr<IXMLDOMNode> cursor_;
    ComPtr<IXMLDOMNodeList> items_;
};
