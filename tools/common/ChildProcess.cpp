#include "tools/common/ChildProcess.h"

#include "support/ScopedHandle.h"
#include "support/WindowsHeaders.h"
#include "tools/common/CommandLine.h"

namespace vek::tools {
namespace {

// Pipes, processes and threads: null when not open.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static constexpr Handle Invalid = nullptr;
    static void Close(Handle handle) { CloseHandle(handle); }
};
using KernelHandle = ScopedHandle<KernelHandleTraits>;

ChildRun Failed() {
    ChildRun run;
    run.Error = GetLastError();
    return run;
}

}  // namespace

ChildRun RunChild(const std::string& program, const std::vector<std::string>& arguments) {
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    KernelHandle reading, writing;
    if (!CreatePipe(reading.receive(), writing.receive(), &inheritable, 0)) return Failed();
    // Only the writing end goes to the child; an inherited reading end would keep the pipe
    // open after the child's exit.
    SetHandleInformation(reading.get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writing.get();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string commandLine = CommandLine(program, arguments);
    PROCESS_INFORMATION child = {};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
        return Failed();
    }
    const KernelHandle process(child.hProcess), thread(child.hThread);
    writing.reset();  // the child holds the only writing end now, so its exit ends the reads

    ChildRun run;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(reading.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) run.Output.append(chunk, got);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process.get(), &exitCode)) {
        run.Error = GetLastError();
        return run;
    }
    run.Ran = true;
    run.ExitCode = exitCode;
    return run;
}

}  // namespace vek::tools
