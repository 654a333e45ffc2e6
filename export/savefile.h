#pragma once
// Writing a file so that a failure never leaves a partly written one in
// place of an older good one.

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QIODevice;

namespace exports {

// Why a file was not written: the system's reason, or the writer's.
struct NotSaved {
    QString reason;
};
// Nothing when the file was written.
using Saved = std::optional<NotSaved>;

// Hands `write` a temporary file beside `path`, then renames it over `path`.
// `write` returns why it gave up, if it did. On failure the temporary file
// is gone and an older file is untouched.
Saved SaveAtomically(const QString& path, const std::function<Saved(QIODevice&)>& write);

// What a writer that gave up returns: the device's reason.
inline Saved Failed(const QString& reason) { return NotSaved{reason}; }

// The message that names the file and the reason it was not saved.
std::string SaveFailure(const QString& path, const QString& reason);

}  // namespace exports
