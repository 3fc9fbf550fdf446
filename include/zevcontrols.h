/*
 * zevcontrols.h - records that driver code sends to the custom controls of the ZEVA status
 * monitor.
 *
 * Ink meter (window class "OVInkMeterLIB"). A dialog places the meter as a custom control and
 * drives it only with WM_USER messages: wParam is one of the ZEV_INKMETER_OP_ codes below,
 * lParam points to a ZEV_INKMETER_RECORD (operations that read no record accept NULL; one that
 * reads it ignores a NULL record). The meter draws:
 *   - single meters (operations 0 .. 3, 19): the level in slot 1, in the meter colour of the
 *     selector (slot 0);
 *   - multi meters (5 .. 8, 20): the lowest level of an ink set (the selector names the set:
 *     2 and 3 pair slots s and s + 3, 5 and 8 take slots 2 .. 5, any other set slots
 *     2 .. selector), the front face split into one strip per ink in the set's colours;
 *   - indexed meters (9 .. 12): the level in the slot the selector names;
 *   - scaled meters (13 .. 16, 18) and cartridges (28 .. 33): the level in the slot named by the
 *     level index (slot 65 of the initialising record).
 * A level slot is 1 .. 63; a selector or level index outside that names no slot: nothing is
 * written and no level is drawn. Levels are drawn limited to 0 .. 100 percent.
 *
 * Marks (operations 2, 3, 7, 8, 11, 12, 15, 16, 30, 31, and 18 .. 20, 32, 33 by the mark
 * switches) are drawn from bitmaps 15000 .. 15015 of the module given in the initialising record
 * (slot 1 for operations 0, 5 and 9; slot 64 for 13 and 28); a module of NULL draws no mark.
 *
 * Layouts: in the x86 build the record is 69 32-bit slots (276 bytes). In the x64 build every slot
 * is pointer-sized (552 bytes), in the same order, because slots 1 and 64 carry module handles.
 */
#ifndef ZEVCONTROLS_H
#define ZEVCONTROLS_H

#include <stddef.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZEV_INKMETER_CLASS L"OVInkMeterLIB"

/* One slot: 32 bits in the x86 build, pointer-sized in the x64 build. */
typedef LONG_PTR ZEV_INKMETER_SLOT;

#define ZEV_INKMETER_RECORD_SLOTS 69

/* Slot numbers of the record. */
#define ZEV_INKMETER_SLOT_SELECTOR 0     /* meter colour, ink set or level index by operation */
#define ZEV_INKMETER_SLOT_LEVEL 1        /* single level (percent); the mark module for 0, 5, 9 */
#define ZEV_INKMETER_SLOT_MODULE 1
#define ZEV_INKMETER_SLOT_FIRST_LEVEL 2  /* levels of multi and indexed meters: slots 1 .. 63 */
#define ZEV_INKMETER_SLOT_MODULE2 64     /* mark module of operations 13 and 28 */
#define ZEV_INKMETER_SLOT_INDEX 65       /* level index of operations 13 and 28 */
#define ZEV_INKMETER_SLOT_HEIGHT 66      /* height scale (percent) of operation 13 */
#define ZEV_INKMETER_SLOT_SWITCH1 67     /* 13, 28: a mark switch; 15, 30: percentage text on;
                                            18 .. 20, 32, 33: mark on */
#define ZEV_INKMETER_SLOT_SWITCH2 68     /* 13, 28: command ID sent on a click (-1 none);
                                            18 .. 20, 32, 33: 0 warning mark, else error mark */

typedef struct tagZEV_INKMETER_RECORD {
    ZEV_INKMETER_SLOT aSlot[ZEV_INKMETER_RECORD_SLOTS];
} ZEV_INKMETER_RECORD;

