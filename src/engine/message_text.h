// The greeting message: the resource that carries it, how long it may be,
// and the text as the program reads it. Plain constants and bytes without
// the platform's headers, so that it builds and is tested without the
// platform and the command-line personaliser built for the build machine
// shares them (through personalise/message_resource.h).
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "core/message_forms.h"
#include "core/resource_ids.h"

constexpr const char* kMessageResourceType = "MSGTEXT";
// The message's Unicode form beside it (core/message_forms.h), same name.
constexpr const char* kMessageUnicodeResourceType = MESSAGE_UNICODE_TYPE;
constexpr uint16_t kMessageResourceName = IDR_MESSAGE;
// The most characters a message holds: the most the message dialog's edit
// takes (a line break counts as two, carriage return and line feed), and
// the most the scene shows of a longer resource.
constexpr uint32_t kMessageLimit = MESSAGE_LIMIT;
// Bytes of every message buffer, the NUL included.
constexpr uint32_t kMessageTextSize = kMessageLimit + 1;

// Copies a greeting text resource of size bytes into message
// (kMessageTextSize bytes): at most kMessageLimit characters, always
// NUL-terminated, line breaks kept.
void CopyMessageText(char* message, const char* data, size_t size);
