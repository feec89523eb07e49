#include "core/Database.h"
