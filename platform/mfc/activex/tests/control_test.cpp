/*
 * Drives the swatch control through the OLE interfaces a container would use, from extents and
 * drawing to advise sinks, type information, property pages and quick activation. The fixture
 * makes a fresh control for each test, and the tests query it for the further interfaces they
 * need. Where notifications matter, a test puts the background colour through IDispatch and then
 * looks at what small COM sink objects recorded. Sinks are held by one smart pointer of the test,
 * so a reference count of 1 at the end shows that the control has let them go.
 */
#include "swatch.h"

#include <com/typeinfo_object.h>

#include <gtest/gtest.h>
#include <vogtesting/com.h>

namespace {

class ControlBase : public ::testing::Test {
protected:
    // ASSERT_EQ returns from SetUp on failure, and the test framework then skips the test body, so
    // the tests can use the three pointers without checking them.
    void SetUp() override
    {
        ASSERT_EQ(CComObject<CSwatch>::CreateInstance(&swatch_), S_OK);
        // CreateInstance hands back an object with a reference count of zero. This assignment
        // takes the first reference and so has to come before anything that could add and release
        // one, which would destroy the control.
        hold_ = static_cast<ISwatch*>(swatch_);
        ASSERT_EQ(hold_.QueryInterface(&object_), S_OK);
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the smart
    // pointers below must release the control before this scope ends.
    vogtesting::ComScope com_;
    // Not counted. It stays valid only while hold_ or object_ keeps the control alive, and gives
    // the tests access to members that no interface exposes.
    CComObject<CSwatch>* swatch_ = nullptr;
    CComPtr<IDispatch> hold_;
    CComPtr<IOleObject> object_;
};

TEST_F(ControlBase, TheExtentIsInHimetricForTheContentAspectOnly)
{
    // 16 pixels at 96 to the inch are 16 * 2540 / 96 = 423.3 hundredths of a millimetre.
    SIZEL size{};
    ASSERT_EQ(object_->GetExtent(DVASPECT_CONTENT, &size), S_OK);
    EXPECT_EQ(size.cx, 423);
    EXPECT_EQ(size.cy, 423);
    // Only the content aspect has an extent, so reading it, setting it and asking for the status
    // must all refuse the others with the same error.
    for (DWORD aspect : {DVASPECT_THUMBNAIL, DVASPECT_ICON, DVASPECT_DOCPRINT}) {
        SCOPED_TRACE(aspect);
        EXPECT_EQ(object_->GetExtent(aspect, &size), DV_E_DVASPECT);
        EXPECT_EQ(object_->SetExtent(aspect, &size), DV_E_DVASPECT);
        DWORD status = 0;
        EXPECT_EQ(object_->GetMiscStatus(aspect, &status), DV_E_DVASPECT);
    }

    SIZEL wider{1000, 423};
    // Only the width differs from the first extent, so the 1000 read back below can only come from
    // this call. The extent is part of the saved state, hence the dirty flag.
    ASSERT_EQ(object_->SetExtent(DVASPECT_CONTENT, &wider), S_OK);
    EXPECT_EQ(swatch_->GetDirty(), TRUE);
    // IViewObject2 has its own GetExtent, which must report the size set through IOleObject. The
    // -1 is the index that stands for the whole content.
    CComQIPtr<IViewObject2> view(object_.p);
    ASSERT_EQ(view->GetExtent(DVASPECT_CONTENT, -1, &size), S_OK);
    EXPECT_EQ(size.cx, 1000);

    // A control that sizes itself keeps its own extent.
    swatch_->m_bAutoSize = TRUE;
    SIZEL other{500, 500};
    EXPECT_EQ(object_->SetExtent(DVASPECT_CONTENT, &other), E_FAIL);
    ASSERT_EQ(object_->GetExtent(DVASPECT_CONTENT, &size), S_OK);
    EXPECT_EQ(size.cx, 1000);
}

TEST_F(ControlBase, TheViewDrawsTheContentIntoADeviceContext)
{
    // A new memory device context holds a one by one monochrome bitmap, so a 32-bit bitmap is
    // selected before drawing. It is created without initial bits, and the white fill gives the
    // pixels outside the control a known value.
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(32, 32, 1, 32, nullptr));
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 32, 32, RGB(255, 255, 255));
    CComQIPtr<IViewObjectEx> view(object_.p);
    // Right and bottom are exclusive: 8 to 24 covers pixels 8 to 23, which is why (23, 23) must be
    // painted and (24, 24) must still be white.
    RECTL bounds{8, 8, 24, 24};
    // A system colour is translated from the palette.
    swatch_->color = 0x80000000 | COLOR_HIGHLIGHT;
    ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, dc.GetSafeHdc(), &bounds), S_OK);
    EXPECT_EQ(dc.GetPixel(8, 8), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(dc.GetPixel(23, 23), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(dc.GetPixel(7, 7), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(24, 24), RGB(255, 255, 255));
    EXPECT_EQ(view->Draw(DVASPECT_ICON, -1, dc.GetSafeHdc(), &bounds), DV_E_DVASPECT);
    // Out of place there is no position to draw at but the one given.
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, dc.GetSafeHdc(), nullptr), E_INVALIDARG);

    // The hit test follows the same half-open rule as drawing: x = 8 is the first column inside, x
    // = 24 the first one outside.
    RECT place{8, 8, 24, 24};
    DWORD hit = 0;
    ASSERT_EQ(view->QueryHitPoint(DVASPECT_CONTENT, &place, POINT{8, 8}, 0, &hit), S_OK);
    EXPECT_EQ(hit, HITRESULT_HIT);
    ASSERT_EQ(view->QueryHitPoint(DVASPECT_CONTENT, &place, POINT{24, 8}, 0, &hit), S_OK);
    EXPECT_EQ(hit, HITRESULT_OUTSIDE);
}

