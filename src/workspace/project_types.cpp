#include "workspace/project_types.h"
