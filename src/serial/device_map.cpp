#include "serial/device_map.h"
