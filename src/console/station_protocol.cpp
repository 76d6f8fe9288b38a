#include "console/station_protocol.h"
