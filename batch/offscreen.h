#pragma once
// The pictures need Qt's fonts, and so an application; esp-batch makes one
// without a display, only when a picture is asked for.

#include <QGuiApplication>

#include <memory>

namespace batch {

// An application on the offscreen platform (unless QT_QPA_PLATFORM names
// another), not given our arguments (Qt would take -platform, -style and
// the like for its own), with Qt's notes about the environment kept off
// standard error and its critical messages still on it.
std::unique_ptr<QGuiApplication> OffscreenApplication();

}  // namespace batch
