/*
 * Errors pass along one path: RunHandler catches the exception, ShowFloatError completes its
 * message, and ShowError gives the text to the sink or, without one, to a modal box.
 */
#include "controls/errorbox.h"

#include <QMessageBox>

#include <exception>

#include "calc/fpfault.h"

namespace controls {

namespace {

ErrorSink& Sink() {
    static ErrorSink sink;
    return sink;
}

}  // namespace

std::string ErrorText(std::string_view message) {
    std::string text(message);
    // Compared as unsigned so that UTF-8 bytes from 0x80 up count as above the full stop: "Ошибка"
    // gains one, "failed!" does not, as '!' is 33 and '.' 46.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text.push_back('.');
    return text;
}

void SetErrorSink(ErrorSink sink) { Sink() = std::move(sink); }

void ShowFloatError(QWidget* parent, const std::string& message) { ShowError(parent, ErrorText(message)); }

void ShowError(QWidget* parent, const std::string& text) {
    if (Sink()) {
        Sink()(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kProgramName), QString::fromStdString(text),
                    QMessageBox::Ok, parent);
    box.exec();
}

void RunHandler(QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const calc::FpFault& fault) {
        ShowFloatError(parent, fault.what());
    } catch (const std::exception& error) {
        ShowFloatError(parent, error.what());
    }
}

}  // namespace controls
