#include "designwindow/solvedialog.h"

namespace designwindow {

SolveDialog::SolveDialog(std::function<calc::InputTexts()> texts, QWidget* parent)
    : QDialog(parent), texts_(std::move(texts)) {}

SolveDialog::~SolveDialog() = default;

}  // namespace designwindow
