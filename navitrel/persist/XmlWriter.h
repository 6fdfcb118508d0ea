// Builds a new XML document below the root element "Navitrel" and saves it.
//
// The cursor is the element under which the next element goes: BeginElement
// moves it down into the new element, EndElement back up; AddValue appends a
// text element and leaves it where it is. Every operation that fails leaves
// the cursor where it was. Values are element texts; there are no attributes.
#pragma once

#include <windows.h>

#include "persist/XmlDom.h"

class XmlVisitor;

class XmlWriter {
public:
    // Makes the document and its root; raises XmlError when it cannot.
    XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    // Appends <name>text</name> under the cursor. Characters that XML 1.0
    // cannot carry (C0 controls but tab, line feed and carriage return;
    // U+FFFE, U+FFFF; unpaired surrogates) are written as U+FFFD, so that the
    // file always reads back. The first failing DOM call's result is returned
    // and nothing is appended.
    virtual HRESULT AddValue(const wchar_t* text, const wchar_t* name);
    // BeginElement(name), visitor.Write(*this), EndElement(); an empty name
    // writes the visitor right under the cursor.
    virtual HRESULT VisitChild(XmlVisitor& visitor, const wchar_t* name);
    virtual ~XmlWriter();

    // Appends a new element under the cursor and moves the cursor into it.
    HRESULT BeginElement(const wchar_t* name);
    // Moves the cursor to its parent; E_FAIL when it has none.
    HRESULT EndElement();
    // Writes the document to path (UTF-8, no declaration, no indentation).
    // The old file is replaced only by a complete new one (AtomicFileSave): a
    // failure leaves it as it was, or, when the replace failed half-way and
    // the old file could not be put back, leaves the new one in its
    // temporary file beside it; never neither.
    HRESULT Save(const wchar_t* path);

private:
    ComPtr<IXMLDOMDocument> document_;
    ComPtr<IXMLDOMNode> cursor_;
};
