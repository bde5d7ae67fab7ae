#pragma once

#include <QTranslator>

// The modifier names that shortcuts show in menus, as a PC keyboard labels them in Spanish:
// "Ctrl+Mayús+1", "Super+Mayús+1", the way the preferences window writes them.
class KeyNames : public QTranslator
{
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
};
