#include "swatch.h"

#include <gtest/gtest.h>
#include <vogtesting/com.h>

namespace {

class ControlBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CComObject<CSwatch>::CreateInstance(&swatch_), S_OK);
        hold_ = static_cast<ISwatch*>(swatch_);
        ASSERT_EQ(hold_.QueryInterface(&object_), S_OK);
    }

    vogtesting::ComScope com_;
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
    for (DWORD aspect : {DVASPECT_THUMBNAIL, DVASPECT_ICON, DVASPECT_DOCPRINT}) {
        SCOPED_TRACE(aspect);
        EXPECT_EQ(object_->GetExtent(aspect, &size), DV_E_DVASPECT);
        EXPECT_EQ(object_->SetExtent(aspect, &size), DV_E_DVASPECT);
        DWORD status = 0;
        EXPECT_EQ(object_->GetMiscStatus(aspect, &status), DV_E_DVASPECT);
    }

    SIZEL wider{1000, 423};
    ASSERT_EQ(object_->SetExtent(DVASPECT_CONTENT, &wider), S_OK);
    EXPECT_EQ(swatch_->GetDirty(), TRUE);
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
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(32, 32, 1, 32, nullptr));
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 32, 32, RGB(255, 255, 255));
    CComQIPtr<IViewObjectEx> view(object_.p);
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
    void OnDataChange() override {}
    void OnViewChange(DWORD aspect, LONG) override { changes.push_back(aspect); }
    void OnClose() override { ++closes; }
    std::vector<DWORD> changes;
    int closes = 0;
};

TEST_F(ControlBase, ViewChangesAndTheCloseReachTheirSinksWhichTheCloseLetsGo)
{
    CComObject<CViewSink>* sink = nullptr;
    ASSERT_EQ(CComObject<CViewSink>::CreateInstance(&sink), S_OK);
    CComPtr<IAdviseSink> hold(sink);
    CComQIPtr<IViewObject> view(object_.p);
    ASSERT_EQ(view->SetAdvise(DVASPECT_CONTENT, 0, sink), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(object_->Advise(sink, &cookie), S_OK);
    CComVariant blue(static_cast<ULONG>(RGB(0, 0, 255)));
    ASSERT_EQ(com::InvokeDispatch(hold_, DISPID_BACKCOLOR, DISPATCH_PROPERTYPUT, &blue, 1, nullptr), S_OK);
    EXPECT_EQ(sink->changes, std::vector<DWORD>{DVASPECT_CONTENT});
    EXPECT_EQ(object_->Unadvise(cookie + 1), OLE_E_NOCONNECTION);

    ASSERT_EQ(object_->Close(OLECLOSE_NOSAVE), S_OK);
    EXPECT_EQ(sink->closes, 1);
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
    EXPECT_EQ(info->GetGUID(0, &events), E_INVALIDARG);
    CLSID clsid{};
    ASSERT_EQ(object_->GetUserClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Swatch);
    DWORD status = 0;
    ASSERT_EQ(object_->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    EXPECT_EQ(status, OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST);
}

} // namespace
