// The free-space answer of DOS function 36h for a host file system. DOS gives four 16-bit
// numbers; a host disk is far larger, so the cluster grows (sectors per cluster doubled) until
// the free clusters fit, and the numbers are clamped only when even the largest cluster is not
// enough. The largest is 128 sectors of 512 bytes, so that clusters x sectors x bytes, the
// product the programs compute in 32 bits, never passes 4 GB: a larger disk reads as 4 GB free
// (less one cluster) instead of wrapping to some small number.
#pragma once

#include <cstdint>

#include "platform/api/windows.h"

namespace win16 {

// blockSize: the host's fragment size (statvfs f_frsize); totalBlocks and freeBlocks in it.
_diskfree_t DiskFreeFromHost(uint64_t blockSize, uint64_t totalBlocks, uint64_t freeBlocks);

}  // namespace win16
