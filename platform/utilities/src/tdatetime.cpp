/*
 * Keeps a reference time as an offset from the local clock, one for the whole process.
 * SetSystemCurrentTime stores the difference in days, and GetTickCount adds it to a fresh reading
 * of the clock; a mutex guards clock, offset and validity together.
 */
#include <utilities/tdatetime.h>

#include <mutex>
#include <win32/time.h>

namespace {

COleDateTime SystemLocalTime()
{
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return COleDateTime(st);
}

struct Reference {
    std::mutex lock;
    // Days the reference runs ahead of the local clock.
    double offset = 0;
    bool valid = true;
    CTDateTime::LocalClock clock = &SystemLocalTime;
};

Reference& TheReference()
{
    static Reference reference;
    return reference;
}

} // namespace

void CTDateTime::SetSystemCurrentTime(const COleDateTime& now)
{
    Reference& r = TheReference();
    std::lock_guard guard(r.lock);
    if (now.GetStatus() != COleDateTime::valid) {
        // The offset stays and GetTickCount still adds it, but marks its result invalid until a
        // valid time arrives.
        r.valid = false;
        return;
    }
    // The clock runs under the lock, so it must not call back into these methods. A reference of
    // 10:30 at 9:30 local time gives 1/24.
    r.offset = now.m_dt - r.clock().m_dt;
    r.valid = true;
}

BOOL CTDateTime::IsValid()
{
    Reference& r = TheReference();
    std::lock_guard guard(r.lock);
    return r.valid ? TRUE : FALSE;
}

CTDateTime& CTDateTime::GetTickCount()
{
    Reference& r = TheReference();
    std::lock_guard guard(r.lock);
    COleDateTime local = r.clock();
    m_dt = local.m_dt + r.offset;
    m_status = r.valid && local.GetStatus() == COleDateTime::valid ? valid : invalid;
    return *this;
}

void CTDateTime::SetLocalClock(LocalClock clock)
{
    Reference& r = TheReference();
    std::lock_guard guard(r.lock);
    r.clock = clock ? clock : &SystemLocalTime;
}