// Told of view changes while the control is not in place.
class CViewSink : public CComObjectRootEx<CComSingleThreadModel>, public IAdviseSink {
public:
    BEGIN_COM_MAP(CViewSink)
    COM_INTERFACE_ENTRY(IAdviseSink)
    END_COM_MAP()
    void OnDataChange() override { ++dataChanges; }
    // Keeps each aspect in order of arrival, so a test can check both how often the sink was
    // called and for what.
    void OnViewChange(DWORD aspect, LONG) override { changes.push_back(aspect); }
    void OnClose() override { ++closes; }
    std::vector<DWORD> changes;
    int closes = 0;
    int dataChanges = 0;
};

TEST_F(ControlBase, ViewChangesAndTheCloseReachTheirSinksWhichTheCloseLetsGo)
{
    CComObject<CViewSink>* sink = nullptr;
    ASSERT_EQ(CComObject<CViewSink>::CreateInstance(&sink), S_OK);
    // This is the sink's first reference and the only one the test owns. The count at the end
    // relies on that.
    CComPtr<IAdviseSink> hold(sink);
    CComQIPtr<IViewObject> view(object_.p);
    // The same sink is registered twice, for view changes here and for the close notice through
    // Advise below. Only Advise gives a cookie.
    ASSERT_EQ(view->SetAdvise(DVASPECT_CONTENT, 0, sink), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(object_->Advise(sink, &cookie), S_OK);
    // The cast to ULONG makes the variant a VT_UI4, the member of the union in which a colour
    // travels.
    CComVariant blue(static_cast<ULONG>(RGB(0, 0, 255)));
    ASSERT_EQ(com::InvokeDispatch(hold_, DISPID_BACKCOLOR, DISPATCH_PROPERTYPUT, &blue, 1, nullptr), S_OK);
    // One put must give exactly one entry, although the sink is registered in two places.
    EXPECT_EQ(sink->changes, std::vector<DWORD>{DVASPECT_CONTENT});
    EXPECT_EQ(object_->Unadvise(cookie + 1), OLE_E_NOCONNECTION);

    ASSERT_EQ(object_->Close(OLECLOSE_NOSAVE), S_OK);
    EXPECT_EQ(sink->closes, 1);
    // A COM count can only be read from what Release returns. AddRef makes it 2 and Release brings
    // it back to 1 if hold is the sole owner; a registration left in the control would show as 2.
    hold->AddRef();
    EXPECT_EQ(hold->Release(), 1u);
    EXPECT_EQ(object_->Unadvise(cookie), OLE_E_NOCONNECTION);
}

TEST_F(ControlBase, ClassInformationNamesTheEventInterface)
{
    CComQIPtr<IProvideClassInfo2> info(object_.p);
    ASSERT_TRUE(info);
    GUID events{};
    ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK);
    EXPECT_EQ(events, DIID__SwatchEvents);
    // Zero is not a GUID kind, so it is refused as a bad argument.
    EXPECT_EQ(info->GetGUID(0, &events), E_INVALIDARG);
    CLSID clsid{};
    ASSERT_EQ(object_->GetUserClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Swatch);
    DWORD status = 0;
    ASSERT_EQ(object_->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    EXPECT_EQ(status, OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST);
}

// As a container finds the event interface of a class it knows nothing of:
// the implemented type flagged default and source; the default interface's
// type information reaches the control's members through Invoke.
TEST_F(ControlBase, TheClassInformationIsTheClassesTypeInformation)
{
    CComQIPtr<IProvideClassInfo> provide(object_.p);
    ASSERT_TRUE(provide);
    CComPtr<ITypeInfo> info;
    ASSERT_EQ(provide->GetClassInfo(&info), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, CLSID_Swatch);
    EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
    EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FCONTROL);
    // The attributes belong to the type information and may not be read after ReleaseTypeAttr, so
    // the count needed by the loop is copied out first.
    WORD implemented = attributes->cImplTypes;
    info->ReleaseTypeAttr(attributes);
    CComPtr<ITypeInfo> defaultInterface, source;
    // The source flag decides which pointer receives the type. The loop expects one interface of
    // each kind; a second of the same kind would be written to a pointer already filled.
    for (UINT i = 0; i < implemented; ++i) {
        INT flags = 0;
        HREFTYPE ref = 0;
        ASSERT_EQ(info->GetImplTypeFlags(i, &flags), S_OK);
        // The reference is a handle with meaning only to the type information that gave it, so the
        // same object has to resolve it.
        ASSERT_EQ(info->GetRefTypeOfImplType(i, &ref), S_OK);
        ASSERT_EQ(info->GetRefTypeInfo(ref, flags & IMPLTYPEFLAG_FSOURCE ? &source : &defaultInterface), S_OK);
    }
    ASSERT_TRUE(source && defaultInterface);
    ASSERT_EQ(source->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, DIID__SwatchEvents);
    source->ReleaseTypeAttr(attributes);

    CComVariant blue(static_cast<ULONG>(RGB(0, 0, 255)));
    // A property put passes the new value as a named argument called DISPID_PROPERTYPUT. The
    // structure therefore counts one argument and one named argument.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{&blue, &put, 1, 1};
    ASSERT_EQ(defaultInterface->Invoke(static_cast<ISwatch*>(swatch_), DISPID_BACKCOLOR, DISPATCH_PROPERTYPUT, &params,
                                       nullptr, nullptr, nullptr),
              S_OK);
    CComVariant color;
    DISPPARAMS none{};
    ASSERT_EQ(defaultInterface->Invoke(static_cast<ISwatch*>(swatch_), DISPID_BACKCOLOR, DISPATCH_PROPERTYGET, &none,
                                       &color, nullptr, nullptr),
              S_OK);
    // V_UI4 reads the union without converting, so this holds only if the getter returned an
    // unsigned long.
    EXPECT_EQ(V_UI4(&color), static_cast<ULONG>(RGB(0, 0, 255)));
    EXPECT_EQ(provide->GetClassInfo(nullptr), E_POINTER);
}

