from os import PathLike
from typing import Any, Iterable, Iterator, Literal, Mapping, Sequence

import numpy as np
import numpy.typing as npt

Value = float | int | str
Array = npt.NDArray[np.float64]

class NotConvergedError(RuntimeError): ...

class RunResult:
    total: float
    total_text: str
    d: Array
    f: Array
    R: Array
    dR: Array
    W: Array
    eta: Array
    header: list[str] | None
    cells: list[tuple[str, str, str, str, str, str]] | None
    page: list[str] | None
    warnings: list[str]
    coverage: float | None
    step_error: float | None
    field_totals: Array
    inputs: dict[str, str]
    outlet: float | None
    outlet_bound: float
    limit: float | None
    verdict: Literal["meets", "exceeds", "undecided"] | None
    meets: bool | None
    converged: dict[str, Any] | None
    bound: float | None
    bound_text: str | None
    converge_line: str | None
    @property
    def rows(self) -> int: ...
    def to_dict(self) -> dict[str, Any]: ...

class SolveResult:
    solve: str
    target: float | None
    target_text: str
    found: bool
    value: str | None
    total: str | None
    total_value: float | None
    neighbour: str | None
    neighbour_total: str | None
    neighbour_total_value: float | None
    coverage: float | None
    step_error: float | None
    trials: int
    error: str | None
    warnings: list[str]
    inputs: dict[str, str]
    converged: dict[str, Any] | None
    bound: float | None
    outlet: float | None
    outlet_bound: float
    limit: float | None
    verdict: Literal["meets", "exceeds", "undecided"] | None
    meets: bool | None
    def to_dict(self) -> dict[str, Any]: ...

class Fit:
    median: float
    sigma: float
    r2: float
    max_deviation: float
    median_text: str
    sigma_text: str
    median_low: float | None
    median_high: float | None
    sigma_low: float | None
    sigma_high: float | None
    points_used: int
    points_left_out: int
    left_out_lines: list[int]
    share_unit: str
    def to_dict(self) -> dict[str, Any]: ...

class MonteCarloResult:
    samples: int
    seed: int
    redraws: int
    completed: int
    not_completed: int
    varied: list[tuple[str, str]]
    nominal_total: float | None
    total: dict[str, float] | None
    outlet: dict[str, float] | None
    nominal_outlet: float | None
    limit: float | None
    meets_count: int | None
    meets_probability: float | None
    meets_interval: tuple[float, float] | None
    sensitivity: list[dict[str, Any]]
    converged: dict[str, Any] | None
    warnings: list[str]
    inputs: dict[str, str]
    sample_numbers: Array
    drawn: dict[str, Array]
    totals: Array
    outlets: Array
    statuses: list[str]
    def to_dict(self) -> dict[str, Any]: ...

class StudyDesign:
    total: str
    coverage: float | None
    rows: int | None
    status: str
    error: str | None
    warnings: list[str]
    def __getattr__(self, name: str) -> Any: ...
    def to_dict(self) -> dict[str, Any]: ...

class StudyResult:
    header: list[str]
    designs: list[StudyDesign]
    messages: list[str]
    count: int
    bad_lines: int
    unfinished: int
    def to_dict(self) -> dict[str, list[Any]]: ...
    def to_frame(self) -> Any: ...
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[StudyDesign]: ...
    def __getitem__(self, index: int) -> StudyDesign: ...

