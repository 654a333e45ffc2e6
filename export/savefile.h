#pragma once
// Writing a file so that a failure never leaves a partly written one in
// place of an older good one.

#include <QString>

#include <functional>
#include <string>

class QIODevice;

namespace exports {

// Hands `write` a temporary file beside `path`, then renames it over `path`.
// `write` returns why it gave up, or an empty text. Returns why the file
// could not be written, or an empty text when it was; on failure the
// temporary file is gone and an older file is untouched.
QString SaveAtomically(const QString& path, const std::function<QString(QIODevice&)>& write);

// The message that names the file and the reason it was not saved.
std::string SaveFailure(const QString& path, const QString& reason);

}  // namespace exports
