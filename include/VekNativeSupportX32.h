/*
 * VekNativeSupportX32.dll and VekNativeSupportX64.dll: stable identifiers of the machine a
 * host runs on, and three plain values to show its user. The two are built from the same
 * sources and give the same bytes on the same machine; a 32-bit host loads the first, a
 * 64-bit host the second, both through this header.
 *
 * Every function takes a buffer of at least 32 bytes that the caller owns and returns
 * nothing. A function that finds nothing leaves the buffer exactly as it was, so fill it
 * with a known pattern before the call to tell a result from no result. A null buffer is
 * never written.
 *
 * GetBindingMotherBoard and GetBindingBios use COM on the calling thread, which the host
 * must have initialised. The other functions may be called from any thread.
 *
 * __stdcall is the 32-bit library's calling convention (the function removes its argument);
 * on x64 it means nothing and the functions follow the one x64 calling convention.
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

/* 32-byte digest of the processor signature read with CPUID. */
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
