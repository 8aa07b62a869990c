#include "DiskFree.h"

#include <sys/statvfs.h>

#include <string>

#include "Dos.h"

namespace win16 {

_diskfree_t DiskFreeFromHost(uint64_t blockSize, uint64_t totalBlocks, uint64_t freeBlocks)
{
    constexpr uint64_t kSector = 512;
    constexpr uint64_t kMaxSectorsPerCluster = 128;
    constexpr uint64_t kMaxClusters = 0xFFFF;

    // Sectors, counted exactly where the host's block is whole sectors (it nearly always is).
    uint64_t totalSectors, freeSectors, spc;
    if (blockSize >= kSector && blockSize % kSector == 0) {
        uint64_t perBlock = blockSize / kSector;
        totalSectors = totalBlocks * perBlock;
        freeSectors = freeBlocks * perBlock;
        spc = 1;
        while (spc < perBlock && spc < kMaxSectorsPerCluster && perBlock % (spc * 2) == 0)
            spc *= 2;
    } else {
        totalSectors = totalBlocks * blockSize / kSector;
        freeSectors = freeBlocks * blockSize / kSector;
        spc = 1;
    }
    while (freeSectors / spc > kMaxClusters && spc < kMaxSectorsPerCluster)
        spc *= 2;

    auto clamp = [](uint64_t v) { return UINT(v > kMaxClusters ? kMaxClusters : v); };
    _diskfree_t info;
    info.total_clusters = clamp(totalSectors / spc);
    info.avail_clusters = clamp(freeSectors / spc);
    info.sectors_per_cluster = UINT(spc);
    info.bytes_per_sector = UINT(kSector);
    return info;
}

}  // namespace win16

UINT _dos_getdiskfree(UINT drive, _diskfree_t* info)
{
    constexpr UINT kInvalidDrive = 15;  // the DOS error code
    int d = drive == 0 ? win16::CurrentDrive() : int(drive);
    std::string host;
    struct statvfs vfs;
    std::string root(1, char('A' + d - 1));
    root += ":\\";
    if (d < 1 || d > 26 || !win16::DosToHost(root.c_str(), &host) || statvfs(host.c_str(), &vfs) != 0) {
        if (info)
            *info = _diskfree_t{0, 0, 0xFFFF, 0};  // AX = FFFFh, as function 36h answers
        return kInvalidDrive;
    }
    if (info)
        *info = win16::DiskFreeFromHost(vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize, vfs.f_blocks, vfs.f_bavail);
    return 0;
}
