// resource.h — the names and numbers of the program's resources, shared by the
// resource script (quorvel.rc) and the C++ program.
//
// Dialogs, icons and the bitmap are named resources: each name below expands
// to its own text, so the program loads them by name ("IDI05_PAGE") and the
// script defines them under the same name. Control ids keep within a hundred
// per dialog; text ids are grouped in blocks of sixteen, one block per use.
#pragma once

// ---- Dialog templates ------------------------------------------------------
#define IDD_ABOUT "IDD_ABOUT"
#define IDD_APLI "IDD_APLI"
#define IDD_CMDLIN "IDD_CMDLIN"
#define IDD_LAUNCH "IDD_LAUNCH"
#define IDD_PARAM "IDD_PARAM"
#define IDD_SETUP "IDD_SETUP"
#define IDD_TOOLBAR "IDD_TOOLBAR"
#define IDD_WARN "IDD_WARN"

// ---- Icons, numbered in this order in the program file ---------------------
#define IDI00_QUORVL "IDI00_QUORVL"
#define IDI01_APLIQ "IDI01_APLIQ"
#define IDI02_CAUTION "IDI02_CAUTION"
#define IDI03_DANGER "IDI03_DANGER"
#define IDI04_SEPARA "IDI04_SEPARA"
#define IDI05_PAGE "IDI05_PAGE"
#define IDI06_END "IDI06_END"
#define IDI07_DOS "IDI07_DOS"
#define IDI08_WIN "IDI08_WIN"
#define IDI09_SYS "IDI09_SYS"
#define IDI10_LOG "IDI10_LOG"
#define IDI11_SET "IDI11_SET"
#define IDI12_APP "IDI12_APP"
#define IDI13_TBL "IDI13_TBL"
#define IDI14_CMD "IDI14_CMD"
#define IDI15_INF "IDI15_INF"
#define IDI16_PAG "IDI16_PAG"
#define IDI17_TSK "IDI17_TSK"
#define IDI18_HLPUP "IDI18_HLPUP"
#define IDI19_HLPDN "IDI19_HLPDN"

// The numbers of the separator and page icons in the program file.
#define ICON_INDEX_SEPARATOR 4
#define ICON_INDEX_PAGE 5

// ---- Bitmaps ---------------------------------------------------------------
#define IDB_HASKWIND "IDB_HASKWIND"

// ---- IDD_ABOUT ---------------------------------------------------------------
#define IDC_ABOUT_HELP 1001
#define IDC_ABOUT_NAME 1004
#define IDC_ABOUT_VERSION 1005

// ---- IDD_CMDLIN: run a file by name ----------------------------------------
#define IDC_RUN_COMMAND 1301
#define IDC_RUN_DIR 1302
#define IDC_RUN_NORMAL 1303
#define IDC_RUN_MINIMIZED 1304
#define IDC_RUN_MAXIMIZED 1305
#define IDC_RUN_HIDDEN 1306
#define IDC_RUN_BROWSE 1307

// ---- IDD_PARAM: the command line before a start ----------------------------
#define IDC_PARAM_ABORT 3  // the dialog's third result: do not start
#define IDC_PARAM_ICON 1401
#define IDC_PARAM_TITLE 1402
#define IDC_PARAM_ARGS 1403

// ---- IDD_APLI: one launch entry ----------------------------------------------
#define IDC_APLI_TITLE 1501
#define IDC_APLI_FILE 1502
#define IDC_APLI_FILE_LABEL 1503
#define IDC_APLI_PARAMS 1504
#define IDC_APLI_PARAMS_LABEL 1505
#define IDC_APLI_DIR 1506
#define IDC_APLI_DIR_LABEL 1507
#define IDC_APLI_ICONFILE 1508
#define IDC_APLI_ICONFILE_LABEL 1509
#define IDC_APLI_ICONLIST 1510
#define IDC_APLI_ICONLIST_LABEL 1511
#define IDC_APLI_DENSITY 1512
#define IDC_APLI_DENSITY_LABEL 1513
#define IDC_APLI_SHOW_GROUP 1514
#define IDC_APLI_NORMAL 1515
#define IDC_APLI_MINIMIZED 1516
#define IDC_APLI_MAXIMIZED 1517
#define IDC_APLI_HIDDEN 1518
#define IDC_APLI_PTRCHK 1519
#define IDC_APLI_DROPFIL 1520
#define IDC_APLI_DROPEXT 1521
#define IDC_APLI_DROPEXT_LABEL 1522
#define IDC_APLI_ONLYONE 1523
#define IDC_APLI_BROWSE 1524
#define IDC_APLI_DELETE 1525
#define APLI_RESULT_DELETE 999  // the dialog's result when the entry is to be deleted

