// The window model: a small framework of our own with the outward behaviour of the
// classic dialog framework and no display attached. Everything is plain data and
// synchronous calls, so every page can be driven and inspected in a test; a front end
// (ui/) presents it and feeds it input. This header brings in all of it; each part has
// a header of its own.
#pragma once

#include "platform/framework/app.h"
#include "platform/framework/controls.h"
#include "platform/framework/dialog.h"
#include "platform/framework/message_map.h"
#include "platform/framework/profile_api.h"
#include "platform/framework/sheet.h"
#include "platform/framework/window.h"
