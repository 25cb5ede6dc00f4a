#pragma once

// The one owner of a platform handle: it closes what it holds on every path, exactly once,
// and never closes the invalid value. Each kind of handle gives a small traits type beside
// its seam:
//
//     struct Traits {
//         using Handle = ...;                       // the handle as it crosses the seam
//         static constexpr Handle Invalid = ...;    // what no open handle ever equals
//         static void Close(Handle handle);         // the close call; its result is not examined
//     };
//
// Move-only: a handle has one owner at a time, and a moved-from owner holds nothing.

#include <utility>

namespace vek {

template <class Traits>
class ScopedHandle {
public:
    using Handle = typename Traits::Handle;

    ScopedHandle() = default;
    explicit ScopedHandle(Handle handle) : handle_(handle) {}
    ~ScopedHandle() { reset(); }

    ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.release();
        }
        return *this;
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Traits::Invalid; }

    // For a call that hands out a handle through a pointer; whatever was held is closed first.
    Handle* receive() {
        reset();
        return &handle_;
    }

    // Closes what is held, if anything, and holds nothing.
    void reset() {
        if (handle_ != Traits::Invalid) Traits::Close(handle_);
        handle_ = Traits::Invalid;
    }

private:
    Handle release() { return std::exchange(handle_, Traits::Invalid); }

    Handle handle_ = Traits::Invalid;
};

}  // namespace vek
