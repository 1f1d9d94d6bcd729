#pragma once
// ImageScroller: placed on some menu images by the designers; it does nothing.
#include "platform/object/Component.h"

class ImageScroller : public vk::Behaviour {};
