// All test helpers.
#pragma once

#include "AppDataFolder.h"
#include "FileArrivals.h"
#include "MessagePump.h"
#include "ModalBoxWatcher.h"
#include "TabOrder.h"
#include "KeyInput.h"
#include "MouseInput.h"
#include "Registration.h"
#include "TestPaths.h"
#include "WindowPixels.h"
