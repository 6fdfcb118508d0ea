// The module's class objects, its lock count and the COM identity of both classes.
#include <windows.h>
#include <docobj.h>
#include <ocidl.h>
#include <shobjidl.h>
#include <gtest/gtest.h>
#include <vector>

#include "ServerModule.h"
#include "support/ComPtr.h"
#include "support/Handles.h"
#include "support/TestSupport.h"

using namespace servertest;
using testsupport::kBandClsid;
using testsupport::kLoaderClsid;

namespace {

// A class identifier the server does not serve. The refusal test asks for it and expects
// CLASS_E_CLASSNOTAVAILABLE with the out pointer cleared.
const CLSID kNotServed = {0x0badc0de, 0x1234, 0x5678, {0x9a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x78}};
// An interface only the outer object of an aggregate answers.
const IID kIID_OuterOnly = {0x6f1d0a2e, 0x3c4b, 0x4a59, {0x8e, 0x7d, 0x10, 0x22, 0x33, 0x44, 0x55, 0x66}};

// An object that aggregates one inner object.
class OuterObject final : public IUnknown {
public:
    // Answers IUnknown and the outer-only interface itself. Every other request goes to the inner
    // object, and its result, failure included, is returned unchanged. With no inner object yet,
    // the answer is E_NOINTERFACE.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, kIID_OuterOnly)) {
            *ppv = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        // This delegation lets the aggregation test reach kIID_OuterOnly from an interface
        // obtained through the inner object, which proves the inner object forwards queries to its
        // outer unknown.
        return inner.Get() ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
    }
    // The reference methods only count and never delete, because the object lives on the stack.
    // The aggregation test reads refs directly to see how many references the inner object's
    // interfaces hold on the outer one.
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }

    // Starts at 1 for the test's own stack reference. A balanced aggregate therefore leaves it at
    // 1.
    ULONG refs = 1;  // lives on the stack
    // Receives the inner, non-delegating unknown from CreateInstance. It must be reset before the
    // object leaves scope, and the test does this with Reset.
    ComPtr<IUnknown> inner;
};

// Each test gets a fresh ServerModule. SetUp stops the test at once if the module did not load, so
// no later call runs against an unloaded server.
class ClassObjects : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.Loaded()); }
    ServerModule server_;
};

// The temporary reference taken by QueryInterface is released when unknown goes out of scope. The
// returned pointer stays valid only while object keeps the identity alive, so it is fit for
// comparing identities and not for calling through.
IUnknown* Identity(IUnknown* object) {
    ComPtr<IUnknown> unknown;
    object->QueryInterface(IID_IUnknown, unknown.PutVoid());
    return unknown.Get();  // still referenced by object
}

}  // namespace

TEST_F(ClassObjects, EachServedClassHasOneCachedClassFactory) {
    for (const CLSID& clsid : {kBandClsid, kLoaderClsid}) {
        ComPtr<IClassFactory> first;
        ComPtr<IClassFactory> second;
        ASSERT_EQ(server_.GetClassObject(clsid, IID_IClassFactory, first.PutVoid()), S_OK);
        ASSERT_EQ(server_.GetClassObject(clsid, IID_IClassFactory, second.PutVoid()), S_OK);
        // Two requests for the same class must give the same pointer. This shows the factory is
        // cached and not made anew on each call.
        EXPECT_EQ(first.Get(), second.Get());
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(server_.GetClassObject(clsid, IID_IUnknown, unknown.PutVoid()), S_OK);
        // Asking for IUnknown directly must give the factory's own identity, so both answers
        // belong to one object.
        EXPECT_EQ(Identity(first.Get()), unknown.Get());
    }
    ComPtr<IClassFactory> band;
    ComPtr<IClassFactory> loader;
    server_.GetClassObject(kBandClsid, IID_IClassFactory, band.PutVoid());
    server_.GetClassObject(kLoaderClsid, IID_IClassFactory, loader.PutVoid());
    // The two classes must not share a factory.
    EXPECT_NE(band.Get(), loader.Get());
}

