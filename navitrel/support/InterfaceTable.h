// QueryInterface from a table of interfaces: the first entry also answers IID_IUnknown.
#pragma once

#include <windows.h>
#include <unknwn.h>
#include <cstddef>

struct InterfaceEntry {
    const IID* iid;
    // Offset of the interface's vtable pointer inside the object.
    std::ptrdiff_t offset;
};

// Offset of interface Itf in class Class (Class must derive from Itf).
template <class Class, class Itf>
std::ptrdiff_t InterfaceOffset() noexcept {
    // Any non-null address works for the pointer arithmetic.
    Class* object = reinterpret_cast<Class*>(0x1000);
    return reinterpret_cast<char*>(static_cast<Itf*>(object)) - reinterpret_cast<char*>(object);
}

// A class's table of interfaces with its length, which follows from the
// table itself:
//   const InterfaceEntry kFooInterfaces[] = {INTERFACE_ENTRY(Foo, IFoo), ...};
//   const InterfaceTable Foo::kInterfaces{kFooInterfaces};
struct InterfaceTable {
    template <size_t N>
    constexpr InterfaceTable(const InterfaceEntry (&table)[N]) noexcept : entries(table), count(N) {}
    const InterfaceEntry* entries;
    size_t count;
};

#define INTERFACE_ENTRY(Class, Itf) { &__uuidof(Itf), InterfaceOffset<Class, Itf>() }
#define INTERFACE_ENTRY_IID(Class, iidValue, Itf) { &(iidValue), InterfaceOffset<Class, Itf>() }

// Looks riid up in table (count entries) of object; AddRefs what it hands out.
inline HRESULT QueryInterfaceFromTable(void* object, const InterfaceEntry* table, size_t count,
                                       REFIID riid, void** ppv) noexcept {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (count == 0) return E_NOINTERFACE;
    for (size_t i = 0; i < count; ++i) {
        if (IsEqualIID(riid, *table[i].iid) || (i == 0 && IsEqualIID(riid, IID_IUnknown))) {
            IUnknown* itf = reinterpret_cast<IUnknown*>(static_cast<char*>(object) + table[i].offset);
            itf->AddRef();
            *ppv = itf;
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}
