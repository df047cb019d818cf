// The numbers of the program's resources, and the longest greeting message:
// their one home, included by the resource script (resources/festling.rc)
// and by the code. Plain macros, so that the resource compiler reads them.
#pragma once

#include "core/message_limit.h"

// ICON: the program's icon, shown by every window class of the program.
#define IDI_FESTLING 100

// MSGTEXT: the greeting message, at most MESSAGE_LIMIT characters (a line
// break counts as two: carriage return and line feed; core/message_limit.h).
#define IDR_MESSAGE 101
// CONFIG: the area code the card's second link carries.
#define IDR_AREA_CODE 1200

// DIALOG: the greeting card (its size comes from its picture), and the
// message dialog with its edit box.
#define IDD_CARD 107
#define IDD_MESSAGE 109
#define IDC_MESSAGE_EDIT 101

// CURSOR: over the card's links, its send row and its personalise area.
#define IDC_LINK_CURSOR 100
#define IDC_SEND_CURSOR 102
#define IDC_PERSONALISE_CURSOR 103

// FIG: the downhill scene's frame strips, the snowdrift and the title card.
#define IDF_SLED_BEAR 300
#define IDF_MENU_SIGN 301
#define IDF_SNOWBALL_BOY 302
#define IDF_SLED_WAVE 303
#define IDF_SLED_PLOUGH 304
#define IDF_SLED_RIDE 305
#define IDF_SNOWBALL_GIRL 306
#define IDF_CRASH_HEAD 307
#define IDF_CRASH_LEGS 308
#define IDF_SNOWMAN 309
#define IDF_SLED_HIT 310
#define IDF_BIG_TREE 311
#define IDF_TREE_1 312
#define IDF_TREE_2 313
#define IDF_TREE_3 314
#define IDF_SNOWDRIFT 350
#define IDF_TITLE_CARD 351
// FIG: the greeting card's picture and its animation.
#define IDF_CARD_PICTURE 1200
#define IDF_CARD_ANIMATION 1201

// A number above as text, for a string that states it ("at most 255").
#define RESOURCE_NUMBER_TEXT(number) RESOURCE_NUMBER_TEXT_(number)
#define RESOURCE_NUMBER_TEXT_(number) #number
