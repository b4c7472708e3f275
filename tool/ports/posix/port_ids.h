// The user and group numbers of the lister's Identity: the system's own.
#pragma once

#include <sys/types.h>
