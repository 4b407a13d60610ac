#pragma once
/** The library's table of device objects behind the device handles. */
#include <memory>

#include "CSorvaneObject.h"
#include "os/HandleTable.h"

platform::os::HandleTable<CSorvaneObject>& SorvaneDevices();
/** The object of a handle, held for the caller's call; null when unknown. */
std::shared_ptr<CSorvaneObject> SorvaneDevice(int32_t handle);
