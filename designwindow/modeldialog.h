#pragma once
// "Model...": the model of the unit the window computes, as esp-batch's
// --fields, --sneakage, --rapping, --dust and --slip set it: the fields in
// series, the gas that bypasses each field, the re-entrainment of the last
// field's catch, the dust's kind and parts (the measured dust from the size
// analysis dialog's points), the slip correction, and the gas, the particles'
// charging and the flow's unevenness. Each field's text is
// read by the same reader as esp-batch's option, and a refused one shows
// why beside it. OK and "Применить" set the model and run the calculation;
// "Модель окна" puts the window's own model in the fields.

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/physics.h"
#include "design/modeltext.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace designwindow {

class ModelDialog : public QDialog {
public:
    // The lab's points of the size analysis dialog, when its table holds
    // points it reads; nullopt otherwise.
    using PointsSource = std::function<std::optional<std::vector<calc::MeasuredPoint>>()>;
    explicit ModelDialog(PointsSource points, QWidget* parent = nullptr);

    // Told when OK or "Применить" sets the model.
    std::function<void(const calc::Model&)> onSet;

    // The fields show the model's texts.
    void Show(const calc::Model& model);
    // The model the fields give, or nullopt while a field is refused.
    std::optional<calc::Model> Model() const;
    // The texts as esp-batch's options take them, in the options' order:
    // fields ("" for the window's one field), sneakage, rapping, dust, slip.
    std::array<std::string, 5> Texts() const;

    QLineEdit* Fields;  // LENGTH:FIELD,... (м, кВ/м)
    QLineEdit* Sneakage;
    QLineEdit* Rapping;
    QComboBox* DustKind;               // in the order of calc::DustKinds()
    std::array<QLabel*, 5> PartNames;  // the dust's parts' captions
    std::array<QLineEdit*, 5> Parts;   // and their texts
    QComboBox* Slip;                   // the window's term, Cunningham, none
    QLineEdit* Lambda;                 // µm; empty for air at the gas's temperature and pressure
    // The gas, the charging and the flow, as --gas-temperature ... --particle-density;
    // an empty text is not given.
    QLineEdit* GasTemperature;  // °C
    QLineEdit* GasPressure;     // kPa
    QComboBox* Charging;        // in the order of calc::ChargingKind
    QLineEdit* Permittivity;
    QLineEdit* IonMobility;     // m²/(V s)
    QLineEdit* IonDensity;      // 1/m³, one or one a field
    QLineEdit* CurrentDensity;  // mA/m², one or one a field
    QLineEdit* VelocitySd;
    QLineEdit* ParticleDensity;  // kg/m³
    QLabel* GasProblem;          // the first of their problems
    // Why a field's text is refused, under it; hidden while it reads.
    QLabel* FieldsProblem;
    QLabel* SneakageProblem;
    QLabel* RappingProblem;
    QLabel* DustProblem;
    QLabel* SlipProblem;
    QPushButton* WindowModelButton;
    QPushButton* OkButton;
    QPushButton* ApplyButton;
    QPushButton* CloseButton;

private:
    void DustChosen();
    void Validate();
    void Set();
    // The model the fields give, and each text's problem in Russian ("" when it reads).
    // The sixth is the gas's and the charging's.
    calc::Model Read(std::array<std::string, 6>& problems) const;

    PointsSource points_;
    bool showing_ = false;  // the fields are being filled: one check at the end
};

}  // namespace designwindow
