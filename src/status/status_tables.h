// Fixed tables that turn a decoded status record into a status number and the status number
// into what the status window shows: reply kinds of the status channels, the status code table,
// the status info table, the dialog type table and the notification items. Rows stand in the
// order they are searched; the code that reads them is in status_classifier.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace zev {

// Reply kinds: 1 for the status channels whose replies are decoded, 2 for the one channel whose
// replies are not, 0 when no channel (or an unknown one) is named.
constexpr int32_t kReplyKindNone = 0;
constexpr int32_t kReplyKindDecoded = 1;
constexpr int32_t kReplyKindUndecoded = 2;

struct ReplyKindRow {
    uint32_t dwChannel;
    int32_t nKind;
};

inline constexpr ReplyKindRow kReplyKindTable[] = {
    {0x00000004, kReplyKindDecoded},
    {0x10000005, kReplyKindDecoded},
    {0x10010003, kReplyKindDecoded},
    {0x10000003, kReplyKindDecoded},
    {0x02000001, kReplyKindUndecoded},
};
static_assert(std::size(kReplyKindTable) == 5);

// Status code table. Byte columns hold a value or kAny; the warning column may also hold
// kNoWarning (the record has no warning code). An ink mask of 0 matches any record, another
// matches when it shares a bit with the ink state mask.
constexpr int16_t kAny = -1;
constexpr int16_t kNoWarning = -2;

struct StatusCodeRow {
    int16_t nStatus;    // byStatus
    int16_t nError;     // byError (0xFF: the reply carried no error code)
    int16_t nWarning;   // the chosen warning code
    int16_t nPaper;     // first byte of byPaperRemain, when bPaperRemain is set
    uint64_t qwInkMask;
    uint16_t wStatusNo;
};

