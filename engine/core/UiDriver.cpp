/*
 * Holds the one installed driver as a plain pointer, null until Install.
 */
#include "engine/core/UiDriver.h"

namespace eng {
namespace {
UiDriver* gDriver = nullptr;
}
void UiDriver::Install(UiDriver* driver) { gDriver = driver; }
UiDriver* UiDriver::Get() { return gDriver; }
}  // namespace eng
