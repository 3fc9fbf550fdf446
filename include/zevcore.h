/*
 * zevcore.h - public interface of the ZEVA status monitor core library (zevcore.dll).
 *
 * A printer driver, or any program, loads the zevcore.dll of its own bitness and calls the
 * functions below, either through an import library or by GetProcAddress with the PFN_ types.
 * Every function uses the C calling convention and is exported under its plain name in both the
 * x86 and the x64 build. Strings are UTF-16 unless a function says otherwise.
 *
 * Usual order for a driver that monitors while it prints:
 *   PrMonitoringStart -> PrGetChannel -> PrCheckModelID -> PrGetTimerValue
 *   -> PrGetStatus (as often as needed) -> PrMonitoringEnd
 * PrGetPrinterStatus needs no monitoring: it fetches one raw reply, which the caller returns with
 * PrReleasePrinterStatus.
 */
#ifndef ZEVCORE_H
#define ZEVCORE_H

#include <stddef.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZEVAPI __cdecl

#ifdef ZEVCORE_BUILDING
#define ZEVCORE_EXPORT
#else
#define ZEVCORE_EXPORT __declspec(dllimport)
#endif

/* ---- Result codes ---------------------------------------------------------------------- */
/* Each export lists the codes it returns beside its declaration below; within one export a code
 * has one meaning. The ZEV_ERR_ codes are shared names of the values; the communication library's
 * own negative answers that an export passes through are all above -50, except ZEV_ERR_FAULT. */

#define ZEV_OK 0
#define ZEV_FAILED 1
#define ZEV_NOTIFY_DEFAULTS_NOT_WRITTEN 4

#define ZEV_MODEL_UNKNOWN 0
#define ZEV_MODEL_MATCH 1
#define ZEV_MODEL_DIFFERS 2

#define ZEV_STATUS_DONE 1
#define ZEV_STATUS_NO_REPLY 0
#define ZEV_STATUS_REFUSED (-1)

#define ZEV_ERR_BAD_POINTER (-50)       /* PrGetZevMonitorTimer */
#define ZEV_ERR_NO_PRINTER (-50)        /* PrGetPrinterStatus */
#define ZEV_ERR_NO_PRINTER_NAME (-51)   /* PrGetZevMonitorTimer */
#define ZEV_ERR_NO_OUTPUT (-51)         /* PrGetPrinterStatus */
#define ZEV_ERR_NO_DRIVER (-52)
#define ZEV_ERR_NO_LIBRARY (-53)
#define ZEV_ERR_NO_ENTRY_POINT (-54)    /* PrGetPrinterStatus */
#define ZEV_ERR_NO_MODEL_ID (-54)       /* PrGetZevMonitorTimer */
#define ZEV_ERR_NO_STATUS_CHANNEL (-55)
#define ZEV_ERR_NO_MEMORY (-56)
#define ZEV_ERR_OTHER_MODEL (-57)
#define ZEV_ERR_NO_THREAD (-58)
#define ZEV_ERR_NO_DEVICE_ID_SIZE (-59)
#define ZEV_ERR_CHANNEL_UNUSABLE (-60)
#define ZEV_ERR_NO_CHANNEL (-61)
#define ZEV_ERR_NO_DRIVER_LIBRARY (-69)
#define ZEV_ERR_INK_QUERY_BUSY (-72)
#define ZEV_ERR_FAULT (-99)

/* ---- Threads and processes ---------------------------------------------------------------- */
/* The exports serve one printer per process: PrMonitoringStart, PrReleaseRegistry,
 * PrSetRegDefaultValue and PrGetZevMonitorTimer set the process's printer identity, and the other
 * monitoring exports work on it. Call them from one thread at a time. PrGetPrinterStatus and
 * PrReleasePrinterStatus share nothing with them and may be called from any thread. No export
 * lets a C++ exception or a fault of the communication library reach its caller. */

/* ---- Job descriptor (last argument of PrMonitoringStart) -------------------------------- */
/* A block of little-endian 32-bit words; the same layout in both builds. */

typedef struct ZEV_JOB_DESCRIPTOR {
    DWORD dwTotalSize;     /* bytes of the whole block */
    DWORD dwItemOffset;    /* offset of the item directory from the block start */
    DWORD dwItemSize;      /* bytes of the item directory */
    DWORD dwReserved;
    DWORD dwItemCount;     /* entries in the item directory */
    DWORD dwFlagSize;      /* bytes of the flag area that follows the item directory */
} ZEV_JOB_DESCRIPTOR;

