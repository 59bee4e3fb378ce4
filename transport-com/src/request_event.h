// The worker's request event: auto-reset like a kernel event, and pollable
// (an eventfd), so that the worker waits on it and on the connection's socket
// at once.
#pragma once

namespace comwrel {

class RequestEvent {
public:
    RequestEvent() = default;
    ~RequestEvent();
    RequestEvent(const RequestEvent&) = delete;
    RequestEvent& operator=(const RequestEvent&) = delete;

    bool Create();
    void Close();
    bool Valid() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    void Set();
    // Takes the signal when it is set; false when it was not.
    bool TryTake();
    // Waits for the signal without limit and takes it.
    void Take();

private:
    int fd_ = -1;
};

} // namespace comwrel
