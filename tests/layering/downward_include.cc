// Must compile: a higher layer including a lower one.
#include "math/layer.h"
