#pragma once
// The window of the window tests, with its boxes found by the batch
// program's option names and put back to their stored values.

#include <QCheckBox>
#include <QLineEdit>

#include <string>
#include <utility>

#include "calc/inputs.h"
#include "controls/combobox.h"
#include "tests/mainwindow/windowfixture.h"

class InputWindowTest : public WindowTest {
protected:
    // The line edit behind an option's box (a spin edit's own line edit).
    QLineEdit* Box(const std::string& option) const {
        for (const auto& [name, edit] : Edits())
            if (name == option) return edit;
        for (const auto& [name, spin] : Spins())
            if (name == option) return spin->Edit();
        ADD_FAILURE() << "no box for " << option;
        return form->Edmed;
    }
    bool IsSpin(const std::string& option) const {
        for (const auto& [name, spin] : Spins())
            if (name == option) return true;
        return false;
    }
    // The automatic scaling that a typed maximum needs off.
    QCheckBox* AutomaticFor(const std::string& option) const {
        if (option == "xmax") return form->CBX;
        if (option == "ymax") return form->CBY;
        return nullptr;
    }

    // Pastes a text over what the box holds, as a user would; unlike typed
    // keys this also carries tabs.
    static void Paste(QLineEdit* edit, const std::string& text) {
        edit->setFocus();
        edit->selectAll();
        edit->insert(QString::fromStdString(text));
    }

    // The stored texts and choices, as the user would put them back.
    void RestoreDefaults() {
        for (const auto& [name, edit] : Edits()) Paste(edit, Stored(name));
        for (const auto& [name, spin] : Spins()) Paste(spin->Edit(), Stored(name));
        form->Edmed->setFocus();  // the last spin edit clamps what it shows
        for (QCheckBox* automatic : {form->CBX, form->CBY})
            if (!automatic->isChecked()) automatic->click();
    }

    // The stored text of an option's box; the axis maxima's boxes hold the
    // least the catalogue types into them.
    static std::string Stored(const std::string& option) {
        for (const calc::InputInfo& i : calc::kInputs)
            if (i.option == option) return std::string(i.storedText);
        if (option == "xmax") return "2";
        if (option == "ymax") return "5";
        ADD_FAILURE() << "no stored text for " << option;
        return "";
    }

private:
    std::vector<std::pair<std::string, QLineEdit*>> Edits() const {
        return {{"median", form->Edmed}, {"sigma", form->Esigma},    {"max-diameter", form->Edmax},
                {"step", form->Edelta},  {"viscosity", form->Evjaz}, {"length", form->EL},
                {"spacing", form->EH},   {"field", form->EE},        {"gas-velocity", form->EVG},
                {"kw", form->EditKW}};
    }
    std::vector<std::pair<std::string, controls::SpinEdit*>> Spins() const {
        return {{"diameter-decimals", form->SEtd},
                {"density-decimals", form->SEtf},
                {"decimals", form->SEtR},
                {"tolerance", form->SEpint},
                {"xmax", form->SEXm},
                {"ymax", form->SEYm}};
    }
};