TEST_F(ControlBase, ThePropertyPagesAreThoseItsPropertiesName)
{
    CComQIPtr<ISpecifyPropertyPages> specify(object_.p);
    ASSERT_TRUE(specify);
    // GetPages allocates the array and the caller frees it with CoTaskMemFree.
    CAUUID pages{};
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    ASSERT_EQ(pages.cElems, 1u);
    EXPECT_EQ(pages.pElems[0], CLSID_StockColorPage);
    CoTaskMemFree(pages.pElems);
    EXPECT_EQ(specify->GetPages(nullptr), E_POINTER);
}

// A container's site for quick activation: its view and property sinks.
class CQuickSite : public CComObjectRootEx<CComSingleThreadModel>,
                   public IOleClientSiteImpl,
                   public IPropertyNotifySink {
public:
    BEGIN_COM_MAP(CQuickSite)
    COM_INTERFACE_ENTRY(IOleClientSite)
    COM_INTERFACE_ENTRY(IPropertyNotifySink)
    END_COM_MAP()
    HRESULT OnChanged(DISPID dispid) override
    {
        changed.push_back(dispid);
        return S_OK;
    }
    // S_OK permits the edit; S_FALSE would veto it and the property would keep its value.
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
    std::vector<DISPID> changed;
};

TEST_F(ControlBase, QuickActivationTakesTheSiteAndItsSinksInOneCall)
{
    CComObject<CQuickSite>* site = nullptr;
    ASSERT_EQ(CComObject<CQuickSite>::CreateInstance(&site), S_OK);
    CComPtr<IOleClientSite> holdSite(site);
    CComObject<CViewSink>* view = nullptr;
    ASSERT_EQ(CComObject<CViewSink>::CreateInstance(&view), S_OK);
    CComPtr<IAdviseSink> holdView(view);
    CComQIPtr<IQuickActivate> quick(object_.p);
    ASSERT_TRUE(quick);

    // One object serves as client site and as property sink, so the control ends up with two
    // separate claims on it, both undone at the end of the test.
    QACONTAINER container{};
    container.cbSize = sizeof container;
    container.pClientSite = site;
    container.pAdviseSink = view;
    container.pPropertyNotifySink = site;
    container.dwAmbientFlags = QACONTAINER_USERMODE;
    QACONTROL control{};
    // One byte short of the real size, to show that the structure's size is checked before the
    // call is honoured.
    control.cbSize = sizeof control - 1;
    EXPECT_EQ(quick->QuickActivate(&container, &control), E_INVALIDARG);
    control.cbSize = sizeof control;
    ASSERT_EQ(quick->QuickActivate(&container, &control), S_OK);
    EXPECT_EQ(control.dwMiscStatus, OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST);
    EXPECT_EQ(control.dwViewStatus, VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND);
    EXPECT_NE(control.dwPropNotifyCookie, 0u);
    // The swatch has no event connection point, so no event cookie.
    EXPECT_EQ(control.dwEventCookie, 0u);
    CComPtr<IOleClientSite> given;
    ASSERT_EQ(object_->GetClientSite(&given), S_OK);
    EXPECT_EQ(given.p, holdSite.p);
    // Released by hand because the final count of the site must not include this pointer.
    given.Release();

    // Both sinks hear of a change.
    CComVariant blue(static_cast<ULONG>(RGB(0, 0, 255)));
    ASSERT_EQ(com::InvokeDispatch(hold_, DISPID_BACKCOLOR, DISPATCH_PROPERTYPUT, &blue, 1, nullptr), S_OK);
    EXPECT_EQ(site->changed, std::vector<DISPID>{DISPID_BACKCOLOR});
    EXPECT_EQ(view->changes, std::vector<DWORD>{DVASPECT_CONTENT});

    // 846 is the width of 32 pixels at 96 to the inch: 32 * 2540 / 96 = 846.7, cut to a whole
    // number. The height stays at 16 pixels.
    SIZEL extent{846, 423};
    ASSERT_EQ(quick->SetContentExtent(&extent), S_OK);
    SIZEL read{};
    ASSERT_EQ(quick->GetContentExtent(&read), S_OK);
    EXPECT_EQ(read.cx, 846);
    EXPECT_EQ(read.cy, 423);

    // Letting the site go leaves no reference behind.
    CComQIPtr<IConnectionPointContainer> points(object_.p);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(points->FindConnectionPoint(IID_IPropertyNotifySink, &point), S_OK);
    // Unadvise ends the property sink's connection and SetClientSite(nullptr) drops the site
    // itself. If either were left out, the count below would be more than 1.
    ASSERT_EQ(point->Unadvise(control.dwPropNotifyCookie), S_OK);
    ASSERT_EQ(object_->Close(OLECLOSE_NOSAVE), S_OK);
    ASSERT_EQ(object_->SetClientSite(nullptr), S_OK);
    holdSite->AddRef();
    EXPECT_EQ(holdSite->Release(), 1u);
}

