#pragma once

#include <QString>

class QIODevice;

// Why a file operation failed, in Spanish. The system and Qt give their reasons in English (the C
// library's texts), and our messages show them after a colon: "No se pudo guardar: …".
namespace FileError {

// The reason for the C library's error number `code`; a general one for a number without a
// text of ours.
QString reason(int code);
// The reason of the device's last failure, which Qt keeps as the C library's text.
QString reason(const QIODevice& device);

} // namespace FileError
