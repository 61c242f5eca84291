#pragma once

// Identifiers of the main window's stored layout and resources, shared by the resource scripts,
// the window and its tests.
#define IDD_RMVB_FORM 100
#define IDI_MAIN_ICON 1
#define IDR_LOGO_PNG 200

#define IDC_LOGO_IMAGE 1001
#define IDC_WEB_LABEL 1002
#define IDC_SOURCE_GROUP_BOX 1003
#define IDC_SOURCE_EDIT 1004
#define IDC_OPEN_BUTTON 1005
#define IDC_OUTPUT_GROUP_BOX 1006
#define IDC_OUTPUT_EDIT 1007
#define IDC_BROWSE_BUTTON 1008
#define IDC_PROGRESS_GROUP_BOX 1009
#define IDC_PROGRESS_BAR 1010
#define IDC_FORMAT_RADIO_GROUP 1011
// The twelve items of the format list, in the order of their index.
#define IDC_FORMAT_FIRST 1020
#define IDC_FORMAT_LAST 1031
#define IDC_ENCODE_BUTTON 1040
#define IDC_CLOSE_BUTTON 1041
#define IDC_PAUSE_BUTTON 1042

// The program's message dialog: its text and icon have the ids of the system's message box.
#define IDC_MESSAGE_ICON 0x0014
#define IDC_MESSAGE_TEXT 0xFFFF
#define IDC_DETAILS_BUTTON 1101
#define IDC_DETAILS_EDIT 1102
// The buttons of the program's own questions and verdicts.
#define IDC_OPEN_FOLDER_BUTTON 1110
#define IDC_STOP_FILE_BUTTON 1111
#define IDC_STOP_ALL_BUTTON 1112
