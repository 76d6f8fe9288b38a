#include "serial/serial_port_list.h"
