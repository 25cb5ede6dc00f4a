/*
 * VekNativeSupportX32.dll (x86), VekNativeSupportX64.dll (x64) and VekNativeSupportA64.dll
 * (ARM64): stable identifiers of the machine a host runs on, and three plain values to show
 * its user. The three are built from the same sources and declared by this one header; a
 * process loads the library of its own architecture. On the same machine they give the same
 * bytes, except GetBindingProcessor, whose ARM64 digest differs from the x86 and x64 ones.
 *
 * Which library a process loads depends on the process, not on the machine. On Windows on
 * ARM: an ARM64 process loads VekNativeSupportA64.dll; an x64 process (run under emulation)
 * and an ARM64EC process load VekNativeSupportX64.dll; an x86 process loads
 * VekNativeSupportX32.dll. A host whose architecture is chosen when it starts (a managed
 * AnyCPU host runs as x86, x64 or ARM64 depending on its runtime and settings) chooses the
 * library by its own process's architecture at run time.
 *
 * Every function takes a buffer of at least 32 bytes that the caller owns and returns
 * nothing. A function that finds nothing leaves the buffer exactly as it was, so fill it
 * with a known pattern before the call to tell a result from no result. A null buffer is
 * never written.
 *
 * GetBindingMotherBoard and GetBindingBios use COM on the calling thread, which the host
 * must have initialised. The other functions may be called from any thread.
 *
 * The functions below are in the order of their ordinals, 1 to 11. Ordinals are fixed for
 * good: a later release adds a function after the last with the next ordinal, and never
 * renumbers, renames or removes one.
 *
 * __stdcall is the 32-bit library's calling convention (the function removes its argument);
 * on x64 and ARM64 it means nothing and the functions follow the one calling convention there.
 */
#ifndef VEK_NATIVE_SUPPORT_X32_H
#define VEK_NATIVE_SUPPORT_X32_H

#ifdef __cplusplus
extern "C" {
#endif

/* 32-byte digest of the BIOS properties that WMI reports. */
void __stdcall GetBindingBios(unsigned char* buffer);

/* 32-byte digest of the serial number of the first disk drive that reports an acceptable one. */
void __stdcall GetBindingHardDrive(unsigned char* buffer);

/* 32-byte digest of four hardware-address bytes of every Ethernet adapter, in list order. */
void __stdcall GetBindingMacAddress(unsigned char* buffer);

/* 32-byte digest of the baseboard properties that WMI reports. */
void __stdcall GetBindingMotherBoard(unsigned char* buffer);

/* 32-byte digest of the processor signature: on x86 and x64 the CPUID answers (under emulation
 * on Windows on ARM, the emulator's), on ARM64 what the registry holds of processor 0 (its
 * MIDR_EL1 value and name). On one ARM machine the two digests differ. */
void __stdcall GetBindingProcessor(unsigned char* buffer);

/* 32-byte digest of the user name and its terminating zero byte. */
void __stdcall GetBindingUserName(unsigned char* buffer);

/* 32-byte digest of the device identifier of the primary display adapter. */
void __stdcall GetBindingVideo(unsigned char* buffer);

/* 32-byte digest of the Windows product identifier; always written. */
void __stdcall GetBindingWindows(unsigned char* buffer);

/* The computer name's characters, without terminator, from byte 0; the rest untouched. */
void __stdcall GetDisplayComputerName(unsigned char* buffer);

/* The local IPv4 address as dotted-decimal characters (7 to 15), without terminator. */
void __stdcall GetDisplayLocalIpV4(unsigned char* buffer);

/* The user name and its terminating zero byte; nothing when that is longer than 32 bytes. */
void __stdcall GetDisplayUserName(unsigned char* buffer);

#ifdef __cplusplus
}
#endif

#endif /* VEK_NATIVE_SUPPORT_X32_H */
