#include "designwindow/sizeanalysisdialog.h"

namespace designwindow {

SizeAnalysisDialog::SizeAnalysisDialog(QWidget* parent) : QDialog(parent) {}

SizeAnalysisDialog::~SizeAnalysisDialog() = default;

}  // namespace designwindow
