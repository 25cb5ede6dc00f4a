// The replaceable allocation functions of the sweep's program: each allocation is a failure
// point while a sweep run is armed, and the armed one throws std::bad_alloc as when memory
// runs out. The blocks come from malloc, so the address sanitizer still watches them.

#include <cstdlib>
#include <new>

#include "fakes/FailurePoints.h"

namespace {

void* Allocate(std::size_t size) {
    if (vek::fake::AllocationFails()) throw std::bad_alloc();
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    vek::fake::NoteAllocation(block);
    return block;
}

void Release(void* block) noexcept {
    vek::fake::NoteRelease(block);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