typedef struct ZEV_JOB_ITEM {
    DWORD dwDataOffset;    /* offset of the item's data from the block start */
    DWORD dwDataSize;      /* bytes of the item's data */
    DWORD dwType;          /* ZEV_JOB_ITEM_JOBID, ... */
    DWORD dwReserved;
} ZEV_JOB_ITEM;

#define ZEV_JOB_ITEM_JOBID 10  /* data: the Windows job identifier as decimal UTF-16 text */
#define ZEV_JOB_FLAG_FILE_PORT 7 /* flag byte: the job prints to a file port */

/* Layout checks: a compile error when a record has another size. */
#if defined(__cplusplus)
#define ZEV_LAYOUT_CHECK(name, condition) static_assert(condition, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define ZEV_LAYOUT_CHECK(name, condition) _Static_assert(condition, #name)
#else
#define ZEV_LAYOUT_CHECK(name, condition) typedef char zev_layout_check_##name[(condition) ? 1 : -1]
#endif
ZEV_LAYOUT_CHECK(job_descriptor_is_six_words, sizeof(ZEV_JOB_DESCRIPTOR) == 24);
ZEV_LAYOUT_CHECK(job_item_is_four_words, sizeof(ZEV_JOB_ITEM) == 16);

/* ---- Monitoring lifecycle ------------------------------------------------------------- */

/* Sets the printer identity and starts monitoring. datFile and resourceName may be empty (they are
 * then found from the driver's configuration); jobDescriptor may be NULL. A printer known only by
 * its port passes an empty printer name.
 * A job descriptor that marks a job printing to a file port (flag ZEV_JOB_FLAG_FILE_PORT with a
 * ZEV_JOB_ITEM_JOBID item) starts no monitoring: the job is handed once to the progress interface,
 * which clears any wait it holds so that the job is never held for an answer, and the call
 * returns ZEV_FAILED at once; it does not wait for the job to finish.
 * ZEV_OK monitoring ready (the communication library stays bound until PrMonitoringEnd);
 * ZEV_FAILED no usable identity, no library, a file-port job, or an internal failure. */
ZEVCORE_EXPORT int ZEVAPI PrMonitoringStart(HWND monitorWindow, LPCWSTR printerName, LPCWSTR driverName,
                                            LPCWSTR portName, LPCWSTR modelId, LPCWSTR datFile,
                                            LPCWSTR resourceName, const BYTE* jobDescriptor);
/* Opens the status channel of the monitored printer (once; later calls give the same channel).
 * ZEV_OK open, *channelId set; ZEV_FAILED not open, *channelId 0. channelId may be NULL. */
ZEVCORE_EXPORT int ZEVAPI PrGetChannel(DWORD* channelId);
/* ZEV_MODEL_MATCH the printer's device ID names the driver's model; ZEV_MODEL_DIFFERS another
 * model; ZEV_MODEL_UNKNOWN no monitoring, no library, no model in the device ID, or an internal
 * failure. */
ZEVCORE_EXPORT int ZEVAPI PrCheckModelID(void);
/* Ends monitoring and closes the status channel. An end without a start releases nothing.
 * ZEV_OK done; ZEV_FAILED library not usable, or an internal failure. */
ZEVCORE_EXPORT int ZEVAPI PrMonitoringEnd(void);
/* Monitoring interval in seconds for the given channel (0: the open one); *network = 1 for a
 * network printer (network may be NULL). -1 when no interval is known or on an internal failure. */
ZEVCORE_EXPORT int ZEVAPI PrGetTimerValue(DWORD channelId, int* network);
/* Monitoring interval of a printer without monitoring; sets the process's printer identity.
 * 0 done (*network, *interval set); ZEV_ERR_BAD_POINTER an output pointer or the name is NULL;
 * ZEV_ERR_NO_PRINTER_NAME empty name; ZEV_ERR_NO_DRIVER_LIBRARY the driver's configuration library
 * cannot be bound; ZEV_ERR_NO_DRIVER the spooler knows no driver of the printer;
 * ZEV_ERR_NO_MODEL_ID the driver names no model ID; ZEV_ERR_INK_QUERY_BUSY another process holds
 * the ink query mark; -1 the printer's model differs or cannot be asked; ZEV_ERR_CHANNEL_UNUSABLE
 * no channel object for the printer; ZEV_ERR_NO_CHANNEL no status channel selected or opened;
 * ZEV_ERR_FAULT a fault inside the communication library, or an internal failure. */
