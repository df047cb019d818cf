// The resource that carries the greeting message, and how long the message
// may be. Plain constants without Windows headers, so that the command-line
// personaliser built for the build machine shares them.
#pragma once
#include <stdint.h>

constexpr const char* kMessageResourceType = "MSGTEXT";
constexpr uint16_t kMessageResourceName = 101;
// The most characters the message dialog's edit takes (a line break counts
// as two, carriage return and line feed); the drift shows no more.
constexpr uint32_t kMessageLimit = 255;
