// Must fail to compile: a lower layer reaching up into a higher one.
#include "board/layer.h"