ZEVCORE_EXPORT int ZEVAPI PrGetZevMonitorTimer(LPCWSTR printerName, int* network, int* interval);
/* Fills a printer registration with its defaults. ZEV_OK done; ZEV_FAILED no identity, no such
 * registration, or an internal failure; ZEV_NOTIFY_DEFAULTS_NOT_WRITTEN the switches were written,
 * the notification defaults not. */
ZEVCORE_EXPORT int ZEVAPI PrSetRegDefaultValue(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName,
                                               LPCWSTR modelId, LPCWSTR datFile);
/* Sets the printer identity only; removes nothing. ZEV_OK set; ZEV_FAILED not. */
ZEVCORE_EXPORT int ZEVAPI PrReleaseRegistry(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName,
                                            LPCWSTR modelId);

/* ---- Status queries --------------------------------------------------------------------- */

/* Reads one reply of the monitored printer, stores it in the printer's registry mailbox and
 * decides whether the status window should pop up and a sound play. enableGetStatusErr >= 1 asks
 * for communication failures to be reported as errors. NULL outputs are skipped.
 *   ZEV_STATUS_DONE after a reply: all five outputs written.
 *   ZEV_STATUS_DONE after a communication failure (a failure status such as "communication error"
 *     was chosen): *pbPopup, *pbSoundPlay, *pnSimpleStatusNo set; *bPrinting and *pnRealStatusNo 0.
 *   ZEV_STATUS_DONE with nothing to do (monitoring not started, no usable identity or library):
 *     no output is written.
 *   ZEV_STATUS_NO_REPLY no reply available now, and ZEV_STATUS_REFUSED the reply was refused, no
 *     status could be built or an internal failure: *pbPopup, *pbSoundPlay, *bPrinting and
 *     *pnRealStatusNo 0; *pnSimpleStatusNo is not written. */
ZEVCORE_EXPORT int ZEVAPI PrGetStatus(int enableGetStatusErr, int* pbPopup, int* pbSoundPlay, int* bPrinting,
                                      int* pnRealStatusNo, int* pnSimpleStatusNo);
/* Fetches one raw status reply without monitoring. printerName is in the system code page. Set
 * *ppStatus to NULL before the call and pass any non-NULL result to PrReleasePrinterStatus.
 * The length of the reply (> 0) with *ppStatus set to a global-memory block; 0 no reply now;
 * ZEV_ERR_NO_PRINTER no name; ZEV_ERR_NO_OUTPUT ppStatus is NULL; ZEV_ERR_NO_DRIVER the spooler
 * knows no driver of the printer; ZEV_ERR_NO_LIBRARY the communication library does not load;
 * ZEV_ERR_NO_ENTRY_POINT an entry point is missing; ZEV_ERR_NO_STATUS_CHANNEL no status channel;
 * ZEV_ERR_NO_MEMORY memory or name conversion failure; ZEV_ERR_OTHER_MODEL the printer's model
 * differs from the driver's; ZEV_ERR_NO_DEVICE_ID_SIZE the device ID has no size; ZEV_ERR_FAULT a
 * fault inside the communication library, or an internal failure; another negative value (above
 * -50) is the communication library's own answer. */
ZEVCORE_EXPORT int ZEVAPI PrGetPrinterStatus(LPCSTR printerName, BYTE** ppStatus);
/* Frees a reply block of PrGetPrinterStatus; NULL is ignored. */
ZEVCORE_EXPORT void ZEVAPI PrReleasePrinterStatus(BYTE* status);

/* ---- Ink queries ------------------------------------------------------------------------ */
/* A driver asks, without monitoring, about the inks of a printer: PrGetInkStatus (levels,
 * conditions and the chip check of every ink), PrGetInkStatusEx (the chip details), and the fixed
 * names of the model's inks, of colours and the model's facts. Every function looks the printer up
 * on its own. PrGetInkStatus and PrGetInkStatusEx talk to the printer and are exclusive across all
 * processes: a second one at the same time fails at once with ZEV_INK_ERR_BUSY.
 *
 * Size protocol: *dataSize is in bytes (PrGetInkName: in characters). A size below the need is
 * answered with the needed size written back and ZEV_INK_ERR_TOO_SMALL; nothing else is written.
 * Only level 1 exists: another level writes 1 to *supportLevel and gives ZEV_INK_ERR_LEVEL. */

#define ZEV_INK_SLOTS 9 /* ink positions of every record array */

