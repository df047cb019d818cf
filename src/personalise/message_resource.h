// The greeting message's resource and length, for the command-line
// personaliser: declared once, with the text the program reads.
#pragma once
#include "engine/message_text.h"
