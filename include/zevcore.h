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

/* PrMonitoringStart, PrGetChannel, PrMonitoringEnd, PrReleaseRegistry, PrSetRegDefaultValue */
#define ZEV_OK 0
#define ZEV_FAILED 1
#define ZEV_NOTIFY_DEFAULTS_NOT_WRITTEN 4 /* PrSetRegDefaultValue: registration done, notify defaults not */

/* PrCheckModelID */
#define ZEV_MODEL_UNKNOWN 0 /* no monitoring, no library or no model in the device ID */
#define ZEV_MODEL_MATCH 1
#define ZEV_MODEL_DIFFERS 2

/* PrGetStatus */
#define ZEV_STATUS_DONE 1     /* outputs set, or nothing to do */
#define ZEV_STATUS_NO_REPLY 0 /* no reply available */
#define ZEV_STATUS_REFUSED (-1)

/* Negative codes of PrGetPrinterStatus and PrGetZevMonitorTimer. Other negative values are the
 * communication library's own answers, passed through. */
#define ZEV_ERR_NO_DEVICE_ID_SIZE (-4) /* the device ID has no size */
#define ZEV_ERR_BAD_POINTER (-50)      /* PrGetZevMonitorTimer: an output pointer is NULL */
#define ZEV_ERR_NO_PRINTER (-50)       /* PrGetPrinterStatus: no printer name */
#define ZEV_ERR_NO_PRINTER_NAME (-51)  /* PrGetZevMonitorTimer: empty printer name */
#define ZEV_ERR_NO_OUTPUT (-51)        /* PrGetPrinterStatus: no output pointer */
#define ZEV_ERR_NO_DRIVER (-52)        /* the printer's driver is not known to the spooler */
#define ZEV_ERR_NO_LIBRARY (-53)       /* the communication library could not be loaded */
#define ZEV_ERR_NO_ENTRY_POINT (-54)   /* PrGetPrinterStatus: an entry point is missing */
#define ZEV_ERR_NO_MODEL_ID (-54)      /* PrGetZevMonitorTimer: the driver names no model ID */
#define ZEV_ERR_NO_STATUS_CHANNEL (-55)
#define ZEV_ERR_NO_MEMORY (-56)        /* memory or name conversion failure */
#define ZEV_ERR_OTHER_MODEL (-57)      /* the printer's model differs from the driver's model ID */
#define ZEV_ERR_NO_THREAD (-58)
#define ZEV_ERR_CHANNEL_UNUSABLE (-60) /* PrGetZevMonitorTimer: no channel object for the printer */
#define ZEV_ERR_NO_CHANNEL (-61)       /* PrGetZevMonitorTimer: no status channel selected or opened */
#define ZEV_ERR_NO_DRIVER_LIBRARY (-69)/* the driver's configuration library cannot be bound */
#define ZEV_ERR_INK_QUERY_BUSY (-72)   /* another process holds the ink query mark */
#define ZEV_ERR_FAULT (-99)            /* a fault was raised inside the communication library */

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

#ifdef __cplusplus
static_assert(sizeof(ZEV_JOB_DESCRIPTOR) == 24, "job descriptor header: six 32-bit words");
static_assert(sizeof(ZEV_JOB_ITEM) == 16, "job item directory entry: four 32-bit words");
#else
_Static_assert(sizeof(ZEV_JOB_DESCRIPTOR) == 24, "job descriptor header: six 32-bit words");
_Static_assert(sizeof(ZEV_JOB_ITEM) == 16, "job item directory entry: four 32-bit words");
#endif

/* ---- Monitoring lifecycle ------------------------------------------------------------- */

/* Sets the printer identity and starts monitoring. datFile and resourceName may be empty (they are
 * then found from the driver's configuration); jobDescriptor may be NULL. A printer known only by
 * its port passes an empty printer name. 0 monitoring ready; 1 failure, or a job printing to a
 * file port was followed to its end instead. */
ZEVCORE_EXPORT int ZEVAPI PrMonitoringStart(HWND monitorWindow, LPCWSTR printerName, LPCWSTR driverName,
                                            LPCWSTR portName, LPCWSTR modelId, LPCWSTR datFile,
                                            LPCWSTR resourceName, const BYTE* jobDescriptor);
/* Opens the status channel of the monitored printer. 0 open (*channelId set); 1 failure (*channelId 0). */
ZEVCORE_EXPORT int ZEVAPI PrGetChannel(DWORD* channelId);
/* ZEV_MODEL_MATCH, ZEV_MODEL_DIFFERS or ZEV_MODEL_UNKNOWN. */
ZEVCORE_EXPORT int ZEVAPI PrCheckModelID(void);
/* Ends monitoring and closes the status channel. 0 done; 1 library not usable. */
ZEVCORE_EXPORT int ZEVAPI PrMonitoringEnd(void);
/* Monitoring interval in seconds for the given channel (0: the open one); *network = 1 for a
 * network printer. -1 when no interval is known. */
ZEVCORE_EXPORT int ZEVAPI PrGetTimerValue(DWORD channelId, int* network);
/* Monitoring interval of a printer without monitoring. 0 or a negative ZEV_ERR_ code. */
ZEVCORE_EXPORT int ZEVAPI PrGetZevMonitorTimer(LPCWSTR printerName, int* network, int* interval);
/* Fills a printer registration with its defaults. 0 done; 1 failure; 4 notify defaults not written. */
ZEVCORE_EXPORT int ZEVAPI PrSetRegDefaultValue(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName,
                                               LPCWSTR modelId, LPCWSTR datFile);
/* Sets the printer identity only; removes nothing. 0 set; 1 not. */
ZEVCORE_EXPORT int ZEVAPI PrReleaseRegistry(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName,
                                            LPCWSTR modelId);

/* ---- Status queries --------------------------------------------------------------------- */

/* Reads one reply of the monitored printer, stores it in the printer's registry mailbox and
 * decides whether the status window should pop up and a sound play. enableGetStatusErr >= 1 asks
 * for communication failures to be reported as errors. 1 done (or nothing to do: monitoring not
 * started); 0 no reply available; -1 reply refused. */
ZEVCORE_EXPORT int ZEVAPI PrGetStatus(int enableGetStatusErr, int* pbPopup, int* pbSoundPlay, int* bPrinting,
                                      int* pnRealStatusNo, int* pnSimpleStatusNo);
/* Fetches one raw status reply without monitoring. printerName is in the system code page. The
 * length of the reply (> 0) with *ppStatus set to a global-memory block, or a negative code. Set
 * *ppStatus to NULL before the call and pass any non-NULL result to PrReleasePrinterStatus. */
ZEVCORE_EXPORT int ZEVAPI PrGetPrinterStatus(LPCSTR printerName, BYTE** ppStatus);
/* Frees a reply block of PrGetPrinterStatus; NULL is ignored. */
ZEVCORE_EXPORT void ZEVAPI PrReleasePrinterStatus(BYTE* status);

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

#ifdef __cplusplus
}
#endif

#endif /* ZEVCORE_H */
