// An object that can read itself from an XmlReader and write itself to an
// XmlWriter, for XmlReader::VisitChild and XmlWriter::VisitChild.
#pragma once

#include <windows.h>

class XmlReader;
class XmlWriter;

class XmlVisitor {
public:
    virtual HRESULT Read(XmlReader& reader) = 0;
    virtual HRESULT Write(XmlWriter& writer) = 0;

protected:
    XmlVisitor() = default;
    XmlVisitor(const XmlVisitor&) = default;
    XmlVisitor& operator=(const XmlVisitor&) = default;
    ~XmlVisitor() = default;
};