#define ZEV_INK_ERR_NULL (-50)           /* NULL printer name, size pointer or data pointer */
#define ZEV_INK_ERR_EMPTY_NAME (-51)
#define ZEV_INK_ERR_NO_DRIVER (-52)      /* the spooler names no driver for the printer */
#define ZEV_INK_ERR_NO_MODEL_ID (-54)
#define ZEV_INK_ERR_OTHER_MODEL (-55)    /* PrGetInkStatusEx: the printer is another model */
#define ZEV_INK_ERR_NO_PROFILE (-56)
#define ZEV_INK_ERR_TOO_SMALL (-57)      /* the needed size has been written back */
#define ZEV_INK_ERR_LEVEL (-58)          /* level not supported; 1 written to *supportLevel */
#define ZEV_INK_ERR_NO_MEMORY (-59)
#define ZEV_INK_ERR_NO_COLOUR_NAME (-68) /* PrGetInkName: no name for the bits */
#define ZEV_INK_ERR_NO_DRIVER_LIBRARY (-69)
#define ZEV_INK_ERR_NO_RESOURCES (-71)   /* the status monitor resource module does not load */
#define ZEV_INK_ERR_BUSY (-72)           /* another ink query holds the system-wide mark */
/* The chip checks' own failures pass through: -61 no channel, -62 library disabled for the
 * printer, -63 no usable status (also: a printer without nine inks), -64 no slot to ask, -65 the
 * chip exchange failed, -66 a chip reply rejected three times over the network, -1 the printer's
 * device ID could not be read or names another model, -99 a fault inside the communication
 * library. */

/* byRemain letters in place of a level */
#define ZEV_INK_REMAIN_REFILL 'r'
#define ZEV_INK_REMAIN_NONE 'n'
#define ZEV_INK_REMAIN_CHECK 'i'
/* byGenuine */
#define ZEV_INK_GENUINE 0
#define ZEV_INK_NOT_GENUINE 1
#define ZEV_INK_NOT_EVALUATED 0xFF

/* One ink position (48 bytes, both builds). */
typedef struct ZEV_IC_STATUS {
    WCHAR szName[20];  /* the ink's text of the driver's data file; the 20th is always 0 */
    DWORD dwColorCode; /* colour bit of the ink; 0 for an ink code the system does not know */
    BYTE byRemain;     /* 0..100, or ZEV_INK_REMAIN_* */
    BYTE byCondition;  /* 0 normal, 1 low, 2 empty, 3 not available, 4 refill, 5 check */
    BYTE byGenuine;    /* ZEV_INK_GENUINE, ZEV_INK_NOT_GENUINE or ZEV_INK_NOT_EVALUATED */
    BYTE byCapacity;   /* capacity byte of the cartridge */
} ZEV_IC_STATUS;

/* Header of PrGetInkStatus: *dataSize = sizeof(ZEV_INK_STATUS_HEADER), 32 bytes in the x86 build;
 * in the x64 build the pointers are 8 bytes wide and the header is 48 bytes. */
typedef struct ZEV_INK_STATUS_HEADER {
    DWORD dwEvaluated;      /* out: 1 when the chip status check was evaluated */
    DWORD dwIcStatusSize;   /* in: bytes of pIcStatus (at least 432); out: 432 */
    ZEV_IC_STATUS* pIcStatus; /* nine records */
    BYTE* pExtraBytes;      /* 10 bytes, or NULL */
    DWORD dwReserved[2];
    DWORD dwMainteSize;     /* in: bytes of pMainte (at least twice the model's tank count); out: bytes written */
    BYTE* pMainte;          /* (level, state) pairs per maintenance tank, or NULL */
} ZEV_INK_STATUS_HEADER;

/* One ink position with its chip (92 bytes, both builds). */
typedef struct ZEV_IC_STATUS_EX {
    BYTE byGenuine;    /* 0 the chip's logo is a brand text, 1 otherwise */
    BYTE byReserved1;
    WCHAR Logo[20];    /* logo text of the chip; the 20th is 0 */
    WCHAR szName[20];  /* cartridge name of the chip's ink codes; the 20th is 0 */
    WORD wReserved2;
    DWORD dwColorCode; /* colour bit of the ink reported at this position */
    BYTE byYear;       /* production year and month of the chip */
    BYTE byMonth;
    WORD wReserved3;
} ZEV_IC_STATUS_EX;

/* Header of PrGetInkStatusEx: 12 bytes in the x86 build, 16 in the x64 build. */
typedef struct ZEV_INK_STATUS_EX_HEADER {
    DWORD dwEvaluated;        /* out: number of chips whose logo was compared */
    DWORD dwIcStatusExSize;   /* in: bytes of pIcStatusEx (at least 828); out: 828 */
    ZEV_IC_STATUS_EX* pIcStatusEx; /* nine records */
} ZEV_INK_STATUS_EX_HEADER;