// ---- IDD_TOOLBAR: the tool items shown ---------------------------------------
#define IDC_TB_SHOWN 1601
#define IDC_TB_HIDDEN 1602
#define IDC_TB_SHOW 1603
#define IDC_TB_HIDE 1604
#define IDC_TB_SEPARATOR 1605
#define IDC_TB_UP 1606
#define IDC_TB_DOWN 1607
#define IDC_TB_COLOUR 1608
#define IDC_TB_FONT 1609

// ---- IDD_LAUNCH: the launcher list -------------------------------------------
#define IDC_LL_LIST 1701
#define IDC_LL_UP 1702
#define IDC_LL_DOWN 1703
#define IDC_LL_SEPARATOR 1704
#define IDC_LL_NEWPAGE 1705
#define IDC_LL_NEW 1706
#define IDC_LL_CHANGE 1707
#define IDC_LL_DELETE 1708

// ---- IDD_SETUP: the settings, named by their INI keys ------------------------
#define IDC_SET_NOTDSPMSG 1801
#define IDC_SET_TOP 1802
#define IDC_SET_BOTTOM 1803
#define IDC_SET_LEFT 1804
#define IDC_SET_RIGHT 1805
#define IDC_SET_DSPONTOP 1806
#define IDC_SET_NOTOVERWRAP 1807
#define IDC_SET_LAUNCHER 1808
#define IDC_SET_TOOLBAR 1809
#define IDC_SET_SINGLECLICK 1810
#define IDC_SET_HIDETOOLBAR 1811
#define IDC_SET_MOVESLOWLY 1812
#define IDC_SET_DSPTIPS 1813
#define IDC_SET_TIPSTIME_LABEL 1814
#define IDC_SET_TIPSTIME 1815
#define IDC_SET_TIPS_GROUP 1816
#define IDC_SET_INFCOLUMN_LABEL 1817
#define IDC_SET_INFCOLUMN 1818
#define IDC_SET_DSPTAGS 1819
#define IDC_SET_DSPHIDDENTASK 1820
#define IDC_SET_USECTL3D 1821
#define IDC_SET_DSPPAGMENU 1822
#define IDC_SET_HISTORIES_LABEL 1823
#define IDC_SET_HISTORIES 1824
#define IDC_SET_WARNING 1825
#define IDC_SET_LIMIT_LABEL 1826
#define IDC_SET_LIMIT 1827
#define IDC_SET_LIMIT_GROUP 1828
#define IDC_SET_BUTTONSIZE_LABEL 1829
#define IDC_SET_BUTTONSIZE 1830

// ---- IDD_WARN: the low-resource warning --------------------------------------
#define IDC_WARN_CARRYON 1901
#define IDC_WARN_EXITBAR 1902
#define IDC_WARN_EXITWINDOWS 1903
#define IDC_WARN_RESTARTWINDOWS 1904

// ---- Texts (LoadString) --------------------------------------------------------
// The bar itself: captions, the fatal stop, the exit and restart questions,
// a save that could not be written.
#define IDS_APPNAME 100
#define IDS_NOMEMORY 101
#define IDS_CREATEWINDOW_FAILED 102
#define IDS_CREATEWINDOW_CAPTION 103
#define IDS_LOGOFF_TEXT 104
#define IDS_LOGOFF_CAPTION 105
#define IDS_RELOGIN_CAPTION 106
#define IDS_ASK_EXIT_LAUNCHER 107
#define IDS_ASK_EXIT_WINDOWS 108
#define IDS_ASK_RESTART_WINDOWS 109
#define IDS_ASK_RESTART_SYSTEM 110
#define IDS_SAVE_FAILED 111
#define IDS_SAVE_CAPTION 112

// Items appended to the system menu.
#define IDS_SYSMENU_SETUP 128
#define IDS_SYSMENU_LAUNCHER 129
#define IDS_SYSMENU_RUN 130
#define IDS_SYSMENU_EXITWINDOWS 131
#define IDS_SYSMENU_RESTARTWINDOWS 132
#define IDS_SYSMENU_REBOOT 133

