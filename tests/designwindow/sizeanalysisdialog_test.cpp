#include <gtest/gtest.h>

#include "designwindow/sizeanalysisdialog.h"