/* PrGetStaticInkInfo: nine in a row (396 bytes). */
typedef struct ZEV_STATIC_INK {
    WCHAR szName[20];  /* the model's ink texts of the position joined by "/"; the 20th is always 0 */
    DWORD dwColorCode; /* colour bits of the position */
} ZEV_STATIC_INK;

/* PrGetZevSpec level 1 (560 bytes, both builds). */
typedef struct ZEV_SPEC {
    DWORD dwTimeOut;     /* always 20 */
    WCHAR Ovwver[16];    /* OVWVER of the model's profile section */
    WCHAR Driver[260];   /* DRVNAME of the model's profile section */
    BYTE bCsic;          /* 1 when the profile's CSIC section names chip slots */
    BYTE IInum;          /* number of chip slots (0 when none; at most 255) */
    BYTE MainteTankNum;  /* MaintenanceTankNum of the model (at most 255) */
    BYTE byReserved;
} ZEV_SPEC;

#define ZEV_IC_STATUS_ARRAY_SIZE (ZEV_INK_SLOTS * 48)    /* 432 */
#define ZEV_IC_STATUS_EX_ARRAY_SIZE (ZEV_INK_SLOTS * 92) /* 828 */
#define ZEV_STATIC_INK_SIZE (ZEV_INK_SLOTS * 44)         /* 396 */

#if defined(__cplusplus)
#define ZEV_STATIC_ASSERT(condition, text) static_assert(condition, text)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define ZEV_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#else /* C89: an array of negative size when the condition fails */
#define ZEV_STATIC_ASSERT_NAME2(line) zev_ink_layout_##line
#define ZEV_STATIC_ASSERT_NAME(line) ZEV_STATIC_ASSERT_NAME2(line)
#define ZEV_STATIC_ASSERT(condition, text) typedef char ZEV_STATIC_ASSERT_NAME(__LINE__)[(condition) ? 1 : -1]
#endif
ZEV_STATIC_ASSERT(sizeof(ZEV_IC_STATUS) == 48, "ink record: 48 bytes");
ZEV_STATIC_ASSERT(sizeof(ZEV_IC_STATUS_EX) == 92, "chip ink record: 92 bytes");
ZEV_STATIC_ASSERT(sizeof(ZEV_STATIC_INK) == 44, "static ink record: 44 bytes");
ZEV_STATIC_ASSERT(sizeof(ZEV_SPEC) == 560, "model facts: 560 bytes");
ZEV_STATIC_ASSERT(offsetof(ZEV_IC_STATUS, dwColorCode) == 40 && offsetof(ZEV_IC_STATUS, byCapacity) == 47,
                  "ink record offsets");
ZEV_STATIC_ASSERT(offsetof(ZEV_IC_STATUS_EX, Logo) == 2 && offsetof(ZEV_IC_STATUS_EX, szName) == 42 &&
                      offsetof(ZEV_IC_STATUS_EX, dwColorCode) == 84 && offsetof(ZEV_IC_STATUS_EX, byYear) == 88,
                  "chip ink record offsets");
ZEV_STATIC_ASSERT(offsetof(ZEV_SPEC, Ovwver) == 4 && offsetof(ZEV_SPEC, Driver) == 36 &&
                      offsetof(ZEV_SPEC, bCsic) == 556 && offsetof(ZEV_SPEC, MainteTankNum) == 558,
                  "model facts offsets");
#ifdef _WIN64
ZEV_STATIC_ASSERT(sizeof(ZEV_INK_STATUS_HEADER) == 48 && offsetof(ZEV_INK_STATUS_HEADER, pIcStatus) == 8 &&
                      offsetof(ZEV_INK_STATUS_HEADER, pExtraBytes) == 16 &&
                      offsetof(ZEV_INK_STATUS_HEADER, dwMainteSize) == 32 && offsetof(ZEV_INK_STATUS_HEADER, pMainte) == 40,
                  "x64 ink status header: pointers of 8 bytes");
ZEV_STATIC_ASSERT(sizeof(ZEV_INK_STATUS_EX_HEADER) == 16 && offsetof(ZEV_INK_STATUS_EX_HEADER, pIcStatusEx) == 8,
                  "x64 chip status header: pointer of 8 bytes");
#else
ZEV_STATIC_ASSERT(sizeof(ZEV_INK_STATUS_HEADER) == 32 && offsetof(ZEV_INK_STATUS_HEADER, pIcStatus) == 8 &&
                      offsetof(ZEV_INK_STATUS_HEADER, pExtraBytes) == 12 &&
                      offsetof(ZEV_INK_STATUS_HEADER, dwMainteSize) == 24 && offsetof(ZEV_INK_STATUS_HEADER, pMainte) == 28,
                  "x86 ink status header: 32 bytes");
