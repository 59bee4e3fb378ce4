// What every object of the session side shares: the link to the object that
// made it (held with a reference, counted in the owner's children, so that
// an owner knows whether objects made from it are alive), the way to the
// table manager, and the error reporting of the provider's methods.
#pragma once

#include <com/atl.h>
#include <oledb/helpers.h>
#include <oledb/oledb.h>

#include <atomic>
#include <string>

namespace vogprovider {

class CTableMgr;

inline constexpr const char* kProviderSource = "Vog Data Provider";

// The first step of every method: the thread's error object goes.
void ClearError();
// For a failing hr the thread's error object becomes a record with text
// (none: the description already set on the thread, else the standard
// description of hr); hr comes back, so that `return ReportError(...)`.
HRESULT ReportError(HRESULT hr, const char* text = nullptr);

class CObjectLink {
public:
    CObjectLink() = default;
    CObjectLink(const CObjectLink&) = delete;
    CObjectLink& operator=(const CObjectLink&) = delete;
    virtual ~CObjectLink() = default;

    // owner keeps this object's parent alive; ownerLink counts the child.
    void SetSite(IUnknown* owner, CObjectLink* ownerLink);
    void ReleaseSite();
    IUnknown* Owner() const { return owner_; }
    CObjectLink* OwnerLink() const { return ownerLink_; }
    long ChildCount() const { return children_; }
    CTableMgr* TableMgr() const { return mgr_; }
    void SetTableMgr(CTableMgr* mgr) { mgr_ = mgr; }

private:
    CComPtr<IUnknown> owner_;
    CObjectLink* ownerLink_ = nullptr;
    CTableMgr* mgr_ = nullptr;
    std::atomic<long> children_{0};
};

} // namespace vogprovider