inline constexpr StatusCodeRow kStatusCodeTable[] = {
    { 0x00,  0xFF,  kNoWarning,  kAny,               0,   21},  // 0
    { 0x00,  0x00,        kAny,  kAny,               0,   14},  // 1
    { 0x00,  0x01,        kAny,  kAny,               0,   18},  // 2
    { 0x00,  0x02,        kAny,  kAny,               0,   34},  // 3
    { 0x00,  0x03,        kAny,  kAny,               0,    7},  // 4
    { 0x00,  0x04,        kAny,  kAny,               0,    6},  // 5
    { 0x00,  0x05,        kAny,  kAny,  0x444444444ULL,   25},  // 6
    { 0x00,  0x05,        kAny,  kAny,  0x222222222ULL,   76},  // 7
    { 0x00,  0x05,        kAny,  kAny,  0x111111111ULL,    2},  // 8
    { 0x00,  0x05,        kAny,  kAny,  0x888888888ULL,   77},  // 9
    { 0x00,  0x06,        kAny,  kAny,               0,    5},  // 10
    { 0x00,  0x07,        kAny,  kAny,               0,   59},  // 11
    { 0x00,  0x09,        kAny,  kAny,               0,   35},  // 12
    { 0x00,  0x0A,        kAny,  kAny,               0,   67},  // 13
    { 0x00,  0x0E,        kAny,  kAny,               0,   36},  // 14
    { 0x00,  0x10,        kAny,  kAny,               0,   88},  // 15
    { 0x00,  0x14,        kAny,  kAny,               0,   37},  // 16
    { 0x00,  0x15,        kAny,  kAny,               0,   38},  // 17
    { 0x00,  0x16,        kAny,  kAny,               0,   39},  // 18
    { 0x00,  0x17,        kAny,  kAny,               0,   40},  // 19
    { 0x00,  0x18,        kAny,  kAny,               0,   41},  // 20
    { 0x00,  0x1A,        kAny,  kAny,               0,   43},  // 21
    { 0x00,  0x22,        kAny,  kAny,               0,   89},  // 22
    { 0x00,  0x24,        kAny,  kAny,               0,   63},  // 23
    { 0x00,  0x26,        kAny,  kAny,               0,   69},  // 24
    { 0x00,  0x27,        kAny,  kAny,               0,   70},  // 25
    { 0x00,  0x28,        kAny,  kAny,               0,   71},  // 26
    { 0x00,  0x2D,        kAny,  kAny,               0,   90},  // 27
    { 0x00,  0x2E,        kAny,  kAny,               0,   91},  // 28
    { 0x00,  0x39,        kAny,  kAny,               0,   92},  // 29
    { 0x00,  0x3A,        kAny,  kAny,               0,   93},  // 30
    { 0x00,  0x3B,        kAny,  kAny,               0,   94},  // 31
    { 0x00,  0x3C,        kAny,  kAny,               0,   95},  // 32
    { 0x00,  0x3D,        kAny,  kAny,               0,   96},  // 33
    { 0x00,  0x3E,        kAny,  kAny,               0,   97},  // 34
    { 0x00,  0x3F,        kAny,  kAny,               0,   98},  // 35
    { 0x00,  kAny,        kAny,  kAny,               0,    9},  // 36
    { 0x05,  kAny,        kAny,  kAny,               0,   50},  // 37
    { 0x06,  kAny,        kAny,  kAny,               0,   45},  // 38
    { 0x0B,  kAny,        kAny,  kAny,               0,   47},  // 39
    { 0x0C,  kAny,        kAny,  kAny,               0,   47},  // 40
    { kAny,  kAny,        0x00,  0x00,               0,   82},  // 41
    { kAny,  kAny,        0x00,  0x01,               0,   83},  // 42
    { kAny,  kAny,        0x00,  0x02,               0,   84},  // 43
    { kAny,  kAny,        0x10,  kAny,               0,   20},  // 44
    { kAny,  kAny,        0x11,  kAny,               0,   20},  // 45
    { kAny,  kAny,        0x12,  kAny,               0,   20},  // 46
    { kAny,  kAny,        0x13,  kAny,               0,   20},  // 47
    { kAny,  kAny,        0x14,  kAny,               0,   20},  // 48
    { kAny,  kAny,        0x15,  kAny,               0,   20},  // 49
    { kAny,  kAny,        0x16,  kAny,               0,   20},  // 50
    { kAny,  kAny,        0x17,  kAny,               0,   20},  // 51
    { kAny,  kAny,        0x18,  kAny,               0,   20},  // 52
    { kAny,  kAny,        0x20,  kAny,               0,   99},  // 53
    { kAny,  kAny,        0x21,  kAny,               0,   64},  // 54
    { kAny,  kAny,        0x22,  kAny,               0,  100},  // 55
    { kAny,  kAny,        0x24,  kAny,               0,  101},  // 56
    { 0x02,  kAny,        kAny,  kAny,               0,   11},  // 57
    { 0x03,  kAny,        kAny,  kAny,               0,   11},  // 58
    { 0x04,  kAny,        kAny,  kAny,               0,    1},  // 59
    { 0x07,  kAny,        kAny,  kAny,               0,   10},  // 60
    { 0x0F,  kAny,        kAny,  kAny,               0,  102},  // 61
    { kAny,  kAny,        kAny,  kAny,               0,   21},  // 62
};
static_assert(std::size(kStatusCodeTable) == 63);

// Status info table: one row per (reply kind, status number); status -1 is the kind's default
// row, and the row (kind 0, status -1) ends the table. Thirteen 32-bit columns.
constexpr int32_t kDefaultStatusRow = -1;

struct StatusInfoRow {
    int32_t nKind;          // reply kind
    int32_t nStatus;        // status number, -1 for the kind's default row
    int32_t nSimpleStatus;  // the simple status number reported to the printing side
    int32_t nNotify;        // notify category (name of the printer's "Notify" value)
    int32_t nText1;         // message string IDs of the status monitor resource module
    int32_t nText2;
    int32_t nDialogType;    // key into kDialogTypeTable
    int32_t nUtility;       // utility kind (16-bit), -1 when the status has no utility action
    int32_t nTroubleKey;    // number of the "TSS%03d" key, offset of the trouble-shooting resource
    int32_t nReserved;      // always 0
    int32_t nHelpId;
    int32_t nButton1;       // button string IDs, which also name the button's action
    int32_t nButton2;
};
static_assert(sizeof(StatusInfoRow) == 13 * sizeof(int32_t));