// The tool popup menu.
#define IDS_MENU_MINIMIZE 144
#define IDS_MENU_SETUP 145
#define IDS_MENU_LAUNCHER 146
#define IDS_MENU_TOOLBAR 147
#define IDS_MENU_RUN 148
#define IDS_MENU_EXITWINDOWS 149
#define IDS_MENU_RESTARTWINDOWS 150
#define IDS_MENU_REBOOT 151
#define IDS_MENU_EXIT 152

// The window-operations menu: command 11000 + n has text IDS_TASKMENU_BASE + n.
#define IDS_TASKMENU_BASE 160
#define IDS_TASKMENU_SWITCH 161
#define IDS_TASKMENU_CLOSE 162
#define IDS_TASKMENU_RESTORE 163
#define IDS_TASKMENU_MAXIMIZE 164
#define IDS_TASKMENU_MINIMIZE 165
#define IDS_TASKMENU_HIDE 166
#define IDS_TASKMENU_CASCADE 167
#define IDS_TASKMENU_TILE 168

// Tool item names: kind k has text IDS_TOOL_BASE + k.
#define IDS_TOOL_BASE 176
#define IDS_TOOL_EXIT 177
#define IDS_TOOL_SETUP 178
#define IDS_TOOL_LAUNCHER 179
#define IDS_TOOL_TOOLBAR 180
#define IDS_TOOL_RUN 181
#define IDS_TOOL_EXITWINDOWS 182
#define IDS_TOOL_RESTARTWINDOWS 183
#define IDS_TOOL_REBOOT 184
#define IDS_TOOL_LOGOFF 185
#define IDS_TOOL_APPAREA 186
#define IDS_TOOL_PAGESWITCH 187
#define IDS_TOOL_TASKLIST 188
#define IDS_TOOL_ABOUT 189
#define IDS_TOOL_INFO 190

// Reading the INI file.
#define IDS_INI_CAPTION 192
#define IDS_INI_MISSING 193
#define IDS_INI_NOVERSION 194
#define IDS_INI_OLDVERSION 195
#define IDS_INI_IN_WINDOWS 196

// The launcher list and its pages.
#define IDS_PAGE1_TITLE 208
#define IDS_NO_ROOM 209
#define IDS_SEPARATOR_ROW 210

// The information area.
#define IDS_INFO_MEMORY 224

// Icon densities: IcnCol d has text IDS_DENSITY_BASE + d.
#define IDS_DENSITY_BASE 240
#define IDS_DENSITY_DARK 241
#define IDS_DENSITY_LIGHT 242
#define IDS_DENSITY_NORMAL 243

// Starting programs: the caption, and the text of ShellExecute's return code
// c (0 to 31) as IDS_SHELLERR_BASE + c; codes without a text have none here,
// so LoadString gives the empty text their message box shows.
#define IDS_LAUNCH_CAPTION 256
#define IDS_SHELLERR_BASE 288

// Browsing for a program or an icon file.
#define IDS_BROWSE_PROGRAM_TITLE 320
#define IDS_BROWSE_ICON_TITLE 321
#define IDS_FILTER_PROGRAM 322
#define IDS_FILTER_PROGRAM_PATTERN 323
#define IDS_FILTER_ICON 324
#define IDS_FILTER_ICON_PATTERN 325
#define IDS_FILTER_ALL 326
#define IDS_FILTER_ALL_PATTERN 327

// The launch entry dialog and the launcher list dialog.
#define IDS_ENTRY_CAPTION 336
#define IDS_PARAMS_IGNORED 337
#define IDS_NOT_PROGRAM 338
#define IDS_ASK_DELETE 339
#define IDS_LIST_FULL 340

// The toolbar detail dialog.
#define IDS_TOOLBAR_FULL 352
#define IDS_CANNOT_HIDE 353

// The settings dialog: the labels of the scroll bars and the CTL3D notes.
#define IDS_FMT_SECONDS 368
#define IDS_FMT_COLUMNS 369
#define IDS_FMT_COUNT 370
#define IDS_FMT_DOT 371
#define IDS_FMT_PERCENT 372
#define IDS_CTL3D_ON 373
#define IDS_CTL3D_OFF 374

// The About dialog.
#define IDS_VERSION_FORMAT 384