ZEV_STATIC_ASSERT(sizeof(ZEV_INK_STATUS_EX_HEADER) == 12 && offsetof(ZEV_INK_STATUS_EX_HEADER, pIcStatusEx) == 8,
                  "x86 chip status header: 12 bytes");
#endif
#undef ZEV_STATIC_ASSERT
#undef ZEV_STATIC_ASSERT_NAME
#undef ZEV_STATIC_ASSERT_NAME2

/* Levels, conditions and chip check of the nine inks. data: a ZEV_INK_STATUS_HEADER. 0 or a
 * negative ZEV_INK_ERR_ / chip check code. */
ZEVCORE_EXPORT int ZEVAPI PrGetInkStatus(LPCWSTR printerName, DWORD level, DWORD* supportLevel, void* data,
                                         DWORD* dataSize);
/* The chips of the nine inks: logo, cartridge name, production date. data: a
 * ZEV_INK_STATUS_EX_HEADER. */
ZEVCORE_EXPORT int ZEVAPI PrGetInkStatusEx(LPCWSTR printerName, DWORD level, DWORD* supportLevel, void* data,
                                           DWORD* dataSize);
/* The model's ink names and colour bits per position; the printer is not contacted. data: nine
 * ZEV_STATIC_INK. */
ZEVCORE_EXPORT int ZEVAPI PrGetStaticInkInfo(LPCWSTR printerName, DWORD level, DWORD* supportLevel, void* data,
                                             DWORD* dataSize);
/* Names of the colours of colorBits joined by "/"; *nameSize in characters, terminator included. */
ZEVCORE_EXPORT int ZEVAPI PrGetInkName(LPCWSTR printerName, DWORD colorBits, LPWSTR name, DWORD* nameSize);
/* The model's facts for the status monitor. data: a ZEV_SPEC. */
ZEVCORE_EXPORT int ZEVAPI PrGetZevSpec(LPCWSTR printerName, DWORD level, DWORD* supportLevel, void* data,
                                       DWORD* dataSize);

/* ---- Genuine cartridge check and status with genuine check -------------------------------- */
/* Asked by a driver before a job: are the cartridges of a printer genuine? The check reads the
 * printer's status and, where the status does not tell, the chip of every cartridge slot; when a
 * chip is rejected it shows the regional cartridge warning and reports the user's answer. The
 * process's monitored printer, if any, keeps its identity. Call on a thread that may show a
 * window (the warning is modal to nothing but itself). */

#define ZEV_GENUINE_SLOTS 9

/* The result pair. */
typedef struct ZEV_GENUINE_RESULT {
    DWORD dwLogoError; /* 1 when any slot's chip was rejected, else 0 */
    DWORD dwAnswer;    /* 1 go on (also when no warning was shown), 2 the user cancelled */
} ZEV_GENUINE_RESULT;

typedef struct ZEV_GENUINE_ITEM {
    BYTE byInkCode;    /* low byte of the slot's ink code */
    BYTE byColorCode;  /* low byte of the slot's colour code */
    BYTE byReserved[2];/* 0 */
    DWORD dwLogoError; /* 1 = chip rejected, 0 = accepted */
} ZEV_GENUINE_ITEM;

/* The detail record: a header and the nine items in the same buffer; pItems points at aItems.
 * 80 bytes in the x86 build, 88 in the x64 build (the pointer is pointer-sized and aligned). */
typedef struct ZEV_GENUINE_DETAIL {
    DWORD dwCount;              /* 9 */
    ZEV_GENUINE_ITEM* pItems;   /* = aItems */
    ZEV_GENUINE_ITEM aItems[ZEV_GENUINE_SLOTS];
} ZEV_GENUINE_DETAIL;

