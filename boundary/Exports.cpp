// The library's outward face: eleven stdcall functions, each one collector composed with
// one framing, and an entry point that does nothing.

#include "VekNativeSupportX32.h"
#include "boundary/ExportCall.h"
#include "collectors/InstallationValues.h"
#include "collectors/NetworkIdentity.h"
#include "collectors/ProcessorSignature.h"
#include "collectors/WmiProperties.h"
#include "drive/DriveSerialAcquisition.h"
#include "support/WindowsHeaders.h"

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

void __stdcall GetBindingBios(unsigned char* buffer) { vek::RunBindingExport(buffer, vek::CollectBiosProperties); }

void __stdcall GetBindingHardDrive(unsigned char* buffer) { vek::RunBindingExport(buffer, vek::CollectDriveSerial); }

void __stdcall GetBindingMacAddress(unsigned char* buffer) { vek::RunBindingExport(buffer, vek::CollectAdapterWords); }

void __stdcall GetBindingMotherBoard(unsigned char* buffer) {
    vek::RunBindingExport(buffer, vek::CollectBaseBoardProperties);
}

void __stdcall GetBindingProcessor(unsigned char* buffer) {
    vek::RunBindingExport(buffer, vek::CollectProcessorSignature);
}

void __stdcall GetBindingUserName(unsigned char* buffer) { vek::RunBindingExport(buffer, vek::CollectUserName); }

void __stdcall GetBindingVideo(unsigned char* buffer) { vek::RunBindingExport(buffer, vek::CollectDisplayAdapterId); }

void __stdcall GetBindingWindows(unsigned char* buffer) { vek::RunBindingExport(buffer, vek::CollectProductId); }

void __stdcall GetDisplayComputerName(unsigned char* buffer) {
    vek::RunDisplayExport(buffer, vek::CollectComputerName);
}

void __stdcall GetDisplayLocalIpV4(unsigned char* buffer) { vek::RunDisplayExport(buffer, vek::CollectLocalIpV4); }

void __stdcall GetDisplayUserName(unsigned char* buffer) { vek::RunDisplayExport(buffer, vek::CollectUserName); }

}  // extern "C"
