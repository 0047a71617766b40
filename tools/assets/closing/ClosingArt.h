#pragma once
#include "tools/assets/common/Image.h"

namespace Morvu::assets {

// The closing page: a night horizon under the emblem as a rising moon, with a
// dark lower right corner for the white "The End" drawn over it.
Image paintClosing();

} // namespace Morvu::assets