#if defined(__cplusplus)
#define ZEV_GENUINE_ASSERT(condition, text) static_assert(condition, text)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define ZEV_GENUINE_ASSERT(condition, text) _Static_assert(condition, text)
#else /* C89: an array of negative size when the condition fails */
#define ZEV_GENUINE_ASSERT_NAME2(line) zev_genuine_layout_##line
#define ZEV_GENUINE_ASSERT_NAME(line) ZEV_GENUINE_ASSERT_NAME2(line)
#define ZEV_GENUINE_ASSERT(condition, text) typedef char ZEV_GENUINE_ASSERT_NAME(__LINE__)[(condition) ? 1 : -1]
#endif
ZEV_GENUINE_ASSERT(sizeof(ZEV_GENUINE_RESULT) == 8, "result pair: two 32-bit values");
ZEV_GENUINE_ASSERT(sizeof(ZEV_GENUINE_ITEM) == 8 && offsetof(ZEV_GENUINE_ITEM, dwLogoError) == 4, "item: 8 bytes");
#if defined(_WIN64)
ZEV_GENUINE_ASSERT(sizeof(ZEV_GENUINE_DETAIL) == 88 && offsetof(ZEV_GENUINE_DETAIL, pItems) == 8 &&
                      offsetof(ZEV_GENUINE_DETAIL, aItems) == 16,
                  "x64: detail record 88 bytes");
#else
ZEV_GENUINE_ASSERT(sizeof(ZEV_GENUINE_DETAIL) == 80 && offsetof(ZEV_GENUINE_DETAIL, pItems) == 4 &&
                      offsetof(ZEV_GENUINE_DETAIL, aItems) == 8,
                  "x86: detail record 80 bytes");
#endif
#undef ZEV_GENUINE_ASSERT
#undef ZEV_GENUINE_ASSERT_NAME
#undef ZEV_GENUINE_ASSERT_NAME2

#define ZEV_GENUINE_ERR_ADDON (-1)          /* the driver's add-on library failed, or another model */
#define ZEV_GENUINE_ERR_NO_PRINTER (-50)    /* no printer name, an empty one, or an ANSI name that
                                               does not convert or is longer than 259 characters */
#define ZEV_GENUINE_ERR_NO_SIZE (-51)       /* no size pointer */
#define ZEV_GENUINE_ERR_NO_DRIVER (-52)     /* the spooler gives no driver name */
#define ZEV_GENUINE_ERR_NO_PRINTER_INFO (-53) /* the spooler's printer information is missing */
#define ZEV_GENUINE_ERR_NO_MODEL_ID (-54)
#define ZEV_GENUINE_ERR_NO_RESOURCES (-55)  /* resource or bitmap module missing or not loadable */
#define ZEV_GENUINE_ERR_SIZE (-62)          /* *pdwSize below sizeof(ZEV_GENUINE_DETAIL), or no
                                               result or detail; *pdwSize is set to that size */
#define ZEV_GENUINE_ERR_STATUS (-63)        /* the status check failed */
#define ZEV_GENUINE_ERR_NO_SLOT (-64)       /* the printer names no slot to check */
#define ZEV_GENUINE_ERR_CHIPS (-65)         /* the chip check failed */

/* Checks the printer's cartridges. *pdwSize: in, the bytes of pDetail; out, the bytes written
 * (sizeof(ZEV_GENUINE_DETAIL)), or the bytes needed with ZEV_GENUINE_ERR_SIZE. pResult and
 * pDetail are written only when the result is 0. Another negative value (-1 and below) is a
 * model check failure passed on. */
ZEVCORE_EXPORT int ZEVAPI PrCheckGenuineCartridgeW(LPCWSTR printerName, ZEV_GENUINE_RESULT* pResult,
                                                   ZEV_GENUINE_DETAIL* pDetail, DWORD* pdwSize);
/* The same with the printer name in the system's ANSI code page. */
ZEVCORE_EXPORT int ZEVAPI PrCheckGenuineCartridgeA(LPCSTR printerName, ZEV_GENUINE_RESULT* pResult,
                                                   ZEV_GENUINE_DETAIL* pDetail, DWORD* pdwSize);

/* The longest PrGetPrinterStatus2 waits for its fetch and check, in milliseconds. */
#define ZEV_STATUS2_LIMIT_MS 120000
#define ZEV_ERR_STATUS2_TIMED_OUT (-97)     /* PrGetPrinterStatus2: the limit passed */

/* PrGetPrinterStatus with a UTF-16 printer name, and, when pGenuine is not NULL, the genuine
 * check of the cartridges and maintenance items without a window: *pGenuine 1 when anything is
 * not genuine, 2 when all are, 0 when the check could not be made. The result is
 * PrGetPrinterStatus's; ZEV_ERR_NO_THREAD the worker did not start; ZEV_ERR_STATUS2_TIMED_OUT the
 * work did not end within ZEV_STATUS2_LIMIT_MS (nothing is written then, and the work's reply
 * is freed when it ends). Set *ppStatus to NULL before the call; free a non-NULL result with
 * PrReleasePrinterStatus. */
ZEVCORE_EXPORT int ZEVAPI PrGetPrinterStatus2(LPCWSTR printerName, BYTE** ppStatus, BYTE* pGenuine);
/* ---- end of genuine cartridge check ---- */

