// The button file's layout, which is also each launch button's data in memory: a 12-byte header,
// then for every button its 518-byte record followed by its icon data. Little-endian, packed.
#pragma once

#include <cstddef>

#include "platform/api/windows.h"

#define CELL_SIZE 38
#define MAX_BUTTONS 40
#define BUTTON_TEXT_SIZE 128  // 127 characters and the terminating zero

#pragma pack(push, 1)

struct PrpHeader {
    char magic[2];      // "SK"
    WORD version;       // 0x0101
    BYTE reserved[4];   // written as zero, never read
    BYTE colorBits;     // display depth the icon data were taken under
    BYTE padding;
    WORD count;         // number of records that follow
};

struct ButtonRecord {
    char szFile[BUTTON_TEXT_SIZE];        // program to start
    char szParameters[BUTTON_TEXT_SIZE];  // appended to the program, after one blank
    char szIconFile[BUTTON_TEXT_SIZE];    // the icon's file; empty = no icon
    char szWorkingDir[BUTTON_TEXT_SIZE];  // made current before the start; empty = none
    INT16 nIconIndex;                     // -1 = no icon
    WORD nShowCmd;                        // SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED
    WORD nIconDataSize;                   // bytes of icon data after the record
};

#pragma pack(pop)

#define PRP_MAGIC0 'S'
#define PRP_MAGIC1 'K'
#define PRP_VERSION 0x0101

static_assert(sizeof(PrpHeader) == 12);
static_assert(offsetof(PrpHeader, version) == 2);
static_assert(offsetof(PrpHeader, colorBits) == 8);
static_assert(offsetof(PrpHeader, count) == 10);
static_assert(sizeof(ButtonRecord) == 518);
static_assert(offsetof(ButtonRecord, szParameters) == 128);
static_assert(offsetof(ButtonRecord, szIconFile) == 256);
static_assert(offsetof(ButtonRecord, szWorkingDir) == 384);
static_assert(offsetof(ButtonRecord, nIconIndex) == 512);
static_assert(offsetof(ButtonRecord, nShowCmd) == 514);
static_assert(offsetof(ButtonRecord, nIconDataSize) == 516);
// The record is read and written as the bytes it has in memory: the host must be little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
