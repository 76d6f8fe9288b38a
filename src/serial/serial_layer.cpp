#include "serial/serial_layer.h"
