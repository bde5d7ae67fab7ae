/*
 * Turns error numbers and device failures into Spanish phrases through one table. A number is
 * looked up directly; a device offers only its error text, so that text is matched back to a
 * number first.
 */
#include "platform/file/FileError.h"

#include <QIODevice>

#include <cerrno>

namespace {

struct Reason {
    int code;
    const char* text;
};

// A code may share its text with another, as EACCES and EPERM do, but each code appears once,
// since the first match wins.
const Reason reasons[] = {
    {ENOSPC, "no queda espacio en el disco"},
    {EDQUOT, "se ha superado la cuota de disco"},
    {EACCES, "no tienes permiso"},
    {EPERM, "no tienes permiso"},
    {EROFS, "el disco es de solo lectura"},
    {ENOENT, "no existe el archivo o la carpeta"},
    {ENOTDIR, "una parte de la ruta no es una carpeta"},
    {EISDIR, "es una carpeta"},
    {EEXIST, "ya existe"},
    {ENAMETOOLONG, "el nombre es demasiado largo"},
    {EFBIG, "el archivo es demasiado grande"},
    {EMFILE, "hay demasiados archivos abiertos"},
    {ENFILE, "hay demasiados archivos abiertos"},
    {ELOOP, "hay demasiados enlaces simbólicos en la ruta"},
    {EBUSY, "el archivo está en uso"},
    {ETXTBSY, "el archivo está en uso"},
    {EIO, "error de lectura o escritura en el disco"},
    {ENOMEM, "no hay memoria suficiente"},
};

} // namespace

namespace FileError {

QString reason(int code)
{
    for (const Reason& r : reasons) {
        if (r.code == code)
            return QString::fromUtf8(r.text);
    }
    return QStringLiteral("error del sistema de archivos");
}

QString reason(const QIODevice& device)
{
    // Qt words a failure as the C library does for the error number it got.
    const QString given = device.errorString();
    // For a full disk, the device's text equals qt_error_string(ENOSPC), which leads to "no queda
    // espacio en el disco". Both texts have to come from the same source for the comparison to
    // hold.
    for (const Reason& r : reasons) {
        if (given == qt_error_string(r.code))
            return reason(r.code);
    }
    // Zero is not in the table, so a text that matches nothing gets the general phrase.
    return reason(0);
}

} // namespace FileError
