#pragma once
// The error message box that ends a handler whose calculation faulted.

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace controls {

// The box's title: the program's name.
inline constexpr const char* kProgramName = "esp-efficiency";

// The message followed by a full stop when its last character's code lies
// above the full stop's.
std::string ErrorText(std::string_view message);

// Where the texts go instead of a modal box (tests and the offscreen batch
// program must never block). An empty sink restores the box.
using ErrorSink = std::function<void(const std::string& shownText)>;
void SetErrorSink(ErrorSink sink);

// A box with the critical icon and one OK button showing the text as it is,
// or the sink.
void ShowError(QWidget* parent, const std::string& text);

// ShowError with the fault's message and its full stop.
void ShowFloatError(QWidget* parent, const std::string& message);

// Runs an event handler; an exception it raises (a floating-point fault) ends
// it there and is shown. No exception leaves a Qt slot.
void RunHandler(QWidget* parent, const std::function<void()>& handler);

}  // namespace controls