//   kind status simple notify text1  text2 dialog util trouble 0  help  button1 button2
inline constexpr StatusInfoRow kStatusInfoTable[] = {
    { 1,    14,   12,   12,  3506,  3006,   7,  -1,  0,  0,  16010,  1601,     0},  // 0
    { 1,    18,  999,   12,  3507,  3007,   1,  -1,  0,  0,      0,  1601,     0},  // 1
    { 1,    34,    6,   12,  3508,  3008,  12,  -1,  0,  0,  16004,  1601,     0},  // 2
    { 1,     7,   12,   12,  3509,  3009,  13,  -1,  0,  0,  16010,  1601,     0},  // 3
    { 1,     6,    5,   12,  3510,  3010,   4,  -1,  2,  0,  16003,  1606,     0},  // 4
    { 1,     2,   10,   12,  3524,  3024,   2,   0,  1,  0,  16008,  1612,     0},  // 5
    { 1,    25,   10,   12,  3533,  3029,   2,   0,  1,  0,  16008,  1612,     0},  // 6
    { 1,    76,   10,   12,  3536,  3032,   2,   0,  1,  0,  16008,  1612,     0},  // 7
    { 1,    77,   10,   12,  3597,  3103,   2,   0,  1,  0,  16008,  1612,     0},  // 8
    { 1,    49,   12,   12,  3566,  3062,   2,  -1,  1,  0,  16010,  1612,     0},  // 9
    { 1,     5,    3,   12,  3512,  3012,  11,  -1,  0,  0,  16001,  1606,     0},  // 10
    { 1,    59,   12,   12,  3513,  3013,   7,  -1,  0,  0,  16010,  1601,     0},  // 11
    { 1,    35,   12,   12,  3542,  3038,   9,  -1,  0,  0,  16010,  1606,     0},  // 12
    { 1,    67,   12,   12,  3577,  3073,   9,  -1,  0,  0,  16010,  1601,     0},  // 13
    { 1,    36,    3,   12,  3543,  3039,  15,  -1,  0,  0,  16001,  1601,     0},  // 14
    { 1,    88,   12,   12,  3532,  3028,   7,   3,  1,  0,  16010,  1601,     0},  // 15
    { 1,    37,   12,   12,  3544,  3040,  15,  -1,  0,  0,  16010,  1601,     0},  // 16
    { 1,    38,   12,   12,  3545,  3041,  13,   1,  0,  0,  16010,  1601,     0},  // 17
    { 1,    39,   12,   12,  3546,  3042,   7,  -1,  0,  0,  16010,  1601,     0},  // 18
    { 1,    40,    3,   12,  3547,  3043,   9,  -1,  0,  0,  16001,  1601,     0},  // 19
    { 1,    41,    3,   12,  3548,  3044,  15,  -1,  0,  0,  16001,  1601,     0},  // 20
    { 1,    43,    6,   12,  3550,  3046,  16,  -1,  0,  0,  16004,  1601,     0},  // 21
    { 1,    44,   10,   12,  3551,  3047,   2,   0,  1,  0,  16008,  1601,     0},  // 22
    { 1,    60,   12,   12,  3567,  3063,   7,  -1,  0,  0,  16010,  1601,     0},  // 23
    { 1,    89,   12,   12,  3569,  3065,   7,   3,  1,  0,  16010,  1601,     0},  // 24
    { 1,    63,   12,   12,  3570,  3066,   7,  -1,  0,  0,  16010,  1601,     0},  // 25
    { 1,    68,   12,   12,  3578,  3074,  16,  -1,  0,  0,  16004,  1601,     0},  // 26
    { 1,    69,   12,   12,  3579,  3075,   7,  -1,  0,  0,  16010,  1601,     0},  // 27
    { 1,    70,   12,   12,  3580,  3076,   7,  -1,  0,  0,  16010,  1601,     0},  // 28
    { 1,    71,   12,   12,  3581,  3078,   7,  -1,  0,  0,  16010,  1601,     0},  // 29
    { 1,    79,   12,   12,  4010,  3104,  18,  -1,  0,  0,  16010,  1601,     0},  // 30
    { 1,    90,   12,   12,  3589,  3086,   7,   3,  1,  0,  16010,  1601,     0},  // 31
    { 1,    91,   12,   12,  3590,  3087,   7,   3,  1,  0,  16010,  1601,     0},  // 32
    { 1,    92,   12,   12,  4014,  3108,   7,   3,  1,  0,  16010,  1601,     0},  // 33
    { 1,    93,   12,   12,  4015,  3109,   7,   3,  1,  0,  16010,  1601,     0},  // 34
    { 1,    94,    6,   12,  4016,  3110,  12,  -1,  0,  0,  16004,  1601,     0},  // 35
    { 1,    95,   12,   12,  4017,  3111,   7,   3,  1,  0,  16010,  1601,     0},  // 36
    { 1,    96,   10,   12,  4018,  3112,   2,   0,  1,  0,  16008,  1612,     0},  // 37
    { 1,    97,   12,   12,  4019,  3113,   7,  -1,  0,  0,  16010,  1601,     0},  // 38
    { 1,    98,   12,   12,  4020,  3114,   7,  -1,  0,  0,  16010,  1601,     0},  // 39
    { 1,     9,   12,   12,  3514,  3014,   7,  -1,  0,  0,  16010,  1601,     0},  // 40
    { 1,    11,  999,  999,  3502,  3002,   1,  -1,  0,  0,      0,  1600,     0},  // 41
    { 1,    11,  999,  999,  3503,  3003,   1,  -1,  0,  0,      0,  1600,     0},  // 42
    { 1,     1,    1,    1,  3504,  3004,   1,  -1,  0,  0,      0,  1600,     0},  // 43
    { 1,    50,    2,   12,  3505,  3005,   7,  -1,  0,  0,  16000,  1601,     0},  // 44
    { 1,    45,    1,    1,  3552,  3048,   1,  -1,  0,  0,      0,  1601,     0},  // 45
    { 1,    10,    1,    1,  3523,  3023,   1,  -1,  0,  0,      0,  1601,     0},  // 46
    { 1,    81,    1,  502,  4012,  3106,   1,  -1,  0,  0,      0,  1601,     0},  // 47
    { 1,   102,    2,   12,  4033,  3123,   7,  -1,  0,  0,  16000,  1601,     0},  // 48
    { 1,    47,    1,    1,  3574,  3070,   1,  -1,  0,  0,      0,  1601,     0},  // 49
    { 1,    47,    1,    1,  3575,  3071,   1,  -1,  0,  0,      0,  1601,     0},  // 50
    { 1,    82,   13,   13,  3591,  3088,   8,  -1,  0,  0,  16011,  1601,     0},  // 51
    { 1,    85,   13,   13,  3594,  3091,   8,  -1,  0,  0,  16011,  1601,  1616},  // 52
    { 1,    83,   13,   13,  3592,  3089,   8,  -1,  0,  0,  16011,  1601,     0},  // 53
    { 1,    86,   13,   13,  3595,  3092,   8,  -1,  0,  0,  16011,  1601,  1616},  // 54
    { 1,    84,   13,   13,  3593,  3090,   8,  -1,  0,  0,  16011,  1601,     0},  // 55
    { 1,    87,   13,   13,  3596,  3093,   8,  -1,  0,  0,  16011,  1601,  1616},  // 56
    { 1,    20,    9,    9,  3555,  3051,   5,   0,  1,  0,  16007,  1601,     0},  // 57
    { 1,    51,    9,    9,  3556,  3052,   5,   0,  1,  0,  16008,  1601,     0},  // 58
    { 1,    48,    6,   13,  3557,  3053,  17,  -1,  0,  0,  16004,  1601,     0},  // 59
    { 1,    99,   13,  501,  3541,  3036,   8,   3,  1,  0,  16011,  1601,     0},  // 60
    { 1,    64,   13,  501,  3571,  3067,   8,  -1,  0,  0,  16011,  1601,     0},  // 61
    { 1,   100,   13,  501,  3572,  3068,   8,   3,  1,  0,  16011,  1601,     0},  // 62
    { 1,   101,   13,  501,  4021,  3115,   8,   3,  1,  0,  16011,  1601,     0},  // 63
    { 1,    16,   12,   12,  3525,  3025,   7,  -1,  0,  0,  16010,  1601,     0},  // 64
    { 1,    21,   11,   11,  3528,  2002,   6,  -1,  0,  0,  16009,  1601,     0},  // 65
    { 1,    22,   14,   14,  3528,  2002,   6,  -1,  0,  0,  16009,  1601,     0},  // 66
    { 1,    72,   12,   12,  3582,  3079,   7,  -1,  0,  0,  16010,  1600,  1614},  // 67
    { 1,    -1,   12,   12,  3529,  2101,   7,  -1,  0,  0,  16010,  1601,     0},  // 68
    { 2,    22,   11,   11,  3529,  2101,   6,  -1,  0,  0,  16009,  1601,     0},  // 69
    { 2,    -1,   11,   11,  3530,  2102,   6,  -1,  0,  0,  16009,  1601,     0},  // 70
    { 0,  1000,    1,    1,  3527,  2001,   1,  -1,  0,  0,      0,  1600,     0},  // 71
    { 0,    -1,   11,   11,  3528,  2002,   6,  -1,  0,  0,  16009,  1600,     0},  // 72
};
static_assert(std::size(kStatusInfoTable) == 73);

