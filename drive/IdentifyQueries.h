#pragma once

// The three query methods that send ATA IDENTIFY to each drive. Each offers every serial
// number text it obtains to the DriveSerialBuffer and returns its own success flag.

namespace vek {

// True when a SMART IDENTIFY request to at least one physical drive completed.
bool QuerySmartIdentify();

// True when at least one SCSI target returned IDENTIFY data with a non-zero model byte.
bool QueryScsiMiniportIdentify();

// The last resort on the NT family: SMART IDENTIFY with one area for request and reply.
bool QuerySmartIdentifyInPlace();

}  // namespace vek
