#pragma once
// Moved to the shell, which reads the connection settings and shows the
// connection's messages; kept until its last includer changes.
#include "shell/Connection.h"
