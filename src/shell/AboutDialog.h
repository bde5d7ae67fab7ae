#pragma once

#include <QDialog>

// "Acerca de Vantrope": the code-drawn icon, the name and version, the maker's credit with a
// link to the web site, and the notice line.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);
};