def run(
    *,
    median: Value = ...,
    sigma: Value = ...,
    max_diameter: Value = ...,
    step: Value = ...,
    viscosity: Value = ...,
    length: Value = ...,
    spacing: Value = ...,
    field: Value = ...,
    gas_velocity: Value = ...,
    kw: Value = ...,
    diameter_decimals: Value = ...,
    density_decimals: Value = ...,
    decimals: Value = ...,
    tolerance: Value = ...,
    fields: str | Sequence[tuple[Value, Value]] = ...,
    sneakage: Value = ...,
    rapping: Value = ...,
    dust: str | Sequence[Value] = ...,
    slip: str | Sequence[Value] = ...,
    converge: bool = ...,
    converge_tolerance: Value = ...,
    inlet: Value = ...,
    limit: Value = ...,
    size_analysis: str | PathLike[str] = ...,
    as_typed: bool = ...,
    jobs: int = ...,
    cells: bool = ...,
) -> RunResult: ...
def report(
    path: str | PathLike[str],
    *,
    median: Value = ...,
    sigma: Value = ...,
    max_diameter: Value = ...,
    step: Value = ...,
    viscosity: Value = ...,
    length: Value = ...,
    spacing: Value = ...,
    field: Value = ...,
    gas_velocity: Value = ...,
    kw: Value = ...,
    diameter_decimals: Value = ...,
    density_decimals: Value = ...,
    decimals: Value = ...,
    tolerance: Value = ...,
    fields: str | Sequence[tuple[Value, Value]] = ...,
    sneakage: Value = ...,
    rapping: Value = ...,
    dust: str | Sequence[Value] = ...,
    slip: str | Sequence[Value] = ...,
    converge: bool = ...,
    converge_tolerance: Value = ...,
    inlet: Value = ...,
    limit: Value = ...,
    size_analysis: str | PathLike[str] = ...,
    as_typed: bool = ...,
    jobs: int = ...,
    cells: bool = ...,
) -> RunResult: ...
def solve(
    name: Literal["length", "gas_velocity", "gas-velocity", "field", "spacing", "kw"],
    *,
    target: Value | None = ...,
    digits: int = ...,
    median: Value = ...,
    sigma: Value = ...,
    max_diameter: Value = ...,
    step: Value = ...,
    viscosity: Value = ...,
    length: Value = ...,
    spacing: Value = ...,
    field: Value = ...,
    gas_velocity: Value = ...,
    kw: Value = ...,
    diameter_decimals: Value = ...,
    density_decimals: Value = ...,
    decimals: Value = ...,
    tolerance: Value = ...,
    fields: str | Sequence[tuple[Value, Value]] = ...,
    sneakage: Value = ...,
    rapping: Value = ...,
    dust: str | Sequence[Value] = ...,
    slip: str | Sequence[Value] = ...,
    converge: bool = ...,
    converge_tolerance: Value = ...,
    inlet: Value = ...,
    limit: Value = ...,
    size_analysis: str | PathLike[str] = ...,
    as_typed: bool = ...,
    jobs: int = ...,
) -> SolveResult: ...
def fit_size_analysis(
    diameters: Iterable[float] | None = ...,
    shares: Iterable[float] | None = ...,
    *,
    path: str | PathLike[str] | None = ...,
) -> Fit: ...
def monte_carlo(
    vary: Mapping[str, str | Sequence[Value]],
    *,
    samples: int = ...,
    seed: int = ...,
    median: Value = ...,
    sigma: Value = ...,
    max_diameter: Value = ...,
    step: Value = ...,
    viscosity: Value = ...,
    length: Value = ...,
    spacing: Value = ...,
    field: Value = ...,
    gas_velocity: Value = ...,
    kw: Value = ...,
    diameter_decimals: Value = ...,
    density_decimals: Value = ...,
    decimals: Value = ...,
    tolerance: Value = ...,
    fields: str | Sequence[tuple[Value, Value]] = ...,
    sneakage: Value = ...,
    rapping: Value = ...,
    dust: str | Sequence[Value] = ...,
    slip: str | Sequence[Value] = ...,
    converge: bool = ...,
    converge_tolerance: Value = ...,
    inlet: Value = ...,
    limit: Value = ...,
    size_analysis: str | PathLike[str] = ...,
    as_typed: bool = ...,
    jobs: int = ...,
) -> MonteCarloResult: ...
def study(
    designs: Iterable[Mapping[str, Any]] | Any,
    *,
    solve: str | None = ...,
    target: Value | None = ...,
    digits: int | None = ...,
    median: Value = ...,
    sigma: Value = ...,
    max_diameter: Value = ...,
    step: Value = ...,
    viscosity: Value = ...,
    length: Value = ...,
    spacing: Value = ...,
    field: Value = ...,
    gas_velocity: Value = ...,
    kw: Value = ...,
    diameter_decimals: Value = ...,
    density_decimals: Value = ...,
    decimals: Value = ...,
    tolerance: Value = ...,
    fields: str | Sequence[tuple[Value, Value]] = ...,
    sneakage: Value = ...,
    rapping: Value = ...,
    dust: str | Sequence[Value] = ...,
    slip: str | Sequence[Value] = ...,
    converge: bool = ...,
    converge_tolerance: Value = ...,
    inlet: Value = ...,
    limit: Value = ...,
    size_analysis: str | PathLike[str] = ...,
    as_typed: bool = ...,
    jobs: int = ...,
) -> StudyResult: ...
