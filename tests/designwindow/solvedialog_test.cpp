#include <gtest/gtest.h>

#include "designwindow/solvedialog.h"