TEST_F(ClassObjects, RefusesUnservedClassesAndNullOutPointers) {
    // Seeded with a non-null value so the check below can tell that a failing call writes nullptr,
    // instead of leaving the pointer as it was.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(server_.GetClassObject(kNotServed, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(server_.GetClassObject(kBandClsid, IID_IClassFactory, nullptr), E_POINTER);
    out = reinterpret_cast<void*>(1);
    // The class is served but its factory lacks the interface. The expected result is
    // E_NOINTERFACE, so a failed class lookup and a failed interface lookup stay distinguishable.
    EXPECT_EQ(server_.GetClassObject(kBandClsid, IID_IPersist, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(server_.GetClassObject(kLoaderClsid, IID_IClassFactory, factory.PutVoid()), S_OK);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(ClassObjects, CanUnloadOnlyWithoutInstancesLocksOrHeldClassObjects) {
    // A fresh module has no instances, no locks and no outside references to its class objects.
    EXPECT_EQ(server_.CanUnloadNow(), S_OK);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(server_.GetClassObject(kBandClsid, IID_IClassFactory, factory.PutVoid()), S_OK);
    // Holding the factory alone blocks unloading. The module's own reference to its cached factory
    // does not count.
    EXPECT_EQ(server_.CanUnloadNow(), S_FALSE);  // a reference beyond the module's own

    ComPtr<IUnknown> band;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, band.PutVoid()), S_OK);
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    // Once the factory is released, the instance and the lock remain. The next two checks show
    // that each one keeps the module loaded on its own.
    factory.Reset();
    EXPECT_EQ(server_.CanUnloadNow(), S_FALSE);  // instance and lock
    band.Reset();
    EXPECT_EQ(server_.CanUnloadNow(), S_FALSE);  // lock
    // The factory is fetched again only to undo the lock. It is released before the last check, so
    // nothing else is left holding the module.
    ASSERT_EQ(server_.GetClassObject(kBandClsid, IID_IClassFactory, factory.PutVoid()), S_OK);
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    factory.Reset();
    EXPECT_EQ(server_.CanUnloadNow(), S_OK);

    ComPtr<IUnknown> loader;
    // An instance made through the module's CreateInstance blocks unloading the same way as one
    // made through a factory.
    ASSERT_EQ(server_.CreateInstance(kLoaderClsid, nullptr, IID_IUnknown, loader.PutVoid()), S_OK);
    EXPECT_EQ(server_.CanUnloadNow(), S_FALSE);
    loader.Reset();
    EXPECT_EQ(server_.CanUnloadNow(), S_OK);
}

// An unlock without a lock to match changes nothing: it neither takes the
// count below zero (after which the module could never unload) nor takes away
// the lock a live instance holds.
TEST_F(ClassObjects, UnbalancedLockServerFalseIsIgnored) {
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(server_.GetClassObject(kLoaderClsid, IID_IClassFactory, factory.PutVoid()), S_OK);
    // Two unlocks with no matching lock. Each one still returns S_OK.
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    // If the unlocks had taken the count below zero, this lock would only bring it back to a
    // negative value, and CanUnloadNow would answer S_OK. S_FALSE below shows the count is exactly
    // one.
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    factory.Reset();
    EXPECT_EQ(server_.CanUnloadNow(), S_FALSE);  // the one lock still counts

    ASSERT_EQ(server_.GetClassObject(kLoaderClsid, IID_IClassFactory, factory.PutVoid()), S_OK);
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    factory.Reset();
    EXPECT_EQ(server_.CanUnloadNow(), S_OK);

    ComPtr<IUnknown> loader;
    ASSERT_EQ(server_.CreateInstance(kLoaderClsid, nullptr, IID_IUnknown, loader.PutVoid()), S_OK);
    ASSERT_EQ(server_.GetClassObject(kBandClsid, IID_IClassFactory, factory.PutVoid()), S_OK);
    // An unmatched unlock through the band's factory must not cancel the hold that the live loader
    // instance has.
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    factory.Reset();
    EXPECT_EQ(server_.CanUnloadNow(), S_FALSE);  // the instance still lives
    loader.Reset();
    EXPECT_EQ(server_.CanUnloadNow(), S_OK);
}

TEST_F(ClassObjects, AggregationGivesTheInnerUnknownOnlyAndDelegatesToTheOuter) {
    for (const CLSID& clsid : {kBandClsid, kLoaderClsid}) {
        SCOPED_TRACE(testsupport::GuidText(clsid).c_str());
        OuterObject outer;
        void* out = reinterpret_cast<void*>(1);
        // When an outer object is given, any interface other than IUnknown is refused. The refused
        // attempt must leave nothing alive, which the CanUnloadNow check confirms.
        EXPECT_EQ(server_.CreateInstance(clsid, &outer, IID_IObjectWithSite, &out), CLASS_E_NOAGGREGATION);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(server_.CanUnloadNow(), S_OK);

        // The inner unknown holds no reference on the outer object, so refs stays at 1.
        ASSERT_EQ(server_.CreateInstance(clsid, &outer, IID_IUnknown, outer.inner.PutVoid()), S_OK);
        EXPECT_EQ(outer.refs, 1u);
        EXPECT_EQ(server_.CanUnloadNow(), S_FALSE);

        // Interfaces of the inner object count on and answer for the outer one.
        ComPtr<IObjectWithSite> site;
        ASSERT_EQ(outer.inner->QueryInterface(IID_IObjectWithSite, site.PutVoid()), S_OK);
        // An inner interface other than the unknown forwards AddRef to the outer object. refs
        // rises to 2 here and falls back to 1 once site and outerOnly are released.
        EXPECT_EQ(outer.refs, 2u);
        // The interface's IUnknown query reaches OuterObject, so the aggregate's identity is the
        // outer object.
        EXPECT_EQ(Identity(site.Get()), static_cast<IUnknown*>(&outer));
        ComPtr<IUnknown> outerOnly;
        EXPECT_EQ(site->QueryInterface(kIID_OuterOnly, outerOnly.PutVoid()), S_OK);
        outerOnly.Reset();
        site.Reset();
        EXPECT_EQ(outer.refs, 1u);

        // The inner unknown answers IUnknown with itself.
        ComPtr<IUnknown> inner;
        ASSERT_EQ(outer.inner->QueryInterface(IID_IUnknown, inner.PutVoid()), S_OK);
        // Only the non-delegating unknown answers IUnknown with itself rather than with the outer
        // object.
        EXPECT_EQ(inner.Get(), outer.inner.Get());
        inner.Reset();
        // This drops the last reference to the inner object, after which nothing holds the module.
        outer.inner.Reset();
        EXPECT_EQ(server_.CanUnloadNow(), S_OK);
    }
}

TEST_F(ClassObjects, AFailedInterfaceRequestDestroysTheNewInstance) {
    for (const CLSID& clsid : {kBandClsid, kLoaderClsid}) {
        void* out = reinterpret_cast<void*>(1);
        // Neither class answers IOleCommandTarget. The instance made for the call must be
        // destroyed; if it leaked, CanUnloadNow would return S_FALSE.
        EXPECT_EQ(server_.CreateInstance(clsid, nullptr, IID_IOleCommandTarget, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(server_.CanUnloadNow(), S_OK);
    }
}

TEST_F(ClassObjects, EachClassAnswersExactlyItsInterfaceTable) {
    // For each class, the interfaces QueryInterface must answer and those it must refuse. Each
    // refused list includes interfaces of the other class, which keeps the two tables apart.
    const struct {
        CLSID clsid;
        std::vector<IID> answered;
        std::vector<IID> refused;
    } classes[] = {
        {kBandClsid,
         {kIID_IRailstrip, IID_IDispatch, IID_IObjectWithSite, IID_IOleWindow, IID_IPersist, IID_IPersistStream,
          IID_IDockingWindow, IID_IDeskBand, IID_IDropTarget, IID_IInputObject},
         {IID_IOleCommandTarget, IID_IPersistStreamInit, IID_IClassFactory, kIID_ILoader}},
        {kLoaderClsid,
         {kIID_ILoader, IID_IDispatch, IID_IObjectWithSite},
         {IID_IOleWindow, IID_IDeskBand, IID_IPersist, IID_IOleCommandTarget, kIID_IRailstrip}},
    };
    for (const auto& served : classes) {
        ComPtr<IUnknown> object;
        ASSERT_EQ(server_.CreateInstance(served.clsid, nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        ComPtr<IUnknown> first;
        // The first answered interface must come back as the very IUnknown pointer, because it
        // sits first in the class's table and so serves as the identity.
        ASSERT_EQ(object->QueryInterface(served.answered.front(), first.PutVoid()), S_OK);
        EXPECT_EQ(object.Get(), first.Get());  // IUnknown is the first entry
        for (const IID& iid : served.answered) {
            ComPtr<IUnknown> itf;
            EXPECT_EQ(object->QueryInterface(iid, itf.PutVoid()), S_OK) << testsupport::GuidText(iid).c_str();
            // Guards against dereferencing null when the query failed, a failure the EXPECT above
            // has already reported.
            if (itf) {
                // Every answered interface must lead back to the same identity.
                EXPECT_EQ(Identity(itf.Get()), object.Get());
            }
        }
        for (const IID& iid : served.refused) {
            void* out = reinterpret_cast<void*>(1);
            EXPECT_EQ(object->QueryInterface(iid, &out), E_NOINTERFACE) << testsupport::GuidText(iid).c_str();
            EXPECT_EQ(out, nullptr);
        }
        // A null out pointer is refused before any interface lookup.
        EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    }
}

TEST_F(ClassObjects, DispatchComesFromTheEmbeddedTypeLibrary) {
    const struct {
        CLSID clsid;
        IID dual;
    } classes[] = {{kBandClsid, kIID_IRailstrip}, {kLoaderClsid, kIID_ILoader}};
    for (const auto& served : classes) {
        ComPtr<IDispatch> dispatch;
        ASSERT_EQ(server_.CreateInstance(served.clsid, nullptr, IID_IDispatch, dispatch.PutVoid()), S_OK);
        UINT count = 0;
        EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
        // Each dispatch object offers exactly one type info, at index 0.
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(dispatch->GetTypeInfoCount(nullptr), E_POINTER);

        ComPtr<ITypeInfo> info;
        ASSERT_EQ(dispatch->GetTypeInfo(0, 0, info.Put()), S_OK);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
        // That type info must describe the class's dual interface.
        EXPECT_TRUE(IsEqualGUID(attributes->guid, served.dual));
        info->ReleaseTypeAttr(attributes);
        // Index 1 lies past the single type info.
        EXPECT_EQ(dispatch->GetTypeInfo(1, 0, info.Put()), DISP_E_BADINDEX);

        // The dual interfaces declare no members: no name resolves, no call lands.
        wchar_t name[] = L"Anything";
        LPOLESTR names[] = {name};
        DISPID id = 0;
        // IID_NULL and a single name. The member lookup fails because the interface declares no
        // members.
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
        DISPPARAMS none = {};
        UniqueVariant result;
        EXPECT_EQ(dispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, result.Get(), nullptr, nullptr),
                  DISP_E_MEMBERNOTFOUND);
    }
}
