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

// What the child has written so far, without waiting for more.
void ReadWhatIsThere(HANDLE reading, std::string& output) {
    char chunk[4096];
    DWORD available = 0, got = 0;
    while (PeekNamedPipe(reading, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
           ReadFile(reading, chunk, available < sizeof chunk ? available : sizeof chunk, &got, nullptr) && got > 0) {
        output.append(chunk, got);
    }
}

// How often a run with a time limit looks at the pipe while the child runs.
constexpr DWORD PollMs = 10;

}  // namespace

ChildRun RunChild(const std::string& program, const std::vector<std::string>& arguments, const ChildOptions& options) {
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
    startup.hStdError = options.MergeStandardError ? writing.get() : GetStdHandle(STD_ERROR_HANDLE);
    std::string commandLine = CommandLine(program, arguments);
    PROCESS_INFORMATION child = {};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
        return Failed();
    }
    const KernelHandle process(child.hProcess), thread(child.hThread);
    writing.reset();  // the child holds the only writing end now, so its exit ends the reads

    ChildRun run;
    if (options.TimeLimitMs == 0) {
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(reading.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) run.Output.append(chunk, got);
        WaitForSingleObject(process.get(), INFINITE);
    } else {
        // The pipe is read only as far as it holds something, so that neither a child that
        // does not end nor one that left a process holding the pipe keeps the run waiting.
        const DWORD start = GetTickCount();
        while (WaitForSingleObject(process.get(), PollMs) == WAIT_TIMEOUT) {
            ReadWhatIsThere(reading.get(), run.Output);
            if (GetTickCount() - start >= options.TimeLimitMs) {
                TerminateProcess(process.get(), ERROR_TIMEOUT);
                WaitForSingleObject(process.get(), INFINITE);
                ReadWhatIsThere(reading.get(), run.Output);
                run.TimedOut = true;
                run.Error = ERROR_TIMEOUT;
                return run;
            }
        }
        ReadWhatIsThere(reading.get(), run.Output);
    }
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
