#pragma once

// The Windows side's hold on one system DLL: the functions a seam file takes from it, bound
// together on the first call that needs one of them and kept for the life of the process.
// Only the Windows side of the seam includes this.
//
// Built with VEK_BIND_AT_LOAD the same holder takes the addresses from the import table
// instead, so that the loader binds every DLL when this library loads: the build that the
// cold-start benchmark compares against.

#include <array>
#include <bit>
#include <cstddef>
#include <type_traits>

#include "support/SystemLibrary.h"
#include "support/WindowsHeaders.h"

namespace vek::platform {

// Functions is a record of Count function pointers, one per name, in the order of the names.
template <class Functions, std::size_t Count>
class SystemLibraryFunctions {
    static_assert(std::is_trivially_copyable_v<Functions> && sizeof(Functions) == Count * sizeof(SystemFunction));

public:
    using Names = std::array<const char*, Count>;
    using Imported = Functions (*)();

    constexpr SystemLibraryFunctions(const char* fileName, Names names, Imported imported)
        : fileName_(fileName), names_(names), imported_(imported) {}
    SystemLibraryFunctions(const SystemLibraryFunctions&) = delete;
    SystemLibraryFunctions& operator=(const SystemLibraryFunctions&) = delete;

    // The functions, or null when the DLL or any of them cannot be bound. The first call
    // binds; a call from another thread meanwhile waits for it; later calls only read.
    const Functions* Bound() {
        InitOnceExecuteOnce(&once_, &Bind, this, nullptr);
        return bound_ ? &functions_ : nullptr;
    }

private:
    static BOOL CALLBACK Bind(INIT_ONCE*, void* parameter, void**) {
        auto& self = *static_cast<SystemLibraryFunctions*>(parameter);
        if (self.imported_ != nullptr) {
            self.functions_ = self.imported_();
            self.bound_ = true;
            return TRUE;
        }
        std::array<SystemFunction, Count> addresses{};
        self.bound_ = BindSystemLibrary(self.fileName_, self.names_, addresses);
        if (self.bound_) self.functions_ = std::bit_cast<Functions>(addresses);
        return TRUE;  // done either way: a DLL that cannot be bound is not tried again
    }

    INIT_ONCE once_ = INIT_ONCE_STATIC_INIT;
    const char* fileName_;
    Names names_;
    Imported imported_;
    bool bound_ = false;
    Functions functions_{};
};

}  // namespace vek::platform

#define VEK_SYSTEM_FUNCTION_MEMBER(name) decltype(&::name) name;
#define VEK_SYSTEM_FUNCTION_NAME(name) #name,
#define VEK_SYSTEM_FUNCTION_COUNT(name) +1
#define VEK_SYSTEM_FUNCTION_IMPORT(name) &::name,

#ifdef VEK_BIND_AT_LOAD
#define VEK_SYSTEM_LIBRARY_IMPORTED(library, list) []() { return library##Functions{list(VEK_SYSTEM_FUNCTION_IMPORT)}; }
#else
// Not even named: an address taken here would put the DLL back among the load-time imports.
#define VEK_SYSTEM_LIBRARY_IMPORTED(library, list) nullptr
#endif

// Declares `library`, the holder of the functions that list(X) names with X(Name), taken
// from the system DLL fileName, each with the type the SDK declares for it. Use it inside an
// unnamed namespace; call through library.Bound()->Name after checking for null.
#define VEK_SYSTEM_LIBRARY(library, fileName, list)                                                                   \
    struct library##Functions {                                                                                       \
        list(VEK_SYSTEM_FUNCTION_MEMBER)                                                                              \
    };                                                                                                                \
    constinit ::vek::platform::SystemLibraryFunctions<library##Functions, 0 list(VEK_SYSTEM_FUNCTION_COUNT)> library( \
        fileName, {list(VEK_SYSTEM_FUNCTION_NAME)}, VEK_SYSTEM_LIBRARY_IMPORTED(library, list))
