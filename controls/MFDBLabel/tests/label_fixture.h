// What the label's tests share: the Tessaron fixture (the demo exchange on
// the test host, the provider and Tessaron registered) with the label's
// module registered too, sinks that count the label's OnChange events and
// its redraws, and a label drawn into a memory DC.
#pragma once

#include "tessaron_fixture.h"

#include <activex/font.h>
#include <mfc/gdi.h>
#include <mfdblabel/mfdblabel.h>

#include <string>

namespace mfdblabel::test {

class ChangeSink : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
public:
    BEGIN_COM_MAP(ChangeSink)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY_IID(DIID__IDBLabelEvents, IDispatch)
    END_COM_MAP()

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override
    {
        if (dispid == DISPID_DBLABEL_ONCHANGE && flags == DISPATCH_METHOD && lcid == 1024 &&
            (!params || params->cArgs == 0))
            ++changes;
        return S_OK;
    }
    int changes = 0;
};

class ViewSink : public CComObjectRootEx<CComSingleThreadModel>, public IAdviseSink {
public:
    BEGIN_COM_MAP(ViewSink)
    COM_INTERFACE_ENTRY(IAdviseSink)
    END_COM_MAP()
    void OnDataChange() override {}
    void OnViewChange(DWORD, LONG) override { ++redraws; }
    void OnClose() override {}
    int redraws = 0;
};

class LabelFixture : public tessaron::test::TessaronFixture {
protected:
    void SetUp() override;

    CComPtr<IDBLabel> NewLabel();
    // The label's events and redraws counted for the test.
    void Watch(IDBLabel* label, ChangeSink* changes, ViewSink* redraws);
    static std::string Shown(IDBLabel* label);
    // A label bound to the control, showing the field.
    CComPtr<IDBLabel> BoundTo(ITessaron* control, const char* field);

    using TessaronFixture::Watch;
};

// The label drawn by its view into a white bitmap.
class Canvas {
public:
    Canvas(int width, int height);
    void Draw(IDBLabel* label, const RECT& bounds);
    COLORREF At(int x, int y) { return dc_.GetPixel(x, y); }
    // The box of the pixels inside area that differ from background, or an
    // empty one.
    CRect Ink(COLORREF background, const RECT& area) const;
    // Whether some pixel inside area is exactly this colour.
    bool Shows(COLORREF color, const RECT& area) const;
    CDC& Dc() { return dc_; }
    const QImage& Image() const { return *bitmap_.GetImage(); }

private:
    CDC dc_;
    CBitmap bitmap_;
};

// A standard font of the face and size in points.
CComPtr<IFontDisp> MakeFont(const char16_t* face, int points);

} // namespace mfdblabel::test
