#pragma once
// What a run computes with besides its texts: the model of the unit and the
// pool of threads that sweeps it. Both belong to the caller, who hands them
// to every run, trial, solve, converge, study and Monte Carlo; a run keeps
// neither, and nothing a result depends on lives anywhere else.

#include "calc/physics.h"

namespace calc {

class Workers;

struct Engine {
    const Model& model;
    Workers& pool;
};

}  // namespace calc
