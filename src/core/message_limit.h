// The longest greeting message, shared by every edition: the most characters
// the message dialog's edit takes, a line break counting as two (carriage
// return and line feed). A plain macro, so that the resource compiler reads
// it through core/resource_ids.h.
#pragma once

#define MESSAGE_LIMIT 255
