#pragma once

#include <QString>
#include <QUrl>

// The maker's credit, shown by the About panel, the menus and the preferences window.
namespace Author {

QString credit();
// The web address as shown to the user: host name without scheme.
QString website();
// The same site as an absolute address, to open.
QUrl url();

} // namespace Author
