#pragma once

#include "platform/desktop/FileViewer.h"

#include <QStringList>

// Remembers what it was asked to reveal.
class FakeFileViewer final : public FileViewer {
public:
    QStringList revealed;

    void reveal(const QString& path) override { revealed.append(path); }
};
