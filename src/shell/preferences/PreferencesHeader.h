#pragma once

#include <QWidget>

// The top of the preferences window: the mark, the name, the version and the maker's credit.
class PreferencesHeader : public QWidget {
    Q_OBJECT
public:
    explicit PreferencesHeader(QWidget* parent = nullptr);

    // The application's version, "1.0" when it has none.
    static QString shortVersion();
};
