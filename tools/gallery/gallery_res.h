// Resource numbers of the gallery program (the ink meter marks keep their own, 15000 .. 15015).
#pragma once

#define IDB_GALLERY_JOB1 100
#define IDB_GALLERY_JOB2 101
#define IDB_GALLERY_JOB3 102
#define IDI_GALLERY_INFO 110
#define IDC_GALLERY_BUTTON 200
#define IDC_GALLERY_GRAPH 201