/* Operations (wParam of WM_USER). */
#define ZEV_INKMETER_OP_SINGLE_INIT 0       /* selector, mark module (slot 1); level 0 */
#define ZEV_INKMETER_OP_SINGLE_LEVEL 1      /* level from slot 1 */
#define ZEV_INKMETER_OP_SINGLE_LOW 2        /* level 5, warning mark */
#define ZEV_INKMETER_OP_SINGLE_EMPTY 3      /* level 0, error mark */
#define ZEV_INKMETER_OP_MULTI_INIT 5        /* ink set, mark module (slot 1); levels 0 */
#define ZEV_INKMETER_OP_MULTI_LEVELS 6      /* levels from slots 2 .. 6 (2 .. 7 for set 7) */
#define ZEV_INKMETER_OP_MULTI_LOW 7         /* warning mark; levels copied for sets 2, 3, else 5 */
#define ZEV_INKMETER_OP_MULTI_EMPTY 8       /* levels 0, error mark */
#define ZEV_INKMETER_OP_INDEXED_INIT 9      /* level index (slot 0), mark module (slot 1) */
#define ZEV_INKMETER_OP_INDEXED_LEVEL 10    /* level from the indexed slot */
#define ZEV_INKMETER_OP_INDEXED_LOW 11      /* the same with a warning mark */
#define ZEV_INKMETER_OP_INDEXED_EMPTY 12    /* level 0, error mark */
#define ZEV_INKMETER_OP_SCALED_INIT 13      /* colour, module (64), index (65), height (66), ... */
#define ZEV_INKMETER_OP_SCALED_LEVEL 14
#define ZEV_INKMETER_OP_SCALED_LOW 15       /* warning mark; slot 67 switches the text */
#define ZEV_INKMETER_OP_SCALED_EMPTY 16     /* level 0, error mark */
#define ZEV_INKMETER_OP_TEXT_OFF 17
#define ZEV_INKMETER_OP_SCALED_MARK 18      /* level, mark switches 67 and 68 */
#define ZEV_INKMETER_OP_SINGLE_MARK 19      /* level from slot 1, mark switches */
#define ZEV_INKMETER_OP_MULTI_MARK 20       /* levels, mark switches */
#define ZEV_INKMETER_OP_OPAQUE 26           /* opaque, background colour in slot 0 */
#define ZEV_INKMETER_OP_ALT_COLOUR 27       /* light grey for colour 1 in operation 18 */
#define ZEV_INKMETER_OP_CART_INIT 28        /* as 13, drawn as a cartridge */
#define ZEV_INKMETER_OP_CART_LEVEL 29
#define ZEV_INKMETER_OP_CART_LOW 30
#define ZEV_INKMETER_OP_CART_EMPTY 31
#define ZEV_INKMETER_OP_CART_MARK 32
#define ZEV_INKMETER_OP_CART_MARK_NO_TEXT 33

#ifdef __cplusplus
}
#endif

#if defined(__cplusplus)
#define ZEV_STATIC_ASSERT(condition, text) static_assert(condition, text)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define ZEV_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#else /* C89: an array of negative size when the condition fails */
#define ZEV_STATIC_ASSERT_NAME2(line) zev_meter_layout_##line
#define ZEV_STATIC_ASSERT_NAME(line) ZEV_STATIC_ASSERT_NAME2(line)
#define ZEV_STATIC_ASSERT(condition, text) typedef char ZEV_STATIC_ASSERT_NAME(__LINE__)[(condition) ? 1 : -1]
#endif

#ifdef _WIN64
ZEV_STATIC_ASSERT(sizeof(ZEV_INKMETER_RECORD) == 552, "x64 ink meter record: 69 pointer-sized slots");
ZEV_STATIC_ASSERT(sizeof(ZEV_INKMETER_SLOT) == 8, "x64 ink meter slot: pointer-sized");
ZEV_STATIC_ASSERT(offsetof(ZEV_INKMETER_RECORD, aSlot[64]) == 512, "x64: slot 64 at byte 512");
ZEV_STATIC_ASSERT(offsetof(ZEV_INKMETER_RECORD, aSlot[68]) == 544, "x64: slot 68 at byte 544");
#else
ZEV_STATIC_ASSERT(offsetof(ZEV_INKMETER_RECORD, aSlot[64]) == 256, "x86: slot 64 at byte 256");
ZEV_STATIC_ASSERT(offsetof(ZEV_INKMETER_RECORD, aSlot[68]) == 272, "x86: slot 68 at byte 272");
ZEV_STATIC_ASSERT(sizeof(ZEV_INKMETER_RECORD) == 276, "x86 ink meter record: 69 32-bit slots");
ZEV_STATIC_ASSERT(sizeof(ZEV_INKMETER_SLOT) == 4, "x86 ink meter slot: 32 bits");
#endif
ZEV_STATIC_ASSERT(sizeof(ZEV_INKMETER_SLOT) == sizeof(void*), "slots 1 and 64 hold module handles");
#undef ZEV_STATIC_ASSERT
#undef ZEV_STATIC_ASSERT_NAME
#undef ZEV_STATIC_ASSERT_NAME2

#endif /* ZEVCONTROLS_H */
