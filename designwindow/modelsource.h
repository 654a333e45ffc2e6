#pragma once
// Where a dialog of the Design menu reads the model the window computes,
// when it starts a question: the window's own until the window says
// otherwise.

#include <functional>

#include "calc/physics.h"

namespace designwindow {

using ModelSource = std::function<calc::Model()>;

inline calc::Model ModelFrom(const ModelSource& source) { return source ? source() : calc::Model{}; }

}  // namespace designwindow
