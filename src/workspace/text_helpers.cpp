#include "workspace/text_helpers.h"