/* ---- Types for GetProcAddress ---------------------------------------------------------- */

typedef int(ZEVAPI* PFN_PrMonitoringStart)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR,
                                           const BYTE*);
typedef int(ZEVAPI* PFN_PrGetChannel)(DWORD*);
typedef int(ZEVAPI* PFN_PrCheckModelID)(void);
typedef int(ZEVAPI* PFN_PrMonitoringEnd)(void);
typedef int(ZEVAPI* PFN_PrGetTimerValue)(DWORD, int*);
typedef int(ZEVAPI* PFN_PrGetZevMonitorTimer)(LPCWSTR, int*, int*);
typedef int(ZEVAPI* PFN_PrSetRegDefaultValue)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR);
typedef int(ZEVAPI* PFN_PrReleaseRegistry)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR);
typedef int(ZEVAPI* PFN_PrGetStatus)(int, int*, int*, int*, int*, int*);
typedef int(ZEVAPI* PFN_PrGetPrinterStatus)(LPCSTR, BYTE**);
typedef void(ZEVAPI* PFN_PrReleasePrinterStatus)(BYTE*);
typedef int(ZEVAPI* PFN_PrGetInkStatus)(LPCWSTR, DWORD, DWORD*, void*, DWORD*);
typedef int(ZEVAPI* PFN_PrGetInkStatusEx)(LPCWSTR, DWORD, DWORD*, void*, DWORD*);
typedef int(ZEVAPI* PFN_PrGetStaticInkInfo)(LPCWSTR, DWORD, DWORD*, void*, DWORD*);
typedef int(ZEVAPI* PFN_PrGetInkName)(LPCWSTR, DWORD, LPWSTR, DWORD*);
typedef int(ZEVAPI* PFN_PrGetZevSpec)(LPCWSTR, DWORD, DWORD*, void*, DWORD*);

typedef int(ZEVAPI* PFN_PrCheckGenuineCartridgeW)(LPCWSTR, ZEV_GENUINE_RESULT*, ZEV_GENUINE_DETAIL*, DWORD*);
typedef int(ZEVAPI* PFN_PrCheckGenuineCartridgeA)(LPCSTR, ZEV_GENUINE_RESULT*, ZEV_GENUINE_DETAIL*, DWORD*);
typedef int(ZEVAPI* PFN_PrGetPrinterStatus2)(LPCWSTR, BYTE**, BYTE*);
/* ---- Launches: the status window, document properties, the queue window ---------------- */

#define ZEV_VIEW_CLOSED 0              /* PrStartView: the window opened and has closed */
#define ZEV_VIEW_NOT_OPENED 1          /* PrStartView: monitoring switched off, or the window could not open */
#define ZEV_PROPERTIES_SHOWN 1         /* PrDocumentProperties */
#define ZEV_PROPERTIES_ALREADY_OPEN 0  /* PrDocumentProperties: another call holds this printer's */
#define ZEV_SPOOL_SHOWN 0              /* PrDisplaySpoolJob */
#define ZEV_SPOOL_NO_PRINTER (-1)      /* PrDisplaySpoolJob: empty printer name */

/* View types of PrStartView. */
#define ZEV_VIEW_POPUP 1
#define ZEV_VIEW_DETAIL 2
#define ZEV_VIEW_PROGRESS 3
#define ZEV_VIEW_HIDDEN_PROGRESS 4

/* Runs the status window of the printer in this process until it closes. request/requestSize:
 * the request record of view type 3 (its first 32-bit word is its size), else NULL/0. */
ZEVCORE_EXPORT int ZEVAPI PrStartView(int viewType, LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName,
                                      LPCWSTR modelId, LPCWSTR datFile, LPCWSTR resourceName, const BYTE* request,
                                      DWORD requestSize);
/* The driver's document properties dialog of the printer; one per printer at a time. */
ZEVCORE_EXPORT int ZEVAPI PrDocumentProperties(LPCWSTR printerName);
/* The spooler's queue window of the printer, owned by owner. */
ZEVCORE_EXPORT int ZEVAPI PrDisplaySpoolJob(LPCWSTR printerName, HWND owner);

typedef int(ZEVAPI* PFN_PrStartView)(int, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, const BYTE*, DWORD);
typedef int(ZEVAPI* PFN_PrDocumentProperties)(LPCWSTR);
typedef int(ZEVAPI* PFN_PrDisplaySpoolJob)(LPCWSTR, HWND);

#ifdef __cplusplus
}
#endif

#endif /* ZEVCORE_H */