// Dialog type table: the layout of the status window per dialog type. Key 14 does not exist.
struct DialogTypeRow {
    int32_t nType;
    int32_t nValue1;  // state animation kind: 511 ready, 510 warning, 512 error
    int32_t nValue2;  // sound: wave resource 1 notice, 2 warning, 3 error, by the state kind
    int32_t nValue3;
    int32_t nValue4;
    int32_t nValue5;
};

inline constexpr DialogTypeRow kDialogTypeTable[] = {
    {1, 511, 1, 759, 0, 0},
    {2, 512, 3, 761, 0, 1},
    {3, 512, 3, 760, 770, 1},
    {4, 512, 3, 752, 0, 1},
    {5, 510, 2, 761, 0, 1},
    {6, 512, 3, 750, 0, 1},
    {7, 512, 3, 758, 0, 1},
    {8, 510, 2, 758, 0, 1},
    {9, 512, 3, 760, 0, 1},
    {10, 512, 3, 758, 0, 1},
    {11, 512, 3, 760, 0, 1},
    {12, 512, 3, 762, 810, 1},
    {13, 512, 3, 758, 772, 1},
    {15, 512, 3, 751, 0, 1},
    {16, 512, 3, 762, 0, 1},
    {17, 510, 2, 762, 0, 1},
    {18, 512, 3, 758, 826, 1},
};
static_assert(std::size(kDialogTypeTable) == 17);

// Notification items: the notify categories a user can switch on or off, in the order they are
// offered, each with the string ID of its name.
struct NotifyItemRow {
    uint32_t dwNameId;
    uint32_t dwCategory;
};

inline constexpr NotifyItemRow kNotifyItemTable[] = {
    {1001, 12},
    {1002, 11},
    {1003, 9},
    {1004, 501},
    {1005, 13},
};
static_assert(std::size(kNotifyItemTable) == 5);

}  // namespace zev