TEST_F(ControlBase, DataChangesReachTheDataSinksAsTheyAsked)
{
    CComQIPtr<IDataObject> data(object_.p);
    ASSERT_TRUE(data);
    CComObject<CViewSink>* always = nullptr;
    CComObject<CViewSink>* once = nullptr;
    CComObject<CViewSink>* primed = nullptr;
    for (auto** sink : {&always, &once, &primed})
        ASSERT_EQ(CComObject<CViewSink>::CreateInstance(sink), S_OK);
    // Takes the first reference to each sink, before any of them is passed to the control.
    CComPtr<IAdviseSink> holds[] = {always, once, primed};
    FORMATETC format{0, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    DWORD cookies[3] = {};
    ASSERT_EQ(data->DAdvise(&format, 0, always, &cookies[0]), S_OK);
    ASSERT_EQ(data->DAdvise(&format, ADVF_ONLYONCE, once, &cookies[1]), S_OK);
    ASSERT_EQ(data->DAdvise(&format, ADVF_PRIMEFIRST, primed, &cookies[2]), S_OK);
    // ADVF_PRIMEFIRST calls the sink once during DAdvise, before anything has changed.
    EXPECT_EQ(primed->dataChanges, 1);

    CComVariant blue(static_cast<ULONG>(RGB(0, 0, 255)));
    // Both puts carry the same blue, yet the plain sink must count two: a put is announced even
    // when the value stays as it was.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(com::InvokeDispatch(hold_, DISPID_BACKCOLOR, DISPATCH_PROPERTYPUT, &blue, 1, nullptr), S_OK);
    EXPECT_EQ(always->dataChanges, 2);
    EXPECT_EQ(once->dataChanges, 1);
    // One priming call and two changes make three.
    EXPECT_EQ(primed->dataChanges, 3);
    // ADVF_ONLYONCE drops the connection after its first notice, so its cookie is already unknown
    // here.
    EXPECT_EQ(data->DUnadvise(cookies[1]), OLE_E_NOCONNECTION);
    EXPECT_EQ(data->DUnadvise(cookies[2]), S_OK);
    EXPECT_EQ(data->DUnadvise(cookies[2]), OLE_E_NOCONNECTION);

    // The controls render no format of their own.
    STGMEDIUM medium{};
    EXPECT_EQ(data->GetData(&format, &medium), DV_E_FORMATETC);
    EXPECT_EQ(data->QueryGetData(&format), DV_E_FORMATETC);
    ASSERT_EQ(data->DUnadvise(cookies[0]), S_OK);
    for (auto& hold : holds) {
        hold->AddRef();
        EXPECT_EQ(hold->Release(), 1u);
    }
}

} // namespace
